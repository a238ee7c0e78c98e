#include "common/system/threading/RelayThread.h"

#include <utility>

namespace Common::System::Threading {

RelayThread::RelayThread(std::function<void()> action) : action_(std::move(action)), wakes_(0, 1) {
  SetName("Relay");
  Start();
}

RelayThread::~RelayThread() {
  ending_ = true;
  Wake();
  WaitForEnd();
}

void RelayThread::Wake() {
  // A semaphore already at its maximum of one: a run is due anyway.
  wakes_.Signal();
}

int RelayThread::Run() {
  // A semaphore that cannot be waited for ends the relay rather than running the action without end.
  while (wakes_.Wait() == WAIT_OBJECT_0 && !ending_) action_();
  return 0;
}

}  // namespace Common::System::Threading
