#include <winsock2.h>

#include "common/system/sockets/SocketWait.h"

namespace Common::System::Sockets {
namespace {

enum class Direction { Reading, Writing };

SocketWait WaitUntil(Direction direction, const std::uintptr_t* sockets, std::size_t count,
                     int milliseconds) {
  fd_set ready;
  FD_ZERO(&ready);
  // FD_SET leaves out whatever no longer fits into the set.
  for (std::size_t i = 0; i < count; ++i) FD_SET(static_cast<SOCKET>(sockets[i]), &ready);
  timeval timeout;
  timeout.tv_sec = milliseconds / 1000;
  timeout.tv_usec = (milliseconds % 1000) * 1000;
  const bool reading = direction == Direction::Reading;
  const int result = select(0, reading ? &ready : nullptr, reading ? nullptr : &ready, nullptr, &timeout);
  if (result == SOCKET_ERROR) return SocketWait::Failed;
  return result == 0 ? SocketWait::TimedOut : SocketWait::Ready;
}

}  // namespace

SocketWait WaitUntilReadable(std::uintptr_t socket, int milliseconds) {
  return WaitUntil(Direction::Reading, &socket, 1, milliseconds);
}

SocketWait WaitUntilAnyWritable(const std::vector<std::uintptr_t>& sockets, int milliseconds) {
  return WaitUntil(Direction::Writing, sockets.data(), sockets.size(), milliseconds);
}

}  // namespace Common::System::Sockets
