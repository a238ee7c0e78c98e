#include <winsock2.h>

#include "common/system/sockets/SocketWatch.h"

namespace Common::System::Sockets {

SocketWatch::SocketWatch(std::uintptr_t socket, long events)
    : socket_(socket), happened_(WSACreateEvent()), error_(0), stopped_(false) {
  if (happened_ == WSA_INVALID_EVENT || WSAEventSelect(socket, happened_, events) == SOCKET_ERROR)
    error_ = WSAGetLastError();
}

SocketWatch::~SocketWatch() {
  if (happened_ != WSA_INVALID_EVENT) WSACloseEvent(happened_);
}

SocketWait SocketWatch::Wait(DWORD milliseconds) {
  // A stop sets the event after the flag: one before this wait is seen here, one during it wakes it.
  if (stopped_) return SocketWait::Stopped;
  if (error_ != 0) {
    WSASetLastError(error_);
    return SocketWait::Failed;
  }
  const DWORD woken = WaitForSingleObject(happened_, milliseconds);
  if (woken == WAIT_TIMEOUT) return SocketWait::TimedOut;
  if (woken != WAIT_OBJECT_0) return SocketWait::Failed;
  if (stopped_) return SocketWait::Stopped;
  // Clears what happened, so that the next wait waits for what happens after it. A stop whose wake
  // this clears is seen by the next wait.
  WSANETWORKEVENTS cleared;
  return WSAEnumNetworkEvents(socket_, happened_, &cleared) == 0 ? SocketWait::Ready : SocketWait::Failed;
}

void SocketWatch::Stop() {
  stopped_ = true;
  WSASetEvent(happened_);
}

}  // namespace Common::System::Sockets
