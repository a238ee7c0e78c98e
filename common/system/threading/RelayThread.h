#pragma once

#include "common/system/threading/Semaphore.h"
#include "common/system/threading/Thread.h"

#include <atomic>
#include <functional>

namespace Common::System::Threading {

// A thread that runs an action each time another thread wakes it: the way news that arises on a
// real-time thread reaches code that may allocate and lock. Wake neither allocates nor takes a lock
// (it releases a semaphore), so an audio callback may call it. Wakes that come before the action
// begins are merged into one run; a wake that comes while the action runs brings one run more, so
// none is lost.
class RelayThread : public Thread {
 public:
  explicit RelayThread(std::function<void()> action);
  // Ends the thread after its current run and waits for it.
  ~RelayThread() override;

  void Wake();
  int Run() override;

 private:
  const std::function<void()> action_;
  Semaphore wakes_;
  std::atomic<bool> ending_{false};
};

}  // namespace Common::System::Threading
