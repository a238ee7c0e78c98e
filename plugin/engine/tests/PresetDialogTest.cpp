/*
 * Runs the four preset dialogs end to end against a local effect, with a DialogUser answering the
 * real file dialogs and the questions they raise. Each DialogUser is made before its dialog call,
 * on the same thread, since it watches that thread's windows. Inner blocks destroy it, joining its
 * thread, before the next one is made. Results are checked through the outcome, the bytes on disk
 * against buildSinglePresetData or buildBankData, and the effect's programs.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DialogUser.h"
#include "LocalEffectFixture.h"
#include "plugin/engine/presets/PresetDialogs.h"
#include "plugin/engine/presets/PresetFile.h"
#include "plugin/engine/presets/PresetImage.h"
#include "tests/support/TestPaths.h"

namespace {

using Bytes = std::vector<unsigned char>;

class PresetDialogTest : public LocalEffectFixture {
 protected:
  void SetUp() override {
    LocalEffectFixture::SetUp();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a temporary folder named after the test, so the file names used below can
    // repeat across tests.
    files = Testing::makeTempFolder(std::string("preset-dialogs-") + test->name());
  }

  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
  static Bytes contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  std::string files;
};

// The entries the dialog's file-type list is expected to show, in order.
const std::vector<std::string> singleTypes{"Zintara3 single preset (*.fxp)", "All files(*.*)"};
const std::vector<std::string> bankTypes{"Zintara3 preset bank (*.fxb)", "All files(*.*)"};

// The name is typed without an extension and the save appends .fxp; program 33's data is what
// lands in the file.
TEST_F(PresetDialogTest, SavesTheCurrentProgramUnderTheChosenNameWithItsExtension) {
  effect->setProgram(33);
  DialogUser user(files + "saved");
  const PresetDialogOutcome outcome = saveSinglePresetDialog(*effect, nullptr);
  ASSERT_EQ(outcome.result, PresetDialogResult::done);
  EXPECT_EQ(outcome.file, files + "saved.fxp");
  EXPECT_TRUE(user.sawDialog());
  EXPECT_EQ(user.fileTypes(), singleTypes);
  EXPECT_EQ(contents(files + "saved.fxp"), buildSinglePresetData(*effect));
}

TEST_F(PresetDialogTest, SavesTheBankUnderTheChosenName) {
  // Typed with its extension, the name is taken as it stands.
  DialogUser user(files + "all.fxb");
  ASSERT_EQ(saveBankDialog(*effect, nullptr).result, PresetDialogResult::done);
  EXPECT_EQ(user.fileTypes(), bankTypes);
  EXPECT_EQ(contents(files + "all.fxb"), buildBankData(*effect));
}

TEST_F(PresetDialogTest, LoadsTheChosenFiles) {
  effect->setProgram(2);
  ASSERT_TRUE(writePresetFile(files + "two.fxp", buildSinglePresetData(*effect)));
  ASSERT_TRUE(writePresetFile(files + "all.fxb", buildBankData(*effect)));
  const float volume = effect->getParameter(ParameterIndex::Volume);
  // Program 2 is saved as a preset and in a bank, then its Volume is halved; program 5 is then
  // selected and its Volume set to 0.
  effect->setParameter(ParameterIndex::Volume, volume / 2);
  effect->setProgram(5);
  effect->setParameter(ParameterIndex::Volume, 0.0f);

  {
    DialogUser user(files + "two.fxp");
    ASSERT_EQ(loadSinglePresetDialog(*effect, nullptr).result, PresetDialogResult::done);
    EXPECT_EQ(user.fileTypes(), singleTypes);
  }
  // The single preset goes into the current program 5, with program 2's name and saved Volume, and
  // does not change the selection.
  EXPECT_EQ(effect->getProgram(), 5);
  EXPECT_STREQ(effect->programs[5].name, effect->programs[2].name);
  EXPECT_EQ(effect->getParameter(ParameterIndex::Volume), volume);

  DialogUser user(files + "all.fxb");
  ASSERT_EQ(loadBankDialog(*effect, nullptr).result, PresetDialogResult::done);
  EXPECT_EQ(user.fileTypes(), bankTypes);
  // The bank load restores program 2's saved Volume and selects program 0.
  EXPECT_EQ(effect->programs[2].values[ParameterIndex::Volume], volume);
  EXPECT_EQ(effect->getProgram(), 0);
}

TEST_F(PresetDialogTest, FilesThatAreNoPresetOfThisPluginFail) {
  // Text that begins like a preset file but holds nothing else; the load fails, names the file,
  // and leaves program 0's name and Cutoff1 as they were.
  std::ofstream(files + "text.fxp") << "CcnK but no preset at all";
  const ProgramRecord before = effect->programs[0];
  {
    DialogUser user(files + "text.fxp");
    const PresetDialogOutcome outcome = loadSinglePresetDialog(*effect, nullptr);
    EXPECT_EQ(outcome.result, PresetDialogResult::failed);
    EXPECT_EQ(outcome.file, files + "text.fxp");
  }
  EXPECT_STREQ(effect->programs[0].name, before.name);
  EXPECT_EQ(effect->getParameter(ParameterIndex::Cutoff1), before.values[ParameterIndex::Cutoff1]);
}

// The open dialogs tell the user that the file does not exist and stay open for another name.
TEST_F(PresetDialogTest, OpenDialogsTakeOnlyExistingFiles) {
  const ProgramRecord before = effect->programs[0];
  PresetDialogOutcome (*const dialogs[])(OmAudio&, HWND) = {loadSinglePresetDialog, loadBankDialog};
  for (auto dialog : dialogs) {
    // The missing name brings a message box, answered with OK; the open dialog stays, and the
    // empty path then cancels it. Three steps taken show that all three windows appeared.
    DialogUser user({DialogStep::type(files + "missing.fxb"), DialogStep::press(IDOK), DialogStep::type("")});
    EXPECT_EQ(dialog(*effect, nullptr).result, PresetDialogResult::cancelled);
    EXPECT_EQ(user.stepsTaken(), 3);
  }
  EXPECT_STREQ(effect->programs[0].name, before.name);
}

// The question names the file that would be replaced, also when the extension is added to the name.
// Refused, the dialog comes back for another name.
TEST_F(PresetDialogTest, SavingOverAnExistingFileAsksFirst) {
  // The first block refuses the question and saves under another name; the second refuses and then
  // cancels; the third accepts and replaces kept.fxp.
  const Bytes old = {'o', 'l', 'd'};
  ASSERT_TRUE(writePresetFile(files + "kept.fxp", old));
  {
    DialogUser user({DialogStep::type(files + "kept.fxp"), DialogStep::press(IDNO),
                     DialogStep::type(files + "other.fxp")});
    EXPECT_EQ(saveSinglePresetDialog(*effect, nullptr).result, PresetDialogResult::done);
    EXPECT_EQ(user.stepsTaken(), 3);
  }
  EXPECT_EQ(contents(files + "kept.fxp"), old);
  EXPECT_EQ(contents(files + "other.fxp"), buildSinglePresetData(*effect));
  {
    // Typed without its extension, the name still meets the existing kept.fxp, so the question
    // comes.
    DialogUser user({DialogStep::type(files + "kept"), DialogStep::press(IDNO), DialogStep::type("")});
    EXPECT_EQ(saveSinglePresetDialog(*effect, nullptr).result, PresetDialogResult::cancelled);
    EXPECT_EQ(user.stepsTaken(), 3);
  }
  EXPECT_EQ(contents(files + "kept.fxp"), old);
  {
    DialogUser user({DialogStep::type(files + "kept"), DialogStep::press(IDYES)});
    EXPECT_EQ(saveSinglePresetDialog(*effect, nullptr).result, PresetDialogResult::done);
    EXPECT_EQ(user.stepsTaken(), 2);
  }
  EXPECT_EQ(contents(files + "kept.fxp"), buildSinglePresetData(*effect));

  ASSERT_TRUE(writePresetFile(files + "all.fxb", old));
  {
    // The bank dialog asks too, and Yes replaces the file.
    DialogUser user({DialogStep::type(files + "all.fxb"), DialogStep::press(IDYES)});
    EXPECT_EQ(saveBankDialog(*effect, nullptr).result, PresetDialogResult::done);
  }
  EXPECT_EQ(contents(files + "all.fxb"), buildBankData(*effect));
}

// Yes to replace a file that cannot be replaced, or a folder in the place of the file: the save
// answers that it failed, with the file's name, and what was there stays as it was.
TEST_F(PresetDialogTest, ASaveThatCannotWriteItsFileFailsAndLeavesWhatWasThere) {
  const Bytes old = {'o', 'l', 'd'};
  ASSERT_TRUE(writePresetFile(files + "locked.fxp", old));
  // A read-only file and a folder named like a bank make both saves fail after their names are
  // chosen.
  ASSERT_TRUE(SetFileAttributesA((files + "locked.fxp").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryA((files + "folder.fxb").c_str(), nullptr));
  {
    DialogUser user({DialogStep::type(files + "locked.fxp"), DialogStep::press(IDYES)});
    const PresetDialogOutcome outcome = saveSinglePresetDialog(*effect, nullptr);
    EXPECT_EQ(outcome.result, PresetDialogResult::failed);
    EXPECT_EQ(outcome.file, files + "locked.fxp");
  }
  {
    // The typed name folder gets .fxb added, which is the folder's name, and the failure reports
    // that path.
    DialogUser user(files + "folder");
    const PresetDialogOutcome outcome = saveBankDialog(*effect, nullptr);
    EXPECT_EQ(outcome.result, PresetDialogResult::failed);
    EXPECT_EQ(outcome.file, files + "folder.fxb");
  }
  EXPECT_EQ(contents(files + "locked.fxp"), old);
  EXPECT_NE(GetFileAttributesA((files + "folder.fxb").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  SetFileAttributesA((files + "locked.fxp").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A name chosen in the single save shows up in the next load-bank and save-bank dialogs; find is
// used since the shown name need not equal the typed one.
TEST_F(PresetDialogTest, EveryDialogStartsWithTheLastChosenFile) {
  {
    DialogUser user(files + "remembered");
    ASSERT_EQ(saveSinglePresetDialog(*effect, nullptr).result, PresetDialogResult::done);
  }
  {
    // An empty path only cancels, after the first dialog's initial name has been read.
    DialogUser user("");
    EXPECT_EQ(loadBankDialog(*effect, nullptr).result, PresetDialogResult::cancelled);
    EXPECT_NE(user.initialName().find("remembered"), std::string::npos) << user.initialName();
  }
  DialogUser user("");
  EXPECT_EQ(saveBankDialog(*effect, nullptr).result, PresetDialogResult::cancelled);
  EXPECT_NE(user.initialName().find("remembered"), std::string::npos) << user.initialName();
}

TEST_F(PresetDialogTest, CancelledDialogsDoNothing) {
  // Each of the four dialogs, when cancelled, answers with no file; afterwards program 0 still has
  // its name.
  PresetDialogOutcome (*const dialogs[])(OmAudio&, HWND) = {saveSinglePresetDialog, saveBankDialog,
                                                            loadSinglePresetDialog, loadBankDialog};
  for (auto dialog : dialogs) {
    DialogUser user("");
    const PresetDialogOutcome outcome = dialog(*effect, nullptr);
    EXPECT_EQ(outcome.result, PresetDialogResult::cancelled);
    EXPECT_EQ(outcome.file, "");
    EXPECT_TRUE(user.sawDialog());
  }
  EXPECT_STREQ(effect->programs[0].name, "SYN sunrise");
}

// The editor is a child of the host window; the dialog's owner turns out to be the top-level host,
// which is disabled while the dialog is open and enabled again afterwards.
TEST_F(PresetDialogTest, WindowHoldingTheEditorIsDisabledWhileTheDialogIsOpen) {
  const HWND host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                    nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  const HWND editor = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host, nullptr,
                                      nullptr, nullptr);
  ASSERT_NE(editor, nullptr);
  {
    DialogUser user("");
    EXPECT_EQ(saveBankDialog(*effect, editor).result, PresetDialogResult::cancelled);
    EXPECT_EQ(user.dialogOwner(), host);
    EXPECT_FALSE(user.ownerEnabled());
  }
  EXPECT_TRUE(IsWindowEnabled(host));
  DestroyWindow(host);
}

}  // namespace
