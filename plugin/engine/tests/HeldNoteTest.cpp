// What ends a held note of the real plug-in, and what brings a quiet one back after the engine fell
// asleep.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ZintaraFixture.h"
#include "plugin/framework/EffectOpcodes.h"

namespace {

constexpr int32_t sampleRate = 44100;
constexpr int32_t blockSize = 512;
constexpr int32_t volumeParameter = 9;
constexpr int32_t delaySendParameter = 24;
constexpr unsigned char noteOn = 0x90;
constexpr unsigned char controller = 0xB0;
constexpr unsigned char key = 60;
constexpr float silence = 1e-4f;

constexpr float programVolume = -1.0f;  // the program's own Volume

class HeldNoteTest : public ZintaraFixture {
 protected:
  // A fresh effect at 44.1 kHz in blocks of 512 frames, on program 0 without its delay (whose echoes
  // would outlast the note), its key held; at the given Volume from the start.
  void holdKey(float volume = programVolume) {
    openPlugin();
    host->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    host->dispatch(effSetBlockSize, 0, blockSize);
    host->dispatch(effMainsChanged, 0, 1);
    host->dispatch(effSetProgram, 0, 0);
    host->setParameter(delaySendParameter, 0.0f);
    if (volume != programVolume) {
      host->setParameter(volumeParameter, volume);
      // Suspended and resumed, so that the smoothed Volume starts there too.
      host->dispatch(effMainsChanged, 0, 0);
      host->dispatch(effMainsChanged, 0, 1);
    }
    host->sendMidi({{noteOn, key, 127}});
  }

  // Renders the given frames in blocks; hands each frame's two samples to each.
  void render(int32_t frames, const std::function<void(float, float)>& each) {
    for (int32_t pos = 0; pos < frames; pos += blockSize) {
      const int32_t count = std::min(blockSize, frames - pos);
      float* outputs[2] = {left.data(), right.data()};
      host->effect()->processReplacing(host->effect(), nullptr, outputs, count);
      for (int32_t i = 0; i < count; ++i) each(left[i], right[i]);
    }
  }

  // Renders the given frames in blocks; answers the loudest sample of both channels.
  float render(int32_t frames) {
    float peak = 0.0f;
    render(frames, [&](float l, float r) { peak = std::max({peak, std::fabs(l), std::fabs(r)}); });
    return peak;
  }

  // Renders the given frames in blocks; answers the longest run of frames that are silent in both
  // channels, as the engine leaves the rest of a block once it has fallen asleep.
  int32_t renderLongestHole(int32_t frames) {
    int32_t longest = 0;
    int32_t run = 0;
    render(frames, [&](float l, float r) {
      run = l == 0.0f && r == 0.0f ? run + 1 : 0;
      longest = std::max(longest, run);
    });
    return longest;
  }

  std::vector<float> left = std::vector<float>(blockSize);
  std::vector<float> right = std::vector<float>(blockSize);
};

struct Ending {
  const char* what;
  std::vector<unsigned char> message;
  int32_t assigned;   // the parameter the settings file assigns the controller to; -1: as by default
  int32_t parameter;  // the parameter the message moves, -1: none
};

// The channel-mode messages that end every note do so whatever the controller map makes of them too.
TEST_F(HeldNoteTest, AllNotesOffAllSoundOffAndPolyModeOnEndAHeldNote) {
  const Ending endings[] = {
      {"All Notes Off", {controller, 123, 0}, -1, -1},
      {"All Notes Off on channel 16, learned for Cutoff", {controller | 15, 123, 64}, 1, 1},
      {"All Sound Off, which moves parameter 47 by default", {controller, 120, 32}, -1, 47},
      {"Poly Mode On", {controller, 127, 0}, -1, -1},
  };
  for (const Ending& ending : endings) {
    DeleteFileA((folder + "zintara.cfg").c_str());
    if (ending.assigned >= 0) {
      openPlugin();
      host->close();  // writes the default map
      std::vector<unsigned char> settings = settingsFile();
      ASSERT_EQ(settings.size(), 129u);
      settings[1 + ending.message[1]] = static_cast<unsigned char>(ending.assigned);
      writeSettingsFile(settings);
    }
    holdKey();
    ASSERT_GT(render(sampleRate / 2), 0.01f) << ending.what;
    host->sendMidi({ending.message});
    if (ending.parameter >= 0) {
      EXPECT_EQ(host->getParameter(ending.parameter), ending.message[2] / 128.0f) << ending.what;
    }
    render(2 * sampleRate);
    EXPECT_LT(render(sampleRate / 2), silence) << ending.what << ": the note still sounds";
    host->close();
  }
}

// How a host brings the Volume down and up again.
struct VolumeRoad {
  const char* what;
  std::function<void(RecordingHost&, float)> set;
};

// A held note faded out to silence for longer than the five quiet seconds after which the engine falls
// asleep sounds again when it is faded in.
TEST_F(HeldNoteTest, ANoteHeldThroughAFadeToSilencePastTheSleepMarkSoundsAgainWhenTheVolumeComesBack) {
  const VolumeRoad roads[] = {
      {"controller 7",
       [](RecordingHost& player, float volume) {
         player.sendMidi({{controller, 7, static_cast<unsigned char>(std::min(volume * 128.0f, 127.0f))}});
       }},
      {"automation",
       [](RecordingHost& player, float volume) { player.setParameter(volumeParameter, volume); }},
  };
  constexpr int32_t fadeSteps = 20;
  for (const VolumeRoad& road : roads) {
    holdKey();
    const float volume = host->getParameter(volumeParameter);
    const float heard = render(sampleRate);
    ASSERT_GT(heard, 0.01f) << road.what;
    for (int32_t step = fadeSteps; step >= 0; --step) {
      road.set(*host, volume * static_cast<float>(step) / fadeSteps);
      render(blockSize);
    }
    render(6 * sampleRate);
    ASSERT_EQ(render(sampleRate), 0.0f) << road.what << ": the note is not silent at Volume 0";
    for (int32_t step = 0; step <= fadeSteps; ++step) {
      road.set(*host, volume * static_cast<float>(step) / fadeSteps);
      render(blockSize);
    }
    EXPECT_GT(render(sampleRate), 0.5f * heard) << road.what << ": the note stays silent";
  }
}

// A note held at Volume 0 from its start is quiet, and the engine falls asleep five seconds after the
// note began. The Volume comes back shortly before that mark, and the sound it makes rises slowly past
// the level the silence detector hears: the change puts the sleep off as a new note does, however close
// to the mark it comes, and the note is heard: from the first control period after the change on, no
// stretch of it is left silent.
TEST_F(HeldNoteTest, AVolumeThatComesBackJustBeforeTheSleepMarkBringsAHeldNoteBack) {
  constexpr int32_t sleepMark = 5 * sampleRate;  // quiet frames from the note's start
  // The change reaches the sound at the next of the engine's 1,200 control ticks a second; the frames
  // before it are still silent, and so may be a few as the Volume rises from 0: two periods.
  constexpr int32_t quietStart = 2 * sampleRate / 1200;
  const int32_t offsetsMs[] = {0, 1, 2, 5, 10, 20, 40, 70, 100};
  holdKey();
  const float volume = host->getParameter(volumeParameter);
  const float heard = render(sampleRate);
  ASSERT_GT(heard, 0.01f);
  for (const int32_t offsetMs : offsetsMs) {
    holdKey(0.0f);
    render(sleepMark - offsetMs * sampleRate / 1000);
    host->setParameter(volumeParameter, volume);
    EXPECT_LE(renderLongestHole(4 * blockSize), quietStart)
        << offsetMs << " ms before the mark: a silent stretch";
    EXPECT_GT(render(sampleRate), 0.5f * heard) << offsetMs << " ms before the mark: the note stays silent";
  }
}

}  // namespace
