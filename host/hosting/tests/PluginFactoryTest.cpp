/*
 * Tests the plug-in factory: the host texts its constructor sets, how loader threads are started
 * and stopped, and how containers queued for a threaded load are loaded, disposed mid-load or
 * drained. Containers record each notification they receive in a list of notes that the loader
 * threads fill while the test polls them, so every check reads a locked snapshot through
 * Eventually. The recording plug-in can hold its entry point, which lets a test stop a loader
 * inside a load and act on the container at that moment.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "common/system/threading/CriticalSection.h"
#include "host/hosting/HostTexts.h"
#include "host/hosting/PluginFactory.h"
#include "host/hosting/tests/TestContainer.h"
#include "host/hosting/tests/TestPluginLibrary.h"
#include "tests/support/LogCapture.h"

namespace Ombix::Kelvane {
namespace {

using Notes = std::vector<std::string>;

// Waits (generously) until the condition holds; false when it never did.
template <typename Condition>
bool Eventually(Condition condition) {
  // 2000 tries of 10 ms each give the condition about twenty seconds; one last check after the
  // loop means a condition that turns true on the final sleep still passes.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

// Counts occurrences that do not overlap, since the search resumes after the whole match: "aa" in
// "aaaa" counts 2, not 3.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

TEST(PluginFactory, SetsTheHostTextsAndLoadsDirectlyByDefault) {
  // The constructor writes the vendor, product and version into the global hostTexts; its first
  // argument starts no loader thread, so loading stays direct.
  PluginFactory factory(4, "Ombix Labs", "Quillam", 900);
  EXPECT_STREQ(hostTexts.vendor, "Ombix Labs");
  EXPECT_STREQ(hostTexts.product, "Quillam");
  EXPECT_EQ(hostTexts.vendorVersion, 900);
  EXPECT_EQ(factory.LoaderThreadCount(), 0);
}

TEST(PluginFactory, StartsAndStopsLoaderThreads) {
  PluginFactory factory(0, "Ombix Labs", "Quillam", 900);
  factory.SetLoaderThreadCount(2);
  EXPECT_EQ(factory.LoaderThreadCount(), 2);
  // Asking for fewer threads leaves the running ones alive, so the count stays 2; only StopLoaders
  // ends them.
  factory.SetLoaderThreadCount(0);
  EXPECT_EQ(factory.LoaderThreadCount(), 2);
  // The capture starts after the threads are running, so it holds only the lines StopLoaders
  // writes: one enqueued entry for each of the two threads, then the wait.
  Testing::LogCapture log;
  factory.StopLoaders();
  EXPECT_EQ(log.Text(),
            "Enqueuing container => Threaded\nEnqueuing container => Threaded\nWaiting for loaders to die\n");
  EXPECT_EQ(factory.LoaderThreadCount(), 0);
  // A second stop finds no threads and writes no second wait line.
  factory.StopLoaders();
  EXPECT_EQ(Count(log.Text(), "Waiting"), 1u);
}

class ThreadedLoading : public testing::Test {
 protected:
  // The container is owned by nobody here; Dispose hands it back to the factory, and its
  // destructor adds the "deleted" note that the tests wait for.
  Testing::TestContainer* Create(Notes& notes) {
    return new Testing::TestContainer(&factory_, &audioLock_, notes);
  }

  static bool Has(const Notes& notes, const std::string& note) {
    // Loader threads may be appending to the notes, so both checks search a copy taken under the
    // notes lock.
    const Notes copy = Testing::Snapshot(notes);
    return std::find(copy.begin(), copy.end(), note) != copy.end();
  }

  static bool Deleted(const Notes& notes) {
    const Notes copy = Testing::Snapshot(notes);
    // "deleted" is written by the destructor, so it can only be the last note.
    return !copy.empty() && copy.back() == "deleted";
  }

  // Declared first, so it is built before the factory and destroyed after it: the test's hold on
  // the recording library outlasts the factory's own teardown.
  Testing::RecordingPluginLibrary recorder_;
  Common::System::Threading::CriticalSection audioLock_;
  PluginFactory factory_{0, "Ombix Labs", "Quillam", 900};
};

TEST_F(ThreadedLoading, ALoaderThreadLoadsTheQueuedContainer) {
  factory_.SetLoaderThreadCount(1);
  Notes notes;
  Testing::TestContainer* container = Create(notes);
  // Setting a path queues the container, and the single loader thread picks it up; nothing is
  // loaded on the test's thread.
  container->SetPath(recorder_.Path());
  ASSERT_TRUE(Eventually([&] { return factory_.LoadsFinished() == 1; }));
  ASSERT_TRUE(Eventually([&] { return Has(notes, "activated"); }));
  // The name is built from the plug-in's product and vendor texts.
  EXPECT_EQ(container->Name(), "Lead - Acme");
  container->Dispose();
  EXPECT_TRUE(Eventually([&] { return Deleted(notes); }));
  factory_.StopLoaders();
  // Once the container is deleted and the loaders have stopped, the recording plug-in reports no
  // live instance.
  EXPECT_EQ(recorder_.Instances(), 0);
}

TEST_F(ThreadedLoading, DisposingDuringALoadDeletesTheNewProcessorUnopenedAndThenTheContainer) {
  factory_.SetLoaderThreadCount(1);
  // Holding entries blocks the next call into the plug-in's entry point, and
  // AwaitWaitingEntries(1) returns once a loader is stuck there, so the Dispose below lands in the
  // middle of a load.
  recorder_.HoldEntries(true);
  Notes notes;
  Testing::TestContainer* container = Create(notes);
  container->SetPath(recorder_.Path());
  recorder_.AwaitWaitingEntries(1);
  container->Dispose();
  // Disposing during the load only reports itself; deactivation, unloading and deletion wait until
  // the loader comes back.
  EXPECT_EQ(Testing::Snapshot(notes), (Notes{"loading", "dispose self"}));
  recorder_.HoldEntries(false);
  ASSERT_TRUE(Eventually([&] { return Deleted(notes); }));
  EXPECT_EQ(Testing::Snapshot(notes),
            (Notes{"loading", "dispose self", "deactivated", "unloaded", "deleted"}));
  // The processor made by the interrupted load gets exactly one dispatcher call, recorded as "disp
  // 1", and none recorded as "disp 0".
  EXPECT_TRUE(recorder_.Lines("disp 0 ").empty()) << "never opened";
  EXPECT_EQ(recorder_.Lines("disp 1 ").size(), 1u);
  EXPECT_EQ(recorder_.Instances(), 0);
  factory_.StopLoaders();
}

TEST_F(ThreadedLoading, OneLibraryIsNeverLoadedByTwoLoadersAtOnce) {
  // Two loaders and two containers with the same library path: the first loader is held inside the
  // entry point while the second container is queued.
  factory_.SetLoaderThreadCount(2);
  recorder_.HoldEntries(true);
  Notes firstNotes;
  Notes secondNotes;
  Testing::TestContainer* first = Create(firstNotes);
  Testing::TestContainer* second = Create(secondNotes);
  first->SetPath(recorder_.Path());
  recorder_.AwaitWaitingEntries(1);
  second->SetPath(recorder_.Path());
  Sleep(300);  // the second container keeps going back to the queue meanwhile
  // No entry has returned while they are held, and the second container has not been activated,
  // which shows the second loader did not go into the same library alongside the first.
  EXPECT_EQ(recorder_.Lines("entry").size(), 0u);
  EXPECT_FALSE(Has(secondNotes, "activated"));
  recorder_.HoldEntries(false);
  ASSERT_TRUE(Eventually([&] { return Has(firstNotes, "activated") && Has(secondNotes, "activated"); }));
  // Once released, both loads finish one after the other: two entries, two finished loads.
  EXPECT_EQ(recorder_.Lines("entry").size(), 2u);
  EXPECT_EQ(factory_.LoadsFinished(), 2);
  first->Dispose();
  second->Dispose();
  ASSERT_TRUE(Eventually([&] { return Deleted(firstNotes) && Deleted(secondNotes); }));
  factory_.StopLoaders();
  EXPECT_EQ(recorder_.Instances(), 0);
}

TEST_F(ThreadedLoading, DrainFinishesQueuedContainersWithoutLoadingThem) {
  factory_.SetLoaderThreadCount(1);
  recorder_.HoldEntries(true);
  Notes busyNotes;
  Notes queuedNotes;
  Testing::TestContainer* busy = Create(busyNotes);
  busy->SetPath(recorder_.Path());
  // The only loader is busy, so the second container stays in the queue, and it is disposed there
  // before any load.
  recorder_.AwaitWaitingEntries(1);  // the only loader is busy now
  Testing::TestContainer* queued = Create(queuedNotes);
  queued->SetPath(Testing::PluginPath("main_only_plugin"));
  queued->Dispose();
  // Drain finishes the queued container on the calling thread: its notes end at "deleted" with no
  // activation or unloading, so its library is never loaded.
  factory_.Drain();
  EXPECT_EQ(Testing::Snapshot(queuedNotes), (Notes{"loading", "dispose self", "deleted"}));
  recorder_.HoldEntries(false);
  ASSERT_TRUE(Eventually([&] { return Has(busyNotes, "activated"); }));
  busy->Dispose();
  ASSERT_TRUE(Eventually([&] { return Deleted(busyNotes); }));
  factory_.StopLoaders();
}

}  // namespace
}  // namespace Ombix::Kelvane
