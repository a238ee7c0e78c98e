/*
 * Tests PluginContainer through TestContainer, which writes what the container tells its owner
 * into notes_ and can run a hook on each note. Each container is created on the heap with the
 * fixture's factory and audio lock, and Dispose ends it by deleting it. The recording plug-in's
 * dispatcher and MIDI lines show what reached the plug-in. Covered are loading and naming,
 * failures that leave an empty slot, editor calls, and how queued MIDI words merge with a device
 * block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "TestPaths.h"
#include "common/system/threading/CriticalSection.h"
#include "host/hosting/PluginFactory.h"
#include "host/hosting/tests/TestContainer.h"
#include "host/hosting/tests/TestPluginLibrary.h"
#include "tests/support/LogCapture.h"

namespace Ombix::Kelvane {
namespace {

using Notes = std::vector<std::string>;

// Packs a short MIDI message into one word with the status in the low byte: Word(0x90, 60, 100) is
// 0x643C90.
PackedMidiEvent Word(int status, int first, int second) {
  return static_cast<PackedMidiEvent>(status | first << 8 | second << 16);
}

class PluginContainerTest : public testing::Test {
 protected:
  // The caller ends the result with Dispose, or with delete when nothing was ever loaded.
  Testing::TestContainer* Create() { return new Testing::TestContainer(&factory_, &audioLock_, notes_); }

  // Clears the record and the notes after loading, so a test sees only what follows the load.
  Testing::TestContainer* CreateLoaded() {
    Testing::TestContainer* container = Create();
    container->SetPath(recorder_.Path());
    recorder_.Clear();
    notes_.clear();
    return container;
  }

  bool Noted(const std::string& note) const {
    return std::find(notes_.begin(), notes_.end(), note) != notes_.end();
  }

  Testing::RecordingPluginLibrary recorder_;
  Common::System::Threading::CriticalSection audioLock_;
  PluginFactory factory_{0, "Ombix Labs", "Quillam", 900};
  Notes notes_;
};

TEST_F(PluginContainerTest, ContainersGetConsecutiveIds) {
  Testing::TestContainer* first = Create();
  Testing::TestContainer* second = Create();
  // Two containers created in a row have ids that differ by one, and a container with nothing
  // loaded names itself <Empty>.
  EXPECT_EQ(second->Id(), first->Id() + 1);
  EXPECT_EQ(first->Name(), "<Empty>");
  delete first;
  delete second;
}

TEST_F(PluginContainerTest, SetPathLoadsOpensAndNamesThePluginBeforeItReturns) {
  Testing::LogCapture log;
  Testing::TestContainer* container = Create();
  container->SetPath(recorder_.Path());
  // The container is enqueued Direct, so loading has finished before SetPath returns.
  EXPECT_EQ(log.Text(),
            "Enqueuing container => Direct\nLoading plugin: " + recorder_.Path() + "\nLoading finished!\n");
  EXPECT_EQ(notes_,
            (Notes{"loading", "name Lead - Acme", "inputs 2", "outputs 2", "activated", "patches 2"}));
  ASSERT_EQ(container->Programs().size(), 2u);
  EXPECT_EQ(container->Programs()[0].name, "First");
  EXPECT_EQ(container->Programs()[1].name, "<Empty>");
  EXPECT_EQ(recorder_.Lines("disp 0 ").size(), 1u) << "opened once";
  // The recorded arguments show the plug-in was given 256 and 44100 when it was set up.
  EXPECT_EQ(recorder_.Lines("disp 11 ")[0], "disp 11 0 256 0.00000");
  EXPECT_EQ(recorder_.Lines("disp 10 ")[0], "disp 10 0 0 44100.00000");
  container->Dispose();
}

TEST_F(PluginContainerTest, APathTypedRelativeToTheWorkingFolderLoadsByItsFullPath) {
  Testing::LogCapture log;
  Testing::TestContainer* container = Create();
  {
    // The working folder is restored at the end of this scope, after SetPath has already logged
    // the path resolved to its full form.
    const Testing::WorkingFolder working(Testing::binaryFolder());
    container->SetPath("./recording_plugin.dll");
  }
  EXPECT_TRUE(log.Contains("Loading plugin: " + recorder_.Path() + "\nLoading finished!\n")) << log.Text();
  EXPECT_TRUE(Noted("activated"));
  container->Dispose();
}

TEST_F(PluginContainerTest, ALibraryThatDoesNotLoadIsLoggedWithTheReason) {
  const std::string path = Testing::makeTempFolder("container-no-file") + "absent.dll";
  Testing::LogCapture log;
  Testing::TestContainer* container = Create();
  container->SetPath(path);
  // The container puts the loader's reason in parentheses after the path.
  EXPECT_TRUE(log.Contains("Unable to load library: " + path + " (no such file)\n")) << log.Text();
  container->Dispose();
}

struct FailureCase {
  const char* plugin;
  const char* logLine;
};

class PluginContainerFailure : public PluginContainerTest, public testing::WithParamInterface<FailureCase> {};

// A failure in the library, the entry or open leaves an unloaded note, an empty slot and a
// released library. Dispose afterwards still deletes the container.
TEST_P(PluginContainerFailure, LeavesAnEmptySlotTheLibraryReleasedAndTheHostRunning) {
  Testing::LogCapture log;
  Testing::TestContainer* container = Create();
  container->SetPath(Testing::PluginPath(GetParam().plugin));
  EXPECT_NE(log.Text().find(GetParam().logLine), std::string::npos) << log.Text();
  EXPECT_EQ(notes_.front(), "loading");
  EXPECT_EQ(notes_.back(), "unloaded");
  EXPECT_FALSE(Noted("activated"));
  EXPECT_EQ(container->Loaded(), nullptr);
  EXPECT_EQ(container->Name(), "<Empty>");
  EXPECT_FALSE(Testing::IsLoaded(GetParam().plugin));
  container->Dispose();
  EXPECT_EQ(notes_.back(), "deleted");
}

INSTANTIATE_TEST_SUITE_P(
    Plugins, PluginContainerFailure,
    testing::Values(FailureCase{"missing_plugin", "Unable to load library"},
                    FailureCase{"no_entry_plugin", "Unable to retrieve main proc\nLoading failed!\n"},
                    FailureCase{"bad_magic_plugin", "No magic!\nLoading failed!\n"},
                    FailureCase{"null_record_plugin", "No magic!\nLoading failed!\n"},
                    FailureCase{"crash_in_entry_plugin",
                                "Plugin crashed on load\nAttempt to load plugin failed!\nLoading failed!\n"},
                    FailureCase{"throw_in_entry_plugin",
                                "Plugin crashed on load\nAttempt to load plugin failed!\nLoading failed!\n"},
                    FailureCase{
                        "crash_in_open_plugin",
                        "Plugin crashed on open\nAttempt to load plugin failed!\nLoading failed!\n"}));

TEST_F(PluginContainerTest, AFileThatIsNoLibraryLeavesAnEmptySlot) {
  const std::string path = Testing::makeTempFolder("container-not-a-library") + "notes.dll";
  // The file starts like a Windows executable but is far too short to be one.
  std::ofstream(path) << "MZ but nothing more\n";
  Testing::LogCapture log;
  Testing::TestContainer* container = Create();
  container->SetPath(path);
  EXPECT_TRUE(log.Contains("Unable to load library")) << log.Text();
  // When no plug-in is created, the owner hears only loading and unloaded.
  EXPECT_EQ(notes_, (Notes{"loading", "unloaded"}));
  container->Dispose();
}

TEST_F(PluginContainerTest, APluginWithoutReplacingProcessingLeavesAnEmptySlot) {
  // These flags lack effFlagsCanReplacing, so the loader refuses the plug-in, and the container
  // leaves the slot empty with no instance alive.
  recorder_.Configure(0, 2, 1, effFlagsIsSynth);
  Testing::LogCapture log;
  Testing::TestContainer* container = Create();
  container->SetPath(recorder_.Path());
  EXPECT_TRUE(log.Contains("Plugin does not support processReplacing\nLoading failed!\n")) << log.Text();
  EXPECT_EQ(notes_, (Notes{"loading", "unloaded"}));
  EXPECT_EQ(recorder_.Instances(), 0);
  container->Dispose();
}

TEST_F(PluginContainerTest, ACrashInTheEntryLetsTheOwnerCloseTheProcessorFirst) {
  Testing::TestContainer* container = Create();
  container->SetPath(Testing::PluginPath("crash_in_entry_plugin"));
  // The owner is told to close the processor before it hears unloaded.
  EXPECT_EQ(notes_, (Notes{"loading", "close processor", "unloaded"}));
  container->Dispose();
}

TEST_F(PluginContainerTest, DisposingDeletesTheProcessorAndThenTheContainer) {
  Testing::TestContainer* container = CreateLoaded();
  Testing::LogCapture log;
  container->hook = [container](const std::string& note) {
    if (note == "dispose self") container->Dispose();  // the owner disposing again is ignored
  };
  container->Dispose();
  // The plug-in is deactivated and unloaded before the owner is asked to dispose itself, and the
  // container is deleted last.
  EXPECT_EQ(notes_, (Notes{"deactivated", "unloaded", "dispose self", "deleted"}));
  // Disposing logs nothing beyond the enqueue line written at creation.
  EXPECT_EQ(log.Text(), "Enqueuing container => Direct\n");
  EXPECT_EQ(recorder_.Lines("disp "),
            (std::vector<std::string>{"disp 72 0 0 0.00000", "disp 12 0 0 0.00000", "disp 1 0 0 0.00000"}));
  EXPECT_EQ(recorder_.Instances(), 0);
}

TEST_F(PluginContainerTest, APathSetWhileLoadingIsLoadedNext) {
  Testing::TestContainer* container = Create();
  bool again = true;
  container->hook = [&](const std::string& note) {
    // again keeps the second load's own activated note from setting the path a third time.
    if (note == "activated" && again) {
      again = false;
      container->SetPath(Testing::PluginPath("main_only_plugin"));
    }
  };
  container->SetPath(recorder_.Path());
  // The path set during the first load is loaded after it and replaces it. The name is the second
  // plug-in's, with an empty vendor.
  EXPECT_EQ(container->Name(), "Main Only - ");
  EXPECT_EQ(recorder_.Instances(), 0) << "the first plug-in was replaced and closed";
  container->Dispose();
}

TEST_F(PluginContainerTest, EditorOpensAndClosesThroughTheContainer) {
  Testing::TestContainer* container = CreateLoaded();
  int parent = 0;
  container->OpenEditor(&parent);
  container->EditorIdle();
  container->CloseEditor();
  // Opening, idling and closing the editor reach the plug-in as four dispatcher calls, and opening
  // reports the editor's size to the owner.
  EXPECT_EQ(recorder_.Lines("disp "),
            (std::vector<std::string>{"disp 14 0 0 0.00000", "disp 13 0 0 0.00000", "disp 19 0 0 0.00000",
                                      "disp 15 0 0 0.00000"}));
  EXPECT_EQ(notes_, Notes{"size 400x300"});
  container->Dispose();
}

TEST_F(PluginContainerTest, APluginAskingToResizeItsWindowReachesTheOwner) {
  Testing::TestContainer* container = Create();
  container->SetPath(Testing::PluginPath("resize_plugin"));
  // Drops the loading notes so that only the resize request is left.
  notes_.clear();
  int parent = 0;
  container->OpenEditor(&parent);
  EXPECT_EQ(notes_, Notes{"size 600x400"});
  container->Dispose();
}

struct MergeCase {
  int deviceEvents;
  int queued;
  int delivered;
  int left;
};

class PluginContainerMerge : public PluginContainerTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(PluginContainerMerge, QueuedWordsFollowTheDeviceEventsAsFarAsTheyFit) {
  const MergeCase& c = GetParam();
  Testing::TestContainer* container = CreateLoaded();
  // Controller values of i mod 128 keep every data byte in MIDI range.
  for (int i = 0; i < c.queued; ++i) container->PushMidi(Word(0xB0, 1, i % 128));
  std::vector<PackedMidiEvent> block(256, 0);
  // Only the first deviceEvents slots hold note-ons; the rest of the 256 stay zero.
  std::fill_n(block.begin(), c.deviceEvents, Word(0x90, 60, 100));
  container->MergeQueuedMidi(c.deviceEvents, block.data(), 256);
  const std::vector<std::string> lists = recorder_.Lines("events");
  // A block with nothing to deliver makes no events call at all.
  if (c.delivered == 0) {
    EXPECT_TRUE(lists.empty()) << "no event call for a block without events";
  } else {
    EXPECT_EQ(lists, std::vector<std::string>{"events " + std::to_string(c.delivered)});
  }
  EXPECT_EQ(container->QueuedMidiCount(), c.left);
  container->Dispose();
}

// Fields are device events, queued, delivered and left. 250 and 10 fill the block to 256 and keep
// 4 queued. With no device events, all 300 queued go in one call. A block already full at 256
// keeps all 7 queued.
INSTANTIATE_TEST_SUITE_P(Blocks, PluginContainerMerge,
                         testing::Values(MergeCase{250, 10, 256, 4}, MergeCase{0, 300, 300, 0},
                                         MergeCase{0, 0, 0, 0}, MergeCase{5, 0, 5, 0}, MergeCase{5, 3, 8, 0},
                                         MergeCase{256, 7, 256, 7}));

TEST_F(PluginContainerTest, WordsLeftOverAreDeliveredInOrderWithTheNextBlock) {
  Testing::TestContainer* container = CreateLoaded();
  for (int i = 0; i < 10; ++i) container->PushMidi(Word(0xB0, 1, i));
  std::vector<PackedMidiEvent> block(256, Word(0x90, 60, 100));
  // 250 device events leave room for 6 of the 10 queued words, values 0 to 5, so values 6 to 9
  // stay queued.
  container->MergeQueuedMidi(250, block.data(), 256);
  recorder_.Clear();
  // A block with no device events delivers the leftovers, in the order they were pushed.
  container->MergeQueuedMidi(0, block.data(), 256);
  EXPECT_EQ(recorder_.Lines("midi"),
            (std::vector<std::string>{
                "midi b0 1 6 delta 0 type 1 size 32 flags 1", "midi b0 1 7 delta 0 type 1 size 32 flags 1",
                "midi b0 1 8 delta 0 type 1 size 32 flags 1", "midi b0 1 9 delta 0 type 1 size 32 flags 1"}));
  container->Dispose();
}

TEST_F(PluginContainerTest, NotesLightTheKeyboardOnlyWhileTheEditorIsOpen) {
  Testing::TestContainer* container = CreateLoaded();
  // A note-on with velocity 0 counts as a key off, as a note-off does. Status 0x91 lights keys
  // like 0x90, and the controller word lights nothing.
  std::vector<PackedMidiEvent> block = {Word(0x90, 60, 100), Word(0x91, 62, 0), Word(0x80, 60, 64),
                                        Word(0xB0, 64, 127)};
  container->MergeQueuedMidi(4, block.data(), 256);
  // With the editor closed, no key notes reach the owner.
  EXPECT_TRUE(notes_.empty());
  int parent = 0;
  container->OpenEditor(&parent);
  // Drops the size note that opening the editor gave.
  notes_.clear();
  container->MergeQueuedMidi(4, block.data(), 256);
  EXPECT_EQ(notes_, (Notes{"key 60 on", "key 62 off", "key 60 off"}));
  container->Dispose();
}

TEST_F(PluginContainerTest, KeyboardNotesReachThePlugin) {
  Testing::TestContainer* container = CreateLoaded();
  container->PushMidi(Word(0x90, 60, 100));
  container->PushMidi(Word(0x80, 60, 0));
  std::vector<PackedMidiEvent> block(256, 0);
  // Injected words reach the plug-in as MIDI events even when the block holds no device events.
  container->MergeQueuedMidi(0, block.data(), 256);
  EXPECT_EQ(recorder_.Lines("midi"),
            (std::vector<std::string>{"midi 90 60 100 delta 0 type 1 size 32 flags 1",
                                      "midi 80 60 0 delta 0 type 1 size 32 flags 1"}));
  container->Dispose();
}

TEST_F(PluginContainerTest, TheMidiQueueIsBoundedAndWarnsOnce) {
  Testing::TestContainer* container = CreateLoaded();
  Testing::LogCapture log;
  // Pushing 100 words past the bound keeps the queue at kMaxQueuedMidi and logs one warning at
  // level 4, not one per dropped word.
  for (int i = 0; i < PluginContainer::kMaxQueuedMidi + 100; ++i) container->PushMidi(Word(0x90, 60, 1));
  EXPECT_EQ(container->QueuedMidiCount(), PluginContainer::kMaxQueuedMidi);
  EXPECT_EQ(log.Levels(), "4:MIDI queue full: dropping injected events\n");
  container->Dispose();
}

}  // namespace
}  // namespace Ombix::Kelvane
