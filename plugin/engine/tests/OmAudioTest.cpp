/*
 * Tests OmAudio directly, without loading a plug-in. Each test builds a fresh effect against
 * testHost, with the settings file removed before and after, and drives it through MIDI events,
 * parameters and its state fields. They cover controller learning and its saved map, pitch bend,
 * notes and the gate, waking from sleep, LFO restarts, program changes, time info from the host
 * and value text. The host's time info and the filters it was asked with are globals that SetUp
 * resets.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PrivatePluginCopy.h"
#include "plugin/engine/OmAudio.h"
#include "plugin/engine/ParameterText.h"
#include "plugin/framework/HostOpcodes.h"
#include "plugin/framework/ModuleHandle.h"
#include "tests/support/TestPaths.h"

namespace {

// What the test host answers to time-info requests, and the filters it was asked with.
VstTimeInfo* hostTimeInfo = nullptr;
std::vector<VstIntPtr> timeInfoFilters;

// Answers 2400 to the version query. For time info, it records the filter flags passed in value
// and returns hostTimeInfo, which is null when the host should seem to have none. Every other
// opcode gets 0.
VstIntPtr testHost(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr value, void* /*ptr*/,
                   float /*opt*/) {
  if (opcode == audioMasterVersion) return 2400;
  if (opcode == audioMasterGetTime) {
    timeInfoFilters.push_back(value);
    return reinterpret_cast<VstIntPtr>(hostTimeInfo);
  }
  return 0;
}

// The effect linked into this test program finds its folder through the module handle; it is
// pointed at a plug-in copy in a private folder, so the settings file lives there.
class OmAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder = loadPrivatePluginCopy("om-audio"); }
  static void TearDownTestSuite() { releasePrivatePluginCopy(); }

  void SetUp() override {
    ASSERT_NE(hInstance, nullptr);
    removeSettingsFile();
    hostTimeInfo = nullptr;
    timeInfoFilters.clear();
    // The effect is built after the settings file is removed, so it starts from the default
    // controller map.
    effect = std::make_unique<OmAudio>(&testHost);
  }
  void TearDown() override {
    effect.reset();
    removeSettingsFile();
  }
  static void removeSettingsFile() { DeleteFileA((folder + "zintara.cfg").c_str()); }

  static std::string folder;
  std::unique_ptr<OmAudio> effect;

  // Sends one three-byte message as a single-event list and expects processEvents to return 1.
  void midi(unsigned char status, unsigned char data1, unsigned char data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    EXPECT_EQ(effect->processEvents(&list), 1);
  }
};

std::string OmAudioTest::folder;

// A note-on ends armed learning and still plays: velocity 64 gives a key target of 64/128 × 1/16 =
// 0.03125 and a gate of 0.5.
TEST_F(OmAudioTest, ArmedLearningEndsWithANoteWithoutMapping) {
  const std::vector<int32_t> mapBefore(effect->controllerMap, effect->controllerMap + controllerCount);
  effect->setLearnParameter(5);
  midi(0x90, 60, 64);
  EXPECT_EQ(effect->learnTarget.load(), -1);
  EXPECT_EQ(std::vector<int32_t>(effect->controllerMap, effect->controllerMap + controllerCount), mapBefore);
  EXPECT_FLOAT_EQ(effect->keyTarget[60], 0.5f * 0.0625f);
  EXPECT_FLOAT_EQ(effect->gate, 0.5f);
}

// Learning takes a controller from any channel (0xB2 is channel 3) and sets the parameter at once
// to value/128: 64 gives 0.5, and a later 32 on channel 1 gives 0.25.
TEST_F(OmAudioTest, ArmedLearningMapsTheNextControllerAndAppliesIt) {
  effect->setLearnParameter(5);
  midi(0xB2, 20, 64);
  EXPECT_EQ(effect->learnTarget.load(), -1);
  EXPECT_EQ(effect->controllerMap[20], 5);
  EXPECT_EQ(effect->getParameter(5), 0.5f);
  midi(0xB0, 20, 32);
  EXPECT_EQ(effect->getParameter(5), 0.25f);
}

// Controller 74 is mapped by default; learning moves it to parameter 9, and 127 gives 127/128 =
// 0.9921875.
TEST_F(OmAudioTest, LearningReplacesADefaultAssignment) {
  effect->setLearnParameter(9);
  midi(0xB0, 74, 127);
  EXPECT_EQ(effect->controllerMap[74], 9);
  EXPECT_EQ(effect->getParameter(9), 0.9921875f);
}

TEST_F(OmAudioTest, LearnedMapIsSavedAndReadByTheNextInstance) {
  effect->setLearnParameter(12);
  midi(0xB0, 3, 0);
  effect.reset();
  // For a missing file GetFileAttributesA answers INVALID_FILE_ATTRIBUTES, whose directory bit is
  // set, so this fails both when no file was written and when a folder is there.
  EXPECT_EQ(GetFileAttributesA((folder + "zintara.cfg").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  effect = std::make_unique<OmAudio>(&testHost);
  EXPECT_EQ(effect->controllerMap[3], 12);
  EXPECT_EQ(effect->controllerMap[74], 1);
}

// Only the most significant byte counts, measured from 64: above it the distance is divided by 63,
// below it by 64, and the factor is exp(0.118 × that).
TEST_F(OmAudioTest, PitchBendUsesTheMostSignificantByte) {
  struct Case {
    unsigned char lsb;
    unsigned char msb;
    float factor;
  };
  // Msb 96 gives 32/63 = 0.5 × 1.015873, and msb 32 gives -32/64 = -0.5; the lsb 127 case shows
  // the low byte is ignored.
  const Case cases[] = {{0, 64, 1.0f},
                        {127, 64, 1.0f},
                        {0, 127, std::exp(0.118f)},
                        {0, 0, std::exp(-0.118f)},
                        {0, 96, std::exp(0.5f * 1.015873f * 0.118f)},
                        {0, 32, std::exp(-0.5f * 0.118f)}};
  for (const Case& c : cases) {
    midi(0xE0, c.lsb, c.msb);
    EXPECT_NEAR(effect->pitchBend, c.factor, 1e-5f) << "msb " << int(c.msb);
  }
  midi(0xE0, 0, 64);
  EXPECT_EQ(effect->pitchBend, 1.0f);
}

TEST_F(OmAudioTest, NotesSetAndReleaseKeys) {
  // A note-on on any channel wakes the engine and resets the fade gain to 1; velocity 127 gives
  // 127/128/16.
  effect->sleeping = true;
  midi(0x91, 60, 127);
  EXPECT_FALSE(effect->sleeping);
  EXPECT_EQ(effect->fadeGain, 1.0f);
  EXPECT_FLOAT_EQ(effect->keyTarget[60], 127.0f / 128.0f / 16.0f);
  midi(0x90, 64, 64);
  midi(0x80, 64, 0);
  EXPECT_EQ(effect->gate, 0.0f);  // one gate for all keys
  EXPECT_EQ(effect->keyTarget[64], 0.0f);
  EXPECT_GT(effect->keyTarget[60], 0.0f);

  effect->sleeping = true;
  midi(0x90, 60, 0);  // a note-on without velocity releases
  EXPECT_EQ(effect->keyTarget[60], 0.0f);
  EXPECT_FALSE(effect->sleeping);

  midi(0x90, 60 | 0x80, 64);  // data bytes count with seven bits
  EXPECT_GT(effect->keyTarget[60], 0.0f);
}

// Controller 127 (Poly Mode On) with value 0 releases all three keys, closes the gate and wakes
// the engine.
TEST_F(OmAudioTest, AllNotesOffReleasesEveryKey) {
  for (unsigned char key : {0, 60, 127}) midi(0x90, key, 100);
  effect->sleeping = true;
  midi(0xB0, 127, 0);
  for (float target : effect->keyTarget) EXPECT_EQ(target, 0.0f);
  EXPECT_EQ(effect->gate, 0.0f);
  EXPECT_FALSE(effect->sleeping);
}

// A value that changes while a key is held wakes the sleeping engine at its next block: the note that
// a Volume at 0 kept quiet may be heard again. The same value sent again, as hosts do at every block of
// an automation lane, or any value while no key is held, leaves the engine asleep.
TEST_F(OmAudioTest, OnlyAValueThatChangesWhileAKeyIsHeldWakesTheEngine) {
  const float volume = effect->getParameter(ParameterIndex::Volume);
  struct Case {
    const char* what;
    bool keyHeld;
    float value;
    bool wakes;
  };
  const Case cases[] = {
      {"a new value, key held", true, volume / 2.0f, true},
      {"the same value, key held", true, volume, false},
      {"a new value, no key held", false, volume / 2.0f, false},
  };
  std::vector<float> left(64);
  std::vector<float> right(64);
  float* outputs[2] = {left.data(), right.data()};
  // Each case starts from the same Volume and a note-on or note-off, renders a block, then forces
  // sleep, so only the setParameter below can wake the engine by the next block.
  for (const Case& c : cases) {
    effect->setParameter(ParameterIndex::Volume, volume);
    midi(c.keyHeld ? 0x90 : 0x80, 60, 100);
    effect->processReplacing(nullptr, outputs, 64);
    effect->sleeping = true;
    effect->setParameter(ParameterIndex::Volume, c.value);
    EXPECT_EQ(effect->getParameter(ParameterIndex::Volume), c.value) << c.what;
    effect->processReplacing(nullptr, outputs, 64);
    EXPECT_EQ(effect->sleeping.load(), !c.wakes) << c.what;
  }
}

TEST_F(OmAudioTest, NoteOnRestartsOnlySyncedLfos) {
  effect->setParameter(ParameterIndex::Lfo1Sync, 0.05f);  // "12"
  effect->setParameter(ParameterIndex::Lfo2Sync, 0.01f);  // "none"
  effect->lfo1Phase = effect->lfo1Beats = 0.3f;
  effect->lfo2Phase = effect->lfo2Beats = 0.3f;
  effect->stepBeats = 2.0f;
  // The note restarts the synced first LFO's phase and beat count and the step beat count; the
  // unsynced second LFO keeps 0.3.
  effect->noteOn(60, 100);
  EXPECT_EQ(effect->lfo1Phase, 0.0f);
  EXPECT_EQ(effect->lfo1Beats, 0.0f);
  EXPECT_EQ(effect->lfo2Phase, 0.3f);
  EXPECT_EQ(effect->lfo2Beats, 0.3f);
  EXPECT_EQ(effect->stepBeats, 0.0f);
}

// Selecting a program releases every key, closes the gate and sets the fade gain to 0; the next
// note-on raises it to 1.
TEST_F(OmAudioTest, ProgramSelectionReleasesKeysAndFadesIn) {
  midi(0x90, 60, 100);
  effect->setProgram(2);
  EXPECT_EQ(effect->keyTarget[60], 0.0f);
  EXPECT_EQ(effect->gate, 0.0f);
  EXPECT_EQ(effect->fadeGain, 0.0f);
  midi(0x90, 61, 100);
  EXPECT_EQ(effect->fadeGain, 1.0f);
}

// getTempo asks once per call, with the kVstTempoValid filter. It keeps 120 when the host has no
// time info, when the tempo is not above 0, or when the tempo-valid flag is missing; the transport
// flag plays no part.
TEST_F(OmAudioTest, TempoFromTheHostWhenItIsValid) {
  struct Case {
    bool answers;
    double tempo;
    VstInt32 flags;
    float expected;
  };
  const Case cases[] = {{false, 0.0, 0, 120.0f},
                        {true, 140.0, kVstTempoValid, 140.0f},
                        {true, 140.0, kVstTempoValid | kVstTransportPlaying, 140.0f},
                        {true, 0.0, kVstTempoValid, 120.0f},
                        {true, -20.0, kVstTempoValid, 120.0f},
                        {true, 140.0, kVstPpqPosValid, 120.0f}};
  VstTimeInfo info{};
  for (const Case& c : cases) {
    info.tempo = c.tempo;
    info.flags = c.flags;
    hostTimeInfo = c.answers ? &info : nullptr;
    timeInfoFilters.clear();
    EXPECT_EQ(effect->getTempo(), c.expected) << "tempo " << c.tempo << " flags " << c.flags;
    EXPECT_EQ(timeInfoFilters, std::vector<VstIntPtr>{kVstTempoValid});
  }
}

// Without time info, the position is 0 and the transport counts as playing. With time info,
// getPpqPos takes ppqPos even though no flag is set, and isPlaying follows kVstTransportPlaying.
// Each call asks once, with its own filter.
TEST_F(OmAudioTest, PositionAndTransportFromTheHost) {
  EXPECT_EQ(effect->getPpqPos(), 0.0);
  EXPECT_TRUE(effect->isPlaying());
  VstTimeInfo info{};
  info.ppqPos = 17.25;
  hostTimeInfo = &info;
  timeInfoFilters.clear();
  EXPECT_EQ(effect->getPpqPos(), 17.25);
  EXPECT_FALSE(effect->isPlaying());
  info.flags = kVstTransportPlaying;
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_EQ(timeInfoFilters,
            (std::vector<VstIntPtr>{kVstPpqPosValid, kVstTransportPlaying, kVstTransportPlaying}));
}

// formatParameterValue writes the text for any given value into the caller's buffer: 0.47 for
// FilterType2 reads "Delay" while the parameter stays at 0.08.
TEST_F(OmAudioTest, EditorControlsCanAskForTheTextOfAnyValue) {
  char text[parameterTextCapacity];
  effect->formatParameterValue(ParameterIndex::FilterType2, 0.47f, text);
  EXPECT_STREQ(text, "Delay");
  EXPECT_EQ(effect->getParameter(ParameterIndex::FilterType2), 0.08f);  // the live value is untouched
}

}  // namespace
