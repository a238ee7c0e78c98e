/*
 * Puts the sockets into a write set and asks select whether any can take bytes within the timeout.
 * An error, zero or a positive count becomes Failed, TimedOut or Ready.
 */
#include <winsock2.h>

#include "common/system/sockets/SocketWait.h"

namespace Common::System::Sockets {

SocketWait WaitUntilAnyWritable(const std::vector<std::uintptr_t>& sockets, int milliseconds) {
  fd_set writable;
  FD_ZERO(&writable);
  // FD_SET leaves out whatever no longer fits into the set.
  for (const std::uintptr_t socket : sockets) FD_SET(static_cast<SOCKET>(socket), &writable);
  timeval timeout;
  // 1500 ms becomes 1 s and 500000 µs, as timeval wants.
  timeout.tv_sec = milliseconds / 1000;
  timeout.tv_usec = (milliseconds % 1000) * 1000;
  const int result = select(0, nullptr, &writable, nullptr, &timeout);
  if (result == SOCKET_ERROR) return SocketWait::Failed;
  return result == 0 ? SocketWait::TimedOut : SocketWait::Ready;
}

}  // namespace Common::System::Sockets
