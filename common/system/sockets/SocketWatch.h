#pragma once

#include "common/system/sockets/SocketWait.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace Common::System::Sockets {

// Lets one thread wait for network events on a socket until another thread stops it, which ends the
// wait at once. Watching makes the socket non-blocking; a socket accepted from a watched one is watched
// for the same events, with the same event, until it is given a watch of its own.
class SocketWatch {
 public:
  // Watches socket for the network events in events (FD_ACCEPT, FD_READ and so on).
  SocketWatch(std::uintptr_t socket, long events);
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;
  // Only once no thread waits any more; the socket may have been closed before.
  ~SocketWatch();

  // Waits at most milliseconds (INFINITE: without limit) until one of the events has happened since
  // the last wait, or until the watch is stopped. Stopped wins over an event; Failed, with the
  // error to be had from WSAGetLastError, also when watching could not begin.
  SocketWait Wait(DWORD milliseconds);
  // From any thread: every wait, now and later, returns Stopped.
  void Stop();
  bool IsStopped() const { return stopped_; }

 private:
  std::uintptr_t socket_;
  // Set by the network events and by a stop.
  HANDLE happened_;
  int error_;  // why watching could not begin; 0 when it did
  std::atomic<bool> stopped_;
};

}  // namespace Common::System::Sockets
