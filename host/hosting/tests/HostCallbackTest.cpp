/*
 * Calls the host callback directly with no effect record, so every answer comes from the
 * callback's shared tables and never from a wrapper. The checks cover process levels by thread,
 * host texts and versions, the fixed answer to each opcode, and the capability list. Host texts
 * and the calling thread's registered level are process-wide, so later tests in the same process
 * see them too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "host/hosting/HostTexts.h"
#include "host/hosting/ProcessLevelRegistry.h"
#include "host/hosting/VstHostCallback.h"

namespace Ombix::Kelvane {
namespace {

// A null effect skips the wrapper lookup, so only the shared answers are reached.
VstIntPtr Ask(VstInt32 opcode, void* ptr = nullptr, VstInt32 index = 0, VstIntPtr value = 0) {
  return VstHostCallback(nullptr, opcode, index, value, ptr, 0.0f);
}

// Runs the question on a fresh thread, registered at the given level unless registerAs is 0. The
// thread is joined before answer is read.
VstIntPtr AskOnNewThread(VstInt32 opcode, int registerAs = 0) {
  VstIntPtr answer = -1;
  std::thread([&] {
    if (registerAs != 0) processLevelRegistry.RegisterCurrentThread(registerAs);
    answer = Ask(opcode);
  }).join();
  return answer;
}

TEST(HostCallback, ProcessLevelFollowsTheThreadRegistry) {
  // An unregistered thread answers 3, a registered audio thread 2 and a GUI thread 1. Registering
  // the test's own thread afterwards still leaves a new thread at 3.
  EXPECT_EQ(AskOnNewThread(audioMasterGetCurrentProcessLevel), 3);
  EXPECT_EQ(AskOnNewThread(audioMasterGetCurrentProcessLevel, ProcessLevelRegistry::AudioThread), 2);
  EXPECT_EQ(AskOnNewThread(audioMasterGetCurrentProcessLevel, ProcessLevelRegistry::GuiThread), 1);
  processLevelRegistry.RegisterCurrentThread(ProcessLevelRegistry::GuiThread);
  EXPECT_EQ(Ask(audioMasterGetCurrentProcessLevel), 1);
  EXPECT_EQ(AskOnNewThread(audioMasterGetCurrentProcessLevel), 3);
}

TEST(HostCallback, HostTextsAndVersions) {
  SetHostTexts("Ombix Labs", "Quillam", 900);
  char text[64];
  // Filling with 'x' first shows the copy writes its own terminator instead of relying on a zeroed
  // buffer.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(Ask(audioMasterGetVendorString, text), 1);
  EXPECT_STREQ(text, "Ombix Labs");
  EXPECT_EQ(Ask(audioMasterGetProductString, text), 1);
  EXPECT_STREQ(text, "Quillam");
  EXPECT_EQ(Ask(audioMasterGetVendorVersion), 900);
  EXPECT_EQ(Ask(audioMasterVersion), 2400);
}

TEST(HostCallback, AHostTextLongerThanThePluginsBufferIsCut) {
  SetHostTexts(std::string(100, 'v'), "Quillam", 900);
  char text[80];
  std::memset(text, 'x', sizeof text);
  Ask(audioMasterGetVendorString, text);
  // The copy is capped at 64 bytes whatever the buffer's size: 63 characters and a terminator at
  // index 63, so index 64 keeps its 'x'.
  EXPECT_EQ(std::string(text), std::string(63, 'v'));
  EXPECT_EQ(text[64], 'x');
  // Restores the texts other tests expect, since they are process-wide.
  SetHostTexts("Ombix Labs", "Quillam", 900);
}

struct AnswerCase {
  VstInt32 opcode;
  VstIntPtr answer;
};

class HostCallbackAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(HostCallbackAnswers, WithoutAPlugin) {
  // Every case passes this text as ptr, so audioMasterCanDo answers 1 here.
  // audioMasterGetDirectory answers 0 because no folder is current outside a load.
  char text[] = "sizeWindow";
  EXPECT_EQ(Ask(GetParam().opcode, text), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostCallbackAnswers,
    testing::Values(AnswerCase{audioMasterVersion, 2400}, AnswerCase{audioMasterIOChanged, 1},
                    AnswerCase{audioMasterCanDo, 1}, AnswerCase{audioMasterGetLanguage, 1},
                    AnswerCase{audioMasterUpdateDisplay, 1}, AnswerCase{audioMasterGetDirectory, 0},
                    AnswerCase{audioMasterAutomate, 0}, AnswerCase{audioMasterIdle, 0},
                    AnswerCase{audioMasterWantMidi, 0}, AnswerCase{audioMasterGetBlockSize, 0},
                    AnswerCase{audioMasterGetSampleRate, 0}, AnswerCase{audioMasterSizeWindow, 0},
                    AnswerCase{audioMasterBeginEdit, 0}, AnswerCase{audioMasterEndEdit, 0}, AnswerCase{45, 0},
                    AnswerCase{99, 0}, AnswerCase{-1, 0}));

TEST(HostCallback, CanDoAnswersYesOnlyToWhatTheHostDoes) {
  const struct {
    const char* capability;
    VstIntPtr answer;
  } cases[] = {
      {"sizeWindow", 1},          {"acceptIOChanges", 1},  {"receiveVstTimeInfo", 0}, {"offline", 0},
      {"shellCategory", 0},       {"openFileSelector", 0}, {"editFile", 0},           {"sendVstEvents", 1},
      {"sendVstMidiEvent", 1},    {"sendVstTimeInfo", 1},  {"startStopProcess", 1},   {"receiveVstEvents", 0},
      {"receiveVstMidiEvent", 0}, {"sizeWindowX", 0},      {"sizewindow", 0},         {"", 0},
  };
  for (const auto& c : cases) {
    std::string text = c.capability;
    // The cases show the match is exact and case-sensitive: a longer word, another case or an
    // empty text all answer 0.
    EXPECT_EQ(Ask(audioMasterCanDo, text.data()), c.answer) << c.capability;
  }
  // A null text is answered no, not read.
  EXPECT_EQ(Ask(audioMasterCanDo), 0) << "no text";
}

}  // namespace
}  // namespace Ombix::Kelvane
