/*
 * Checks RelayThread on real threads: no run without a wake, each awaited wake runs the action on
 * the relay's own thread, wakes during a held run bring one run more, and destruction returns
 * whether idle or just woken.
 */
#include "common/system/threading/RelayThread.h"

#include <gtest/gtest.h>

#include <atomic>

using Common::System::Threading::RelayThread;

namespace {

// An action that counts its runs and holds each one until the test releases it.
struct HeldAction {
  ~HeldAction() { CloseHandle(release); }

  void operator()() {
    ++runs;
    WaitForSingleObject(release, INFINITE);
  }

  // Manual-reset and unsignalled: every run blocks until the test sets it, and all later runs then
  // pass through.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> runs{0};
};

void waitFor(const std::atomic<int>& value, int wanted) {
  for (int i = 0; i < 60000 && value < wanted; ++i) Sleep(1);
  ASSERT_EQ(wanted, value);
}

}  // namespace

TEST(RelayThread, EachWakeRunsTheActionOnTheRelaysOwnThread) {
  std::atomic<int> runs{0};
  std::atomic<DWORD> thread{0};
  RelayThread relay([&] {
    thread = GetCurrentThreadId();
    ++runs;
  });
  Sleep(20);
  EXPECT_EQ(0, runs) << "no run without a wake";
  for (int wake = 1; wake <= 20; ++wake) {
    relay.Wake();
    waitFor(runs, wake);
  }
  EXPECT_EQ(relay.GetId(), thread);
}

TEST(RelayThread, WakesDuringARunBringOneRunMoreAndAreNeverLost) {
  HeldAction action;
  RelayThread relay([&] { action(); });
  relay.Wake();
  waitFor(action.runs, 1);
  for (int i = 0; i < 5; ++i) relay.Wake();  // all while the first run is held: merged into one
  SetEvent(action.release);
  waitFor(action.runs, 2);
  Sleep(20);
  EXPECT_EQ(2, action.runs);
}

TEST(RelayThread, DestroyedWhileIdleOrRightAfterAWakeEndsCleanly) {
  for (int i = 0; i < 20; ++i) {
    std::atomic<int> runs{0};
    {
      RelayThread relay([&] { ++runs; });
      if (i % 2 == 1) relay.Wake();
    }
    // The relay may end before or after running the woken action, so there are zero or one runs.
    EXPECT_LE(runs, 1);
  }
}
