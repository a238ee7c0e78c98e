#pragma once

#include <cstdint>
#include <vector>

namespace Common::System::Sockets {

// Stopped: a SocketWatch's wait that its stop ended.
enum class SocketWait { Ready, TimedOut, Stopped, Failed };

// Waits at most milliseconds until any of the sockets takes more bytes to send. Only the first
// FD_SETSIZE of them (64) are watched.
SocketWait WaitUntilAnyWritable(const std::vector<std::uintptr_t>& sockets, int milliseconds);

}  // namespace Common::System::Sockets
