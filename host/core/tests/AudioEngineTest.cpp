#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <boost/signals2/connection.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "common/config/Configuration.h"
#include "common/logging/ILogDevice.h"
#include "common/logging/Logger.h"
#include "common/system/threading/ScopedLock.h"
#include "common/xml/XmlDocument.h"
#include "host/core/Engine.h"
#include "host/core/IDriverInfo.h"
#include "host/core/Logic.h"
#include "host/core/Plugin.h"
#include "host/core/Sync.h"
#include "host/core/audio/AudioEngine.h"
#include "host/core/events/PluginChannelsChanged.h"
#include "host/core/tests/TestAsioInstall.h"
#include "host/drivers/asio/AsioInterface.h"
#include "host/drivers/midi/IMidiDriver.h"
#include "host/drivers/tests/FakeMidiInput.h"
#include "host/hosting/ProcessLevelRegistry.h"
#include "host/hosting/TimeInfo.h"
#include "host/hosting/tests/HostAnswersLibrary.h"
#include "host/hosting/tests/TestPluginLibrary.h"
#include "tests/support/LogCapture.h"

namespace Ombix::Kelvane {
namespace {

using Common::Config::Configuration;

// The driver mutes the first blocks after every start.
constexpr long kMutedBlocks = 30;

// A real Logic with the test ASIO driver installed, a store in a real file and hosted test plug-ins.
class AudioEngineTest : public ::testing::Test {
 protected:
  AudioEngineTest()
      : path(Testing::makeTempFolder("audio_engine") + "\\Quillam.cfg"),
        config(std::make_unique<Configuration>(path)) {}

  ~AudioEngineTest() override {
    logic.reset();
    config.reset();
  }

  void MakeLogic() {
    logic = std::make_unique<Logic>(nullptr, config.get(), "Ombix Labs", "Quillam", 900);
    Settle();
  }

  // Runs the GUI thread's share until nothing waits any more.
  void Settle() {
    for (int i = 0; i < 5; ++i) logic->ProcessCommands();
  }

  IDriverInfo& Info() { return *logic->GetDriverInfo(); }
  AudioEngine& Audio() { return *logic->GetEngine()->GetAudioEngine(); }

  // Selects the test driver with the stereo output and the given inputs, hosts a plug-in and starts
  // the driver.
  IPlugin* StartWith(const std::string& pluginPath, const std::vector<int>& inputs = {0, 1}) {
    MakeLogic();
    Info().SelectAudioDriverByName("Test ASIO");
    Settle();
    Info().SetInputConfig("Stereo Input", inputs);
    Info().SetOutputConfig("Stereo Output", {0, 1});
    IPlugin* added = nullptr;
    logic->PluginAdded.connect([&added](IPlugin* plugin) { added = plugin; });
    logic->CreatePlugin(pluginPath);
    Settle();
    Info().StartDriver();
    return added;
  }

  // Blocks delivered on a thread of their own, as a driver's callback thread does.
  long RunBlocksOnDriverThread(long count, int* level = nullptr) {
    long run = 0;
    std::thread([&] {
      run = asio.RunBlocks(count);
      if (level) *level = processLevelRegistry.CurrentLevel();
    }).join();
    return run;
  }

  Testing::LogCapture log;
  Testing::TestAsioInstall asio;
  std::string path;
  std::unique_ptr<Configuration> config;
  std::unique_ptr<Logic> logic;
};

TEST_F(AudioEngineTest, StartUpListsTheSystemsAndTheAsioDrivers) {
  MakeLogic();
  EXPECT_EQ(Info().GetAudioSystems(), (std::vector<std::string>{"ASIO", "DirectSound"}));
  EXPECT_EQ(Info().GetAudioSystemName(), "ASIO");
  EXPECT_EQ(Info().GetAudioDrivers(), std::vector<std::string>{"Test ASIO"});
  EXPECT_EQ(Info().GetAudioDriverName(), "No Audio Driver");
  EXPECT_EQ(Audio().BlockSize(), 256);
  EXPECT_EQ(Audio().SampleRate(), 44100.0);

  Info().SelectAudioDriverByName("Test ASIO");
  Settle();
  EXPECT_EQ(Info().GetAudioDriverName(), "Test ASIO");
  EXPECT_EQ(Info().GetSampleRates(), (std::vector<double>{44100.0, 48000.0}));
  EXPECT_EQ(Info().GetInputNames().size(), 2u);
  EXPECT_EQ(log.Count("    88200.000000 => Not supported!\n"), 1);
  EXPECT_FALSE(logic->IsAudioRunning());
}

TEST_F(AudioEngineTest, BlocksRunThroughThePluginToTheDriverAndMoveTheTransport) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);  // no inputs: it writes 0.5 to both outputs
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  ASSERT_TRUE(logic->IsAudioRunning());
  const std::int64_t before = Audio().Transport().Position().samplePosition;

  int level = 0;
  const long blocks = kMutedBlocks + 10;
  ASSERT_EQ(RunBlocksOnDriverThread(blocks, &level), blocks);
  EXPECT_EQ(level, ProcessLevelRegistry::AudioThread);
  EXPECT_EQ(plugin.Lines("process 256").size(), static_cast<std::size_t>(blocks));
  EXPECT_EQ(Audio().Transport().Position().samplePosition - before, blocks * 256);
  // The time info describes the last block processed: its first sample.
  EXPECT_EQ(vstTimeInfo.samplePos, static_cast<double>(Audio().Transport().Position().samplePosition - 256));

  for (long channel = 0; channel < 2; ++channel) {
    const std::vector<long> samples = asio.Output(channel);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(blocks * 256));
    const long expected = samples.back();
    EXPECT_NEAR(expected, 1L << 30, 1 << 8);
    EXPECT_TRUE(std::all_of(samples.begin() + kMutedBlocks * 256, samples.end(),
                            [&](long s) { return s == expected; }));
  }
  EXPECT_GT(logic->GetCpuLoad(), 0.0f) << "the blocks took no time";
  Info().StopDriver();
  EXPECT_FALSE(logic->IsAudioRunning());
  EXPECT_EQ(logic->GetCpuLoad(), 0.0f);
}

TEST_F(AudioEngineTest, EveryBlockAsksTheTimeInfoForItsOwnFirstSampleAndTheBlockSizeItIsSent) {
  Testing::HostAnswersLibrary answers;
  ASSERT_NE(StartWith(answers.Path()), nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(3), 3);
  EXPECT_EQ(answers.Lines("process "), (std::vector<std::string>{"process 256 blockSize 256 samplePos 0",
                                                                 "process 256 blockSize 256 samplePos 256",
                                                                 "process 256 blockSize 256 samplePos 512"}));

  Info().ConfigureDriver(44100.0, 1024);
  Settle();
  Info().StartDriver();
  answers.Clear();
  ASSERT_EQ(RunBlocksOnDriverThread(2), 2);
  EXPECT_EQ(answers.Lines("process "),
            (std::vector<std::string>{"process 1024 blockSize 1024 samplePos 768",
                                      "process 1024 blockSize 1024 samplePos 1792"}));
}

TEST_F(AudioEngineTest, DriverInputsPassThroughAPluginThatReadsThem) {
  TestAsio::Config driver;
  driver.inputPattern[0] = 1 << 20;
  driver.inputPattern[1] = -(1 << 22);
  driver.inputPattern[2] = 3 << 24;
  driver.inputPattern[3] = 0;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(2, 2, 2, 16);  // copies its inputs to its outputs
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 3), kMutedBlocks + 3);
  const std::vector<long> left = asio.Output(0);
  ASSERT_EQ(left.size(), static_cast<std::size_t>((kMutedBlocks + 3) * 256));
  // The driver scales by 2^31 - 1 on the way out: a step of one may be lost.
  for (std::size_t i = kMutedBlocks * 256; i < left.size(); ++i)
    ASSERT_NEAR(left[i], driver.inputPattern[i % 4], 1) << i;
}

// While the driver is stopped a note played on the on-screen keyboard is dropped; a release waits for
// the first block of the next start, so that a note held when the audio stopped does not sound on.
TEST_F(AudioEngineTest, InjectedMidiReachesThePluginOnlyWhileTheDriverRunsButForItsReleases) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  plugin.Clear();
  record->InjectMidi(0x643C90, 0x003C80);
  record->InjectMidi(0x004090, 0);
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_EQ(plugin.Lines("events 3").size(), 1u);
  EXPECT_EQ(plugin.Lines("midi 90 60 100").size(), 1u);
  EXPECT_EQ(plugin.Lines("midi 80 60 0").size(), 1u);
  EXPECT_EQ(plugin.Lines("midi 90 64 0").size(), 1u);

  record->InjectMidi(0x643E90, 0);  // held across the stop
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  Info().StopDriver();
  Settle();
  plugin.Clear();
  record->InjectMidi(0x003E80, 0);
  record->InjectMidi(0x643C90, 0x007BB0);
  Info().StartDriver();
  Settle();
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_EQ(plugin.Lines("midi"), (std::vector<std::string>{"midi 80 62 0 delta 0 type 1 size 32 flags 1",
                                                            "midi b0 123 0 delta 0 type 1 size 32 flags 1"}))
      << "a note played while stopped is dropped, the releases are played at the start";
}

// A key of the on-screen keyboard pressed just before the audio stops waits in the plug-in's queue for
// a block that never comes: it does not sound when the audio starts again; the release of a key held
// across the stop does, and so does the latest of a setting.
TEST_F(AudioEngineTest, AKeyPressedJustBeforeTheAudioStopsDoesNotSoundWhenItStartsAgain) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  record->InjectMidi(0x643E90, 0);  // held across the stop
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  record->InjectMidi(0x643C90, 0x003E80);
  record->InjectMidi(0x0001B0, 0x7F01B0);
  Info().StopDriver();
  Settle();
  Info().StartDriver();
  Settle();
  plugin.Clear();
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_EQ(plugin.Lines("midi"), (std::vector<std::string>{"midi 80 62 0 delta 0 type 1 size 32 flags 1",
                                                            "midi b0 1 127 delta 0 type 1 size 32 flags 1"}));
}

// The settings the user interface gave the plug-in just before the audio stopped reach it at the start
// in the order in which they were given, also when the audio starts twice before a block: a knob turned
// before a program change does not win over the program, nor does a bank selected after it choose it,
// and a Reset All Controllers forgets nothing of what came before it.
TEST_F(AudioEngineTest, SettingsWaitingInThePluginsQueueAtAStartReachItInTheirOrder) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  for (const int starts : {1, 2}) {
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << starts;
    record->InjectMidi(0x4000E0, 0x0040B0);  // the wheel back at the centre, the pedal let up
    record->InjectMidi(0x0079B0, 0x400BB0);  // a reset, then the expression pedal
    record->InjectMidi(0x404AB0, 0x0003C0);  // a knob turned, then a program chosen
    record->InjectMidi(0x0100B0, 0x1001B0);  // a bank selected, the modulation moved
    record->InjectMidi(0x2002B0, 0x3001B0);  // another controller, then the modulation again
    for (int i = 0; i < starts; ++i) {
      Info().StopDriver();
      Settle();
      Info().StartDriver();
      Settle();
    }
    plugin.Clear();
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << starts;
    EXPECT_EQ(
        plugin.Lines("midi"),
        (std::vector<std::string>{
            "midi e0 0 64 delta 0 type 1 size 32 flags 1", "midi b0 64 0 delta 0 type 1 size 32 flags 1",
            "midi b0 121 0 delta 0 type 1 size 32 flags 1", "midi b0 11 64 delta 0 type 1 size 32 flags 1",
            "midi b0 74 64 delta 0 type 1 size 32 flags 1", "midi c0 3 0 delta 0 type 1 size 32 flags 1",
            "midi b0 0 1 delta 0 type 1 size 32 flags 1", "midi b0 2 32 delta 0 type 1 size 32 flags 1",
            "midi b0 1 48 delta 0 type 1 size 32 flags 1"}))
        << starts;
  }
}

TEST_F(AudioEngineTest, InjectedMidiCarriesItsTimeSinceTheBlockBegan) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  Sleep(3);
  record->InjectMidi(0x643C90, 0);
  plugin.Clear();
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  const std::vector<std::string> notes = plugin.Lines("midi 90 60 100");
  ASSERT_EQ(notes.size(), 1u);
  // At least 2 ms at 44.1 kHz: the offset reaches the plug-in as frames into the block.
  const int delta = std::stoi(notes[0].substr(notes[0].find("delta ") + 6));
  EXPECT_GE(delta, 88) << notes[0];
}

TEST_F(AudioEngineTest, TheLoadPeakStartsAnewAfterEveryReading) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  logic->GetCpuLoad();

  // A block that waits for the engine lock uses several times its own length (5.8 ms): the lock is
  // held for 100 ms once the block's thread runs, however late it is scheduled.
  Audio().Lock().Lock();
  std::promise<void> running;
  std::thread slow([&] {
    running.set_value();
    asio.RunBlocks(1);
  });
  running.get_future().wait();
  Sleep(100);
  Audio().Lock().Unlock();
  slow.join();
  const float slowPeak = logic->GetCpuLoad();
  EXPECT_GT(slowPeak, 1.0f);

  // The reading asked for a new peak: the next, quick block's load is the peak, though lower.
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  const float quick = logic->GetCpuLoad();
  EXPECT_LT(quick, slowPeak);
  EXPECT_GT(quick, 0.0f);
}

TEST_F(AudioEngineTest, BlocksDeferredToTheServiceThreadAreProcessedThere) {
  TestAsio::Config driver;
  driver.directProcess = 0;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  for (int i = 0; i < 2000 && plugin.Lines("process").empty(); ++i) {
    RunBlocksOnDriverThread(1);
    Sleep(1);
  }
  EXPECT_FALSE(plugin.Lines("process 256").empty());
}

TEST_F(AudioEngineTest, StoppingAndReconfiguringWhileTheDriverThreadIsInBlocksNeverDeadlocks) {
  TestAsio::Config driver;
  driver.timerThread = 1;
  driver.timerPeriodMs = 1;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(2, 2, 2, 16);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  for (int round = 0; round < 30; ++round) {
    Info().StartDriver();
    EXPECT_TRUE(logic->IsAudioRunning()) << "round " << round;
    record->InjectMidi(0x643C90, 0);
    Sleep(3);
    switch (round % 3) {
      case 0:
        Info().StopDriver();
        break;
      case 1:
        Info().ConfigureDriver(round % 2 ? 48000.0 : 44100.0, round % 2 ? 128 : 256);
        break;
      default:
        Info().SetOutputConfig("Stereo Output", {1, 0});
        break;
    }
    Settle();
  }
  // Still playing after the storm.
  Info().StartDriver();
  const long before = asio.BlockCount();
  for (int i = 0; i < 5000 && asio.BlockCount() < before + 5; ++i) Sleep(1);
  EXPECT_GE(asio.BlockCount(), before + 5);
  Info().StopDriver();
}

TEST_F(AudioEngineTest, NoDriverStopOverlapsADeferredBlock) {
  TestAsio::Config driver;
  driver.directProcess = 0;
  driver.timerThread = 1;
  driver.timerPeriodMs = 1;
  asio.Configure(driver);
  MakeLogic();
  Info().SelectAudioDriverByName("Test ASIO");
  Settle();
  Info().SetOutputConfig("Stereo Output", {0, 1});
  // Three roads stop the driver: another device, another channel set, and the engine's end.
  for (int road = 0; road < 3; ++road) {
    Info().StartDriver();
    ASSERT_TRUE(logic->IsAudioRunning()) << road;
    // A block on the engine's service thread, inside its end, when the stop comes.
    const long overlapsBefore = asio.StopsDuringBlock();
    asio.HoldBlocks(true);
    asio.AwaitHeldBlock();
    std::thread release([this] {
      Sleep(50);
      asio.HoldBlocks(false);
    });
    switch (road) {
      case 0:
        Info().SelectAudioDriver(-1);
        break;
      case 1:
        Info().SetOutputConfig("Stereo Output", {1, 0});
        break;
      default:
        logic.reset();
        break;
    }
    release.join();
    EXPECT_EQ(asio.StopsDuringBlock(), overlapsBefore) << "road " << road;
    if (road == 0) {
      Settle();
      Info().SelectAudioDriverByName("Test ASIO");
      Settle();
    }
  }
}

TEST_F(AudioEngineTest, AResetTheDeviceAsksForWhilePlayingRestartsItAndTheAudioGoesOn) {
  TestAsio::Config driver;
  driver.timerThread = 1;
  driver.timerPeriodMs = 1;
  driver.resetAfterBlocks = 5;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);  // writes 0.5 to both outputs
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  for (int i = 0; i < 5000 && asio.Calls().find("reset answered") == std::string::npos; ++i) Sleep(1);
  const std::string before = asio.Calls();
  ASSERT_NE(before.find("reset answered 1\n"), std::string::npos) << before;

  Settle();  // the GUI thread's share: stop, re-read the device, start again
  EXPECT_TRUE(logic->IsAudioRunning());
  const std::string after = asio.Calls().substr(before.find("reset answered"));
  for (const char* call :
       {"stop\n", "disposeBuffers\n", "getBufferSize\n", "createBuffers 4 256\n", "start\n"})
    EXPECT_NE(after.find(call), std::string::npos) << call << " in\n" << after;
  EXPECT_EQ(log.Count("<= AudioDriverResetRequested\n"), 1);

  // Past the blocks muted after the new start, the plug-in is heard again: in the last block waited
  // for, which was played before the stop (a block that the stop cuts short goes out silent).
  const long restarted = asio.BlockCount();
  const long heard = restarted + kMutedBlocks + 10;
  for (int i = 0; i < 5000 && asio.BlockCount() < heard; ++i) Sleep(1);
  Info().StopDriver();
  const std::vector<long> left = asio.Output(0);
  ASSERT_GE(left.size(), static_cast<std::size_t>(heard * 256));
  EXPECT_NEAR(left[static_cast<std::size_t>(heard * 256 - 1)], 1L << 30, 1 << 8);
}

// The driver's own settings window is shown with the driver stopped; a driver that played before
// plays again once the window has closed, one that was stopped stays stopped. DirectSound has no
// window of its own.
TEST_F(AudioEngineTest, TheDriversOwnPanelLeavesItPlayingOrStoppedAsItWas) {
  MakeLogic();
  for (const char* system : {"ASIO", "DirectSound"}) {
    Info().SelectAudioSystemByName(system);
    Settle();
    Info().SelectAudioDriver(0);
    Settle();
    ASSERT_NE(Info().GetAudioDriverName(), "No Audio Driver") << system << " (start the test services)";
    Info().SetOutputConfig("Stereo Output", {0, 1});
    Info().StartDriver();
    Settle();
    ASSERT_TRUE(logic->IsAudioRunning()) << system;

    log.Clear();
    Info().ShowAudioConfigPanel();
    Settle();
    EXPECT_TRUE(logic->IsAudioRunning()) << system << "\n" << log.Text();
    Info().StopDriver();
    Info().ShowAudioConfigPanel();
    Settle();
    EXPECT_FALSE(logic->IsAudioRunning()) << system << "\n" << log.Text();
  }
  // The test driver was stopped for its panel and started again after it, and then only stopped.
  const std::string calls = asio.Calls();
  const std::size_t panel = calls.find("controlPanel\n");
  ASSERT_NE(panel, std::string::npos) << calls;
  EXPECT_NE(calls.rfind("stop\n", panel), std::string::npos) << calls;
  const std::size_t restart = calls.find("start\n", panel);
  ASSERT_NE(restart, std::string::npos) << calls;
  const std::size_t secondPanel = calls.find("controlPanel\n", restart);
  ASSERT_NE(secondPanel, std::string::npos) << calls;
  EXPECT_EQ(calls.find("start\n", secondPanel), std::string::npos) << calls;
}

// What the driver's own settings window may do while it is open: ask for a reset, or set the device to
// another rate, which is news of the driver and brings back the rate stored for it. A driver that
// played before the window plays on afterwards at that rate, one that was stopped stays stopped.
TEST_F(AudioEngineTest, WhatTheDriversOwnPanelChangesLeavesItPlayingOrStoppedAsItWas) {
  TestAsio::Config reset;
  reset.resetFromControlPanel = 1;
  TestAsio::Config rate;
  rate.panelRate = 48000.0;
  const struct {
    const char* panel;
    TestAsio::Config driver;
  } cases[] = {{"asks for a reset", reset}, {"sets another rate", rate}};
  for (const auto& c : cases) {
    logic.reset();
    asio.Configure(c.driver);
    MakeLogic();
    Info().SelectAudioDriverByName("Test ASIO");
    Settle();
    Info().SetOutputConfig("Stereo Output", {0, 1});
    Info().ConfigureDriver(44100.0, 256);  // as the settings dialog's OK stores them
    Settle();
    for (const bool playing : {true, false}) {
      SCOPED_TRACE(std::string(c.panel) + (playing ? ", playing" : ", stopped"));
      if (playing) Info().StartDriver();
      Settle();
      ASSERT_EQ(playing, logic->IsAudioRunning());
      log.Clear();
      Info().ShowAudioConfigPanel();
      Settle();
      EXPECT_EQ(playing, logic->IsAudioRunning()) << log.Text();
      EXPECT_EQ(playing ? 1 : 0, RunBlocksOnDriverThread(1));
      EXPECT_EQ(44100.0, Audio().SampleRate());
      EXPECT_EQ(44100.0, Info().GetSampleRate());
      Info().StopDriver();
    }
    if (c.driver.resetFromControlPanel != 0) {
      EXPECT_NE(asio.Calls().find("reset answered"), std::string::npos) << asio.Calls();
    }
  }
}

TEST_F(AudioEngineTest, TheSameChannelSetsAppliedAgainKeepTheDriverPlaying) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  ASSERT_TRUE(logic->IsAudioRunning());
  // News of the driver (a size it reports when it starts, a reset): the model applies its sets again.
  Audio().OnDriverCapsChanged();
  Settle();
  Info().SetOutputConfig("Stereo Output", {0, 1});
  EXPECT_TRUE(logic->IsAudioRunning());
  Info().SetOutputConfig("Stereo Output", {1, 0});
  EXPECT_FALSE(logic->IsAudioRunning());
}

// A settings file as a user may leave it after editing it by hand: one driver of one system with its
// two stored channel sets.
void WriteSettings(const std::string& path, const std::string& system, const std::string& driver,
                   const std::string& inputs, const std::string& outputs) {
  std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      << "<Configuration>\n"
                      << "  <Drivers AudioDriver=\"" << driver << "\" AudioSystem=\"" << system << "\">\n"
                      << "    <DriverInfo>\n"
                      << "      <AudioSystem Name=\"" << system << "\">\n"
                      << "        <Driver Name=\"" << driver << "\">\n"
                      << "          <Input><Config Channels=\"" << inputs
                      << "\" Name=\"Stereo Input\"/></Input>\n"
                      << "          <Output><Config Channels=\"" << outputs
                      << "\" Name=\"Stereo Output\"/></Output>\n"
                      << "        </Driver>\n"
                      << "      </AudioSystem>\n"
                      << "    </DriverInfo>\n"
                      << "  </Drivers>\n"
                      << "</Configuration>\n";
}

// The channels the last start activated, as the log lists them (the indented lines after the heading).
std::string ActivatedChannels(const std::string& log) {
  const std::string heading = "Activating channels:\n";
  const std::size_t at = log.rfind(heading);
  if (at == std::string::npos) return "no start";
  std::string list;
  for (std::size_t line = at + heading.size(); line < log.size() && log[line] == ' ';) {
    const std::size_t end = std::min(log.find('\n', line), log.size() - 1);
    list += log.substr(line, end + 1 - line);
    line = end + 1;
  }
  return list;
}

struct StoredChannelsCase {
  const char* inputs;   // the stored "Stereo Input"
  const char* outputs;  // the stored "Stereo Output"
  int dropped;          // channels the log says are dropped
  const char* activated;
  std::vector<int> sounding;  // the outputs that carry the plug-in's sound
};

// A stored channel the device lacks, or a field that is no channel number, is left out in its place.
TEST_F(AudioEngineTest, StoredChannelsTheDeviceLacksAreDroppedWithAWordAndTheLogNamesWhatPlays) {
  // The test device has two inputs and two outputs.
  const StoredChannelsCase cases[] = {
      {"", "7; 9", 2, "  Inputs:\n  Outputs:\n    Output 1\n    Output 2\n", {0, 1}},
      {"4; 1", "5; 1", 2, "  Inputs:\n    Input 2\n  Outputs:\n    Output 2\n", {1}},
      {"7; 9", "1; 1", 3, "  Inputs:\n  Outputs:\n    Output 2\n", {1}},
      {"-1; 0", "-1; 1", 0, "  Inputs:\n    Input 1\n  Outputs:\n    Output 2\n", {1}},
      {"x; 1", " ; 1", 2, "  Inputs:\n    Input 2\n  Outputs:\n    Output 2\n", {1}},
      {"", "0; 99999999999", 1, "  Inputs:\n  Outputs:\n    Output 1\n", {0}},
      {"", "0, 1", 1, "  Inputs:\n  Outputs:\n    Output 1\n    Output 2\n", {0, 1}},
      {"1;", "1;", 2, "  Inputs:\n    Input 2\n  Outputs:\n    Output 2\n", {1}},
  };
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);  // no inputs: it writes 0.5 to both outputs
  for (const StoredChannelsCase& c : cases) {
    const std::string stored = std::string(c.inputs) + " / " + c.outputs;
    logic.reset();
    asio.Configure(TestAsio::Config());
    WriteSettings(path, "ASIO", "Test ASIO", c.inputs, c.outputs);
    config = std::make_unique<Configuration>(path);
    log.Clear();
    MakeLogic();
    ASSERT_EQ(Info().GetAudioDriverName(), "Test ASIO") << stored;
    logic->CreatePlugin(plugin.Path());
    Settle();
    Info().StartDriver();
    Settle();

    EXPECT_EQ(log.Count(" dropped: "), c.dropped) << stored << "\n" << log.Text();
    EXPECT_EQ(ActivatedChannels(log.Text()), c.activated) << stored;
    ASSERT_TRUE(logic->IsAudioRunning()) << stored;
    ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 2), kMutedBlocks + 2) << stored;
    for (long channel = 0; channel < 2; ++channel) {
      const std::vector<long> samples = asio.Output(channel);
      const bool sounds = std::count(c.sounding.begin(), c.sounding.end(), channel) > 0;
      EXPECT_EQ(!samples.empty() && std::fabs(samples.back() - 0.5 * 2147483647.0) < 2.0, sounds)
          << stored << ", output " << channel;
    }
    // What is stored stays the user's choice.
    Info().StopDriver();
    logic.reset();
    ASSERT_TRUE(config->Save());
    config = std::make_unique<Configuration>(path);
    const std::string driver = "Drivers/DriverInfo/AudioSystem<0>/Driver<0>/";
    EXPECT_EQ(config->GetString(driver + "Input/Config<0>/Channels", "?"), c.inputs) << stored;
    EXPECT_EQ(config->GetString(driver + "Output/Config<0>/Channels", "?"), c.outputs) << stored;
  }
}

struct DeviceDay {
  long outputs;           // the outputs the device has that day
  long getChannelsFails;  // it reports no channels at all
  std::vector<int> sounding;
};

// A set chosen for an interface with eight outputs, on days it is not plugged in (the host then plays
// on the two outputs of another device of that name) or reports no channels, and on days it is.
TEST_F(AudioEngineTest, StoredSetsOutliveDaysOnDevicesThatLackTheirChannels) {
  const DeviceDay days[] = {
      {2, 0, {0, 1}}, {8, 1, {}}, {2, 0, {0, 1}}, {8, 0, {6, 7}}, {2, 0, {0, 1}}, {8, 0, {6, 7}},
  };
  WriteSettings(path, "ASIO", "Test ASIO", "", "6; 7");
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);  // no inputs: it writes 0.5 to both outputs
  int dayNumber = 0;
  for (const DeviceDay& day : days) {
    SCOPED_TRACE("day " + std::to_string(++dayNumber));
    TestAsio::Config device;
    device.outputs = day.outputs;
    device.getChannelsFails = day.getChannelsFails;
    asio.Configure(device);
    config = std::make_unique<Configuration>(path);
    MakeLogic();
    ASSERT_EQ(Info().GetAudioDriverName(), "Test ASIO");
    logic->CreatePlugin(plugin.Path());
    Settle();
    Info().StartDriver();
    Settle();
    // News of the driver (a reset): the model applies the stored sets again.
    Audio().OnDriverCapsChanged();
    Settle();
    ASSERT_EQ(logic->IsAudioRunning(), !day.sounding.empty());
    if (logic->IsAudioRunning()) {
      ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 2), kMutedBlocks + 2);
      for (long channel = 0; channel < day.outputs; ++channel) {
        const std::vector<long> samples = asio.Output(channel);
        const bool sounds = std::count(day.sounding.begin(), day.sounding.end(), channel) > 0;
        EXPECT_EQ(!samples.empty() && std::fabs(samples.back() - 0.5 * 2147483647.0) < 2.0, sounds)
            << "output " << channel;
      }
    }
    Info().StopDriver();
    logic.reset();
    ASSERT_TRUE(config->Save());
    EXPECT_EQ(config->GetString("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Output/Config<0>/Channels", "?"),
              "6; 7");
  }
}

// The same on DirectSound, which names every output but the first "Right Speaker".
TEST_F(AudioEngineTest, StoredChannelsADirectSoundDeviceLacksGiveWayToItsSpeakers) {
  WriteSettings(path, "DirectSound", "Primary Sound Driver", "", "7; 9");
  config = std::make_unique<Configuration>(path);
  MakeLogic();
  if (Info().GetAudioDriverName() != "Primary Sound Driver")
    GTEST_SKIP() << "no DirectSound device (start the test services)";
  Info().StartDriver();
  Settle();
  EXPECT_TRUE(logic->IsAudioRunning());
  Info().StopDriver();
  Settle();
  const char* const said[] = {
      "Output channel 7 of \"Stereo Output\" dropped: the device's outputs are 0 to 1\n",
      "Output channel 9 of \"Stereo Output\" dropped: the device's outputs are 0 to 1\n",
      "No output channel of \"Stereo Output\" is left: it takes the device's first outputs, 0; 1\n",
  };
  // Said each time the model hands the engine its two sets (at every driver change), as the stored set
  // stays as it was.
  const int handed = log.Count("=> SetIOConfiguration\n") / 2;
  EXPECT_GE(handed, 1);
  for (const char* line : said) EXPECT_EQ(log.Count(line), handed) << line << log.Text();
  EXPECT_EQ(config->GetString("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Output/Config<0>/Channels", "?"),
            "7; 9");
  EXPECT_EQ(ActivatedChannels(log.Text()), "  Inputs:\n  Outputs:\n    Left Speaker\n    Right Speaker\n");
}

TEST_F(AudioEngineTest, ADriverReportingNoUsableRateOrSizeChangesNothing) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  plugin.Clear();
  for (const double rate : {0.0, -44100.0, std::nan(""), HUGE_VAL})
    std::thread([&] { asio.ReportRate(rate); }).join();
  Audio().OnBufferSizeChanged(0);
  Audio().OnBufferSizeChanged(-256);
  Settle();
  EXPECT_EQ(Audio().SampleRate(), 44100.0);
  EXPECT_EQ(Audio().BlockSize(), 256);
  EXPECT_EQ(Audio().Transport().Position().sampleRate, 44100.0);
  EXPECT_TRUE(plugin.Lines("disp 10 ").empty()) << "the plug-in heard of no rate";
  EXPECT_TRUE(plugin.Lines("disp 11 ").empty()) << "the plug-in heard of no size";
  EXPECT_EQ(Info().GetSampleRate(), 44100.0);
}

TEST_F(AudioEngineTest, APluginWithMoreOutputsThanTheHostCarriesIsRefusedAndBlocksGoOn) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 100, 2, 16);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->IsActive());
  EXPECT_EQ(log.Count("Plugin has more than 64 inputs or outputs\n"), 1);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 2), kMutedBlocks + 2);
  EXPECT_TRUE(plugin.Lines("process").empty());
  EXPECT_EQ(asio.Output(0).back(), 0);
}

// The ways the io-change plug-in changes its record while it plays (its programs).
struct RecordChangeCase {
  int program;
  const char* change;
  bool channels;  // its channel counts change (else its latency alone)
  bool inBlock;   // said in a block, on the audio thread (else at once, on the GUI thread)
};

TEST_F(AudioEngineTest, APluginThatChangesItsChannelsOrLatencyWhilePlayingPlaysOn) {
  const RecordChangeCase cases[] = {
      {1, "two outputs to four, said on the GUI thread", true, false},
      {2, "two outputs to four, said in a block", true, true},
      {3, "latency, said on the GUI thread", false, false},
      {4, "latency, said in a block", false, true},
  };
  for (const RecordChangeCase& c : cases) {
    logic.reset();
    asio.Configure(TestAsio::Config());
    log.Clear();
    IPlugin* record = StartWith(Testing::PluginPath("io_change_plugin"));
    ASSERT_NE(record, nullptr) << c.change;
    ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 1), kMutedBlocks + 1) << c.change;
    record->SetPatch(c.program);
    Settle();
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << c.change;  // a change said in a block is said here
    // The block itself only notes it: the host follows on the GUI thread's next turn, here an idle tick
    // (a change said on the GUI thread may have been followed while it settled).
    if (c.inBlock) {
      EXPECT_EQ(log.Count("Plugin changed its channels"), 0) << c.change;
    }
    record->IdleWindow();
    Settle();
    ASSERT_EQ(RunBlocksOnDriverThread(2), 2) << c.change;

    EXPECT_EQ(log.Count("Plugin changed its channels: 0 inputs, 4 outputs\n"), c.channels ? 1 : 0)
        << c.change;
    for (long channel = 0; channel < 2; ++channel) {
      const std::vector<long> samples = asio.Output(channel);
      ASSERT_EQ(samples.size(), static_cast<std::size_t>((kMutedBlocks + 4) * 256)) << c.change;
      // Blocks between a change of channels and the host's idle may be silent; a change of latency
      // alone leaves no block out.
      const std::size_t heard = c.channels ? samples.size() - 2 * 256 : kMutedBlocks * 256;
      EXPECT_TRUE(std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(heard), samples.end(),
                              [](long s) { return std::labs(s - (1L << 30)) < (1 << 8); }))
          << c.change << ", output " << channel;
    }
  }
}

// The level a block of the io change plug-in reaches the driver with: 0.5, or 0.75 with a note.
constexpr long kPlayedLevel = 1L << 30;
constexpr long kNoteLevel = 3L << 29;

bool LastBlockIs(const std::vector<long>& samples, long level) {
  return samples.size() >= 256 && std::all_of(samples.end() - 256, samples.end(),
                                              [level](long s) { return std::labs(s - level) < (1 << 8); });
}

TEST_F(AudioEngineTest, APluginThatChangesItsChannelsInABlockPlaysTheNextNotesWithoutWaitingForAnIdleTick) {
  IPlugin* record = StartWith(Testing::PluginPath("io_change_plugin"));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 1), kMutedBlocks + 1);
  record->SetPatch(2);  // four outputs from its next block on
  Settle();
  // The main frame turns each wake-up into a toolkit event, on whose turn the GUI thread (here the
  // test's) processes what waits. No idle tick comes: the pointer rests.
  std::atomic<int> wakeUps{0};
  const boost::signals2::scoped_connection counting = logic->CommandsPending.connect([&] { ++wakeUps; });
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  record->InjectMidi(0x643C90, 0);  // a note played right after the change
  for (int i = 0; i < 10000 && wakeUps == 0; ++i) Sleep(1);
  ASSERT_GT(wakeUps, 0) << "the change said in a block never woke the GUI thread";
  logic->ProcessCommands();
  EXPECT_EQ(log.Count("Plugin changed its channels: 0 inputs, 4 outputs\n"), 1);

  ASSERT_EQ(RunBlocksOnDriverThread(2), 2);
  for (long channel = 0; channel < 2; ++channel) {
    std::vector<long> samples = asio.Output(channel);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>((kMutedBlocks + 4) * 256));
    EXPECT_TRUE(LastBlockIs(samples, kPlayedLevel)) << "output " << channel << " after the note";
    samples.resize(samples.size() - 256);
    EXPECT_TRUE(LastBlockIs(samples, kNoteLevel)) << "output " << channel << ": the note was not played";
  }
}

// Notes, for each line logged that holds a text, whether another thread could take a lock meanwhile.
class LockWitness : public Common::Logging::ILogDevice {
 public:
  LockWitness(Common::System::Threading::CriticalSection& lock, std::string text)
      : lock_(lock), text_(std::move(text)) {
    Common::Logging::theLogger.AddDevice(this, Common::Logging::Logger::AllLevels);
  }
  ~LockWitness() override { Common::Logging::theLogger.RemoveDevice(this); }

  void Write(int, const std::string& line) override {
    if (line.find(text_) == std::string::npos) return;
    const bool free = std::async(std::launch::async, [this] {
                        if (!lock_.TryLock()) return false;
                        lock_.Unlock();
                        return true;
                      }).get();
    ++(free ? linesWithTheLockFree : linesWithTheLockHeld);
  }

  std::atomic<int> linesWithTheLockFree{0};
  std::atomic<int> linesWithTheLockHeld{0};

 private:
  Common::System::Threading::CriticalSection& lock_;
  const std::string text_;
};

// Whether the plug-in's idle waits for the audio lock: another thread holds the lock, as a long block
// does, until the idle has returned (or for five seconds, should the idle wait for it).
bool IdleWaitsForTheAudioLock(AudioEngine& audio, IPlugin& record) {
  std::atomic<bool> held{false};
  std::atomic<bool> idleReturned{false};
  std::atomic<bool> letGo{false};
  std::thread block([&] {
    const Common::System::Threading::ScopedLock hold(audio.Lock());
    held = true;
    for (int i = 0; i < 5000 && !idleReturned; ++i) Sleep(1);
    letGo = true;
  });
  while (!held) Sleep(1);
  record.IdleWindow();
  const bool waited = letGo;
  idleReturned = true;
  block.join();
  return waited;
}

TEST_F(AudioEngineTest, TheIdleTakesTheAudioLockOnlyToRelinkAPluginThatChangedItsChannels) {
  IPlugin* record = StartWith(Testing::PluginPath("io_change_plugin"));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 1), kMutedBlocks + 1);

  EXPECT_FALSE(IdleWaitsForTheAudioLock(Audio(), *record))
      << "the idle waited for the audio lock with no change of channels said";

  // A change said: the relink takes the lock, and its line is logged after it.
  LockWitness witness(Audio().Lock(), "Plugin changed its channels");
  record->SetPatch(1);
  record->IdleWindow();
  Settle();
  EXPECT_EQ(witness.linesWithTheLockFree, 1);
  EXPECT_EQ(witness.linesWithTheLockHeld, 0);
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_TRUE(LastBlockIs(asio.Output(0), kPlayedLevel));
}

// Some plug-ins say in every block that their latency changed. The host has nothing to follow: the GUI
// thread is neither woken for it nor kept waiting for the audio lock by it, and the plug-in plays on.
TEST_F(AudioEngineTest, APluginThatSaysInEveryBlockThatItsLatencyChangedCostsTheGuiThreadNothing) {
  IPlugin* record = StartWith(Testing::PluginPath("io_change_plugin"));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 1), kMutedBlocks + 1);
  record->SetPatch(5);  // its latency changes, and it says so, in every block from now on
  Settle();
  std::atomic<int> wakeUps{0};
  const boost::signals2::scoped_connection counting = logic->CommandsPending.connect([&] { ++wakeUps; });

  ASSERT_EQ(RunBlocksOnDriverThread(20), 20);
  EXPECT_FALSE(IdleWaitsForTheAudioLock(Audio(), *record))
      << "the idle waited for the audio lock for a change of latency alone";
  EXPECT_EQ(wakeUps, 0) << "the GUI thread was woken for a change of latency alone";
  Settle();
  EXPECT_EQ(log.Count("Plugin changed its channels"), 0);
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_TRUE(LastBlockIs(asio.Output(0), kPlayedLevel));
  EXPECT_TRUE(LastBlockIs(asio.Output(1), kPlayedLevel));
}

TEST_F(AudioEngineTest, WhatAPluginIsGivenAsSilenceIsSilenceInEveryBlockThoughItWritesIntoIt) {
  TestAsio::Config driver;
  for (long& sample : driver.inputPattern) sample = 1 << 28;
  asio.Configure(driver);
  // Driver input 0 feeds the plug-in's first input; its second reads silence. It passes both on and
  // then writes 0.3 into them.
  ASSERT_NE(StartWith(Testing::PluginPath("input_scratch_plugin"), {0}), nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 3), kMutedBlocks + 3);
  const std::vector<long> passed = asio.Output(0);
  const std::vector<long> silent = asio.Output(1);
  ASSERT_EQ(passed.size(), static_cast<std::size_t>((kMutedBlocks + 3) * 256));
  ASSERT_EQ(silent.size(), passed.size());
  EXPECT_NEAR(passed.back(), 1L << 28, 1) << "the plug-in passes its input on";
  for (std::size_t i = 0; i < silent.size(); ++i) ASSERT_EQ(silent[i], 0) << "sample " << i;
}

TEST_F(AudioEngineTest, APluginWithOneOutputIsHeardOnBothSpeakers) {
  ASSERT_NE(StartWith(Testing::PluginPath("mono_plugin")), nullptr);
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 2), kMutedBlocks + 2);
  for (long channel = 0; channel < 2; ++channel) {
    const std::vector<long> samples = asio.Output(channel);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>((kMutedBlocks + 2) * 256));
    EXPECT_TRUE(std::all_of(samples.begin() + kMutedBlocks * 256, samples.end(),
                            [](long s) { return std::labs(s - (1L << 30)) < (1 << 8); }))
        << "output " << channel;
  }
}

TEST_F(AudioEngineTest, StoredDriverRateAndSizeComeBackAtTheNextStart) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  Info().ConfigureDriver(48000.0, 512);
  Settle();
  EXPECT_EQ(Audio().SampleRate(), 48000.0);
  EXPECT_EQ(Audio().BlockSize(), 512);
  EXPECT_EQ(Info().GetBufferSize(), 512);
  EXPECT_EQ(Audio().Transport().Position().sampleRate, 48000.0);
  EXPECT_FALSE(plugin.Lines("disp 11 0 512").empty()) << "the plug-in heard of the new block size";
  ASSERT_TRUE(config->GetDocument()->Save(path));

  logic.reset();
  config = std::make_unique<Configuration>(path);
  MakeLogic();
  EXPECT_EQ(Info().GetAudioDriverName(), "Test ASIO");
  EXPECT_EQ(Info().GetBufferSize(), 512);
  EXPECT_EQ(Info().GetSampleRate(), 48000.0);
  EXPECT_EQ(Audio().BlockSize(), 512);
  std::vector<int> outputs;
  Info().LoadOutputConfig("Stereo Output", outputs);
  EXPECT_EQ(outputs, (std::vector<int>{0, 1}));
}

TEST_F(AudioEngineTest, WithoutADriverObjectDriverRequestsOnlyLog) {
  MakeLogic();
  int lists = 0;
  Info().DriverListChanged.connect([&] { ++lists; });
  Audio().SetAudioSystem(7);  // no such system: no driver is made
  Settle();
  EXPECT_EQ(Audio().Driver(), nullptr);
  EXPECT_EQ(lists, 1);
  EXPECT_TRUE(Info().GetAudioDrivers().empty());

  log.Clear();
  Info().StopDriver();
  Info().ShowAudioConfigPanel();
  Info().StartDriver();
  Info().SetOutputConfig("Stereo Output", {0, 1});
  Audio().AddIOConfig(true, "Stereo Input", {0});
  EXPECT_EQ(log.Count("=> StopDriver\n"), 1);
  EXPECT_EQ(log.Count("=> ShowAudioConfigPanel\n"), 1);
  EXPECT_EQ(log.Count("No audio driver loaded!\n"), 1);
  EXPECT_EQ(log.Count("No audio driver loaded.\n"), 1);
  EXPECT_FALSE(logic->IsAudioRunning());
  EXPECT_EQ(logic->GetCpuLoad(), 0.0f);
}

TEST_F(AudioEngineTest, SelectingTheCurrentSystemChangesNothing) {
  MakeLogic();
  int lists = 0;
  Info().DriverListChanged.connect([&] { ++lists; });
  Info().SelectAudioSystem(0);
  Settle();
  EXPECT_EQ(lists, 0);
  EXPECT_NE(Audio().Driver(), nullptr);
}

TEST_F(AudioEngineTest, RateAndSizeNewsReachTheSignalsOnlyWhenTheyChange) {
  MakeLogic();
  Info().SelectAudioDriverByName("Test ASIO");
  Settle();
  std::vector<double> rates;
  std::vector<int> sizes;
  Audio().SampleRateChanged.connect([&](double rate) { rates.push_back(rate); });
  Audio().BlockSizeChanged.connect([&](int frames) { sizes.push_back(frames); });
  int driverChanged = 0;
  Info().DriverChanged.connect([&] { ++driverChanged; });

  Audio().OnSampleRateChanged(Audio().SampleRate());
  Audio().OnBufferSizeChanged(Audio().BlockSize());
  Settle();
  EXPECT_TRUE(rates.empty());
  EXPECT_TRUE(sizes.empty());
  EXPECT_EQ(driverChanged, 0);

  Audio().OnSampleRateChanged(48000.0);
  Audio().OnBufferSizeChanged(128);
  Settle();
  EXPECT_EQ(rates, std::vector<double>{48000.0});
  EXPECT_EQ(sizes, std::vector<int>{128});
  EXPECT_EQ(Audio().Transport().Position().sampleRate, 48000.0);
  EXPECT_GE(driverChanged, 2);
}

TEST_F(AudioEngineTest, EveryStartRegistersTheThreadOfItsFirstBlock) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  for (int start = 0; start < 3; ++start) {
    int level = 0;
    ASSERT_EQ(RunBlocksOnDriverThread(2, &level), 2);
    EXPECT_EQ(level, ProcessLevelRegistry::AudioThread) << "start " << start;
    Info().StopDriver();
    Info().StartDriver();
  }
}

TEST_F(AudioEngineTest, DeletingTheLogicWhileTheDriverPlaysEndsCleanly) {
  TestAsio::Config driver;
  driver.timerThread = 1;
  driver.timerPeriodMs = 1;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(2, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  for (int i = 0; i < 2000 && asio.BlockCount() < 20; ++i) Sleep(1);
  EXPECT_GE(asio.BlockCount(), 1);
  logic.reset();
  EXPECT_EQ(plugin.Instances(), 0);
  const long blocks = asio.BlockCount();
  Sleep(20);
  EXPECT_EQ(asio.BlockCount(), blocks) << "the driver stopped";
}

TEST_F(AudioEngineTest, SilencingFadesTheOutputOutStopsTheDriverAndTheNextStartPlaysAtFullLevel) {
  TestAsio::Config driver;
  driver.timerThread = 1;
  driver.timerPeriodMs = 1;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);  // writes 0.5
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  for (int i = 0; i < 4000 && asio.BlockCount() < kMutedBlocks + 5; ++i) Sleep(1);
  plugin.Clear();

  logic->SilenceAudio();
  EXPECT_FALSE(logic->IsAudioRunning());
  // Every channel's notes are switched off.
  EXPECT_EQ(plugin.Lines("midi b0 123 0").size(), 1u);
  EXPECT_EQ(plugin.Lines("midi bf 123 0").size(), 1u);
  EXPECT_EQ(plugin.Lines("midi b7 120 0").size(), 1u);
  const std::vector<long> faded = asio.Output(0);
  // The fade lasts 20 ms (882 frames), then at least two blocks go out silent.
  const auto lastFull =
      std::find_if(faded.rbegin(), faded.rend(), [](long s) { return s >= (1L << 30) - 1; });
  ASSERT_NE(lastFull, faded.rend());
  const std::size_t tail = static_cast<std::size_t>(lastFull - faded.rbegin());
  EXPECT_GE(tail, 882u + 2u * 256u);
  EXPECT_TRUE(std::all_of(faded.end() - 512, faded.end(), [](long s) { return s == 0; }));
  EXPECT_GT(faded[faded.size() - tail + 441], (1L << 29) - (1L << 24)) << "halfway through the fade";
  EXPECT_LT(faded[faded.size() - tail + 441], (1L << 29) + (1L << 24)) << "halfway through the fade";

  // Started again, the output plays at full level once the driver's muted blocks are over.
  Info().StartDriver();
  ASSERT_TRUE(logic->IsAudioRunning());
  const std::size_t before = asio.Output(0).size();
  for (int i = 0; i < 4000 && asio.Output(0).size() < before + (kMutedBlocks + 5) * 256; ++i) Sleep(1);
  EXPECT_NEAR(asio.Output(0).back(), 1L << 30, 1 << 8);
}

// A device with long blocks, as ASIO allows (32768 frames, delivered in real time, 0.74 s each):
// silencing waits for the block that fades and the two silent ones after it, however long they
// take, before the driver stops.
TEST_F(AudioEngineTest, SilencingWaitsForTheSilentBlocksOfLongBlocks) {
  TestAsio::Config driver;
  driver.timerThread = 1;
  driver.maximumSize = 32768;
  driver.preferredSize = 32768;
  driver.timerPeriodMs = 743;
  asio.Configure(driver);
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  ASSERT_EQ(Audio().BlockSize(), 32768);
  for (int i = 0; i < 4000 && asio.BlockCount() < 1; ++i) Sleep(1);
  const long before = asio.BlockCount();
  logic->SilenceAudio();
  EXPECT_FALSE(logic->IsAudioRunning());
  EXPECT_GE(asio.BlockCount() - before, 3) << "the block that fades and two silent ones";
}

TEST_F(AudioEngineTest, TheInstrumentPlaysANote) {
  const std::string instrument = Testing::PluginPath("zintara3");
  if (GetFileAttributesA(instrument.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "zintara3.dll is not built";
  IPlugin* record = StartWith(instrument);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsActive());
  EXPECT_FALSE(record->GetPatches().empty());
  record->InjectMidi(0x7F3C90, 0);
  ASSERT_EQ(RunBlocksOnDriverThread(200), 200);
  const std::vector<long> left = asio.Output(0);
  ASSERT_FALSE(left.empty());
  const long peak =
      *std::max_element(left.begin(), left.end(), [](long a, long b) { return std::labs(a) < std::labs(b); });
  EXPECT_GT(std::labs(peak), 1L << 20) << "the note is heard";
  const int id = record->GetId();
  record->Dispose();
  Settle();
  EXPECT_EQ(logic->GetPlugin(id), nullptr);
}

// A MIDI keyboard on the one MIDI input of the system (WinMM has none here), for the engines made
// while it lives.
class MidiKeyboard {
 public:
  MidiKeyboard() {
    input_.devices.push_back({"Keys"});
    UseMidiInput(&input_);
  }
  ~MidiKeyboard() { UseMidiInput(nullptr); }
  MidiKeyboard(const MidiKeyboard&) = delete;
  MidiKeyboard& operator=(const MidiKeyboard&) = delete;

  // A short message from the keyboard, given to the MIDI driver on the calling thread as WinMM does.
  void Play(DWORD message) { input_.Send(0, message); }

 private:
  Testing::FakeMidiInput input_;
};

class AudioEngineMidiTest : public AudioEngineTest {
 protected:
  // The engine's MIDI driver goes before the keyboard it listens to.
  ~AudioEngineMidiTest() override { logic.reset(); }

  MidiKeyboard keyboard;
};

// The loudest of the last count samples.
long PeakOfLast(const std::vector<long>& samples, std::size_t count) {
  long peak = 0;
  for (std::size_t i = samples.size() - std::min(count, samples.size()); i < samples.size(); ++i)
    peak = std::max(peak, std::labs(samples[i]));
  return peak;
}

// The inputs stay open while the audio is stopped. What they receive meanwhile is not played late
// when the audio starts again, but for what ends sound (a note held before the stop is released) and
// the settings it leaves (the latest pressure and modulation), each in its place.
TEST_F(AudioEngineMidiTest,
       WhatTheInputsReceiveWhileTheAudioIsStoppedComesToItsReleasesAndSettingsAtTheStart) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  const auto playWhileNoBlockRuns = [this] {
    keyboard.Play(0x003C80);  // the held note's release
    keyboard.Play(0x643E90);  // a note with aftertouch, played and released while stopped
    for (int i = 0; i < 300; ++i) keyboard.Play(0x0000D0 | (i % 128) << 8);
    keyboard.Play(0x003E80);
    keyboard.Play(0x4001B0);
  };
  // Each way stops the audio, lets the keyboard play while it is stopped and starts it again.
  const auto stopAndStart = [&](const std::function<void()>& stop) {
    stop();
    Settle();
    EXPECT_FALSE(logic->IsAudioRunning());
    playWhileNoBlockRuns();
    Info().StartDriver();
  };
  const struct {
    const char* stop;
    std::function<void()> stopPlayAndStart;
  } stops[] = {
      {"Audio inactive", [&] { stopAndStart([this] { Info().StopDriver(); }); }},
      {"the audio settings", [&] { stopAndStart([this] { Info().ConfigureDriver(48000.0, 512); }); }},
      // The driver is stopped while its own window shows and plays again once the window is closed.
      {"the driver's own settings",
       [&] {
         asio.WhilePanelShows(playWhileNoBlockRuns);
         Info().ShowAudioConfigPanel();
         asio.WhilePanelShows(nullptr);
       }},
      // The device delivers no block from its request on; the host restarts it on the GUI thread.
      {"a reset the device asks for",
       [&] {
         EXPECT_EQ(TestAsio::Controls().sendMessage(AsioMessageSelector::ResetRequest, 0), 1);
         playWhileNoBlockRuns();
       }},
      // A rate other than the stored one: the host stops the device to set the stored rate again.
      {"a rate the device reports",
       [&] {
         asio.ReportRate(44100.0);
         playWhileNoBlockRuns();
       }},
  };
  for (const auto& stop : stops) {
    keyboard.Play(0x643C90);
    plugin.Clear();
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << stop.stop;
    EXPECT_EQ(plugin.Lines("midi 90 60 100").size(), 1u) << stop.stop;

    log.Clear();
    stop.stopPlayAndStart();
    Settle();
    ASSERT_TRUE(logic->IsAudioRunning()) << stop.stop;
    EXPECT_EQ(log.Count("Starting Audio\n"), 1) << stop.stop << ": the audio was not started again";
    plugin.Clear();
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << stop.stop;
    EXPECT_EQ(plugin.Lines("midi"), (std::vector<std::string>{"midi 80 60 0 delta 0 type 1 size 32 flags 1",
                                                              "midi d0 43 0 delta 0 type 1 size 32 flags 1",
                                                              "midi 80 62 0 delta 0 type 1 size 32 flags 1",
                                                              "midi b0 1 64 delta 0 type 1 size 32 flags 1"}))
        << stop.stop;
  }
}

// Before the next block the keyboard sends a note and a stream of messages, then the note's release or
// not: a flood of a thousand controller messages between two blocks (a mod wheel turned by a fast
// sequencer), or, while the audio is stopped, 300 aftertouch messages (a second or two of a keyboard
// that sends them). The instrument hears the release; a note played while the audio is stopped is
// not heard at all.
TEST_F(AudioEngineMidiTest, TheInstrumentHearsTheReleaseThatFollowsAFloodAndNothingPlayedWhileStopped) {
  const std::string instrument = Testing::PluginPath("zintara3");
  if (GetFileAttributesA(instrument.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "zintara3.dll is not built";
  const auto controller = [](int i) -> DWORD { return 0x0001B0 | (64 + i % 64) << 16; };
  const auto aftertouch = [](int i) -> DWORD { return 0x0000D0 | (i % 128) << 8; };
  const struct {
    const char* what;
    bool stopped;  // the audio is stopped while the keyboard plays, and started again
    std::function<DWORD(int)> stream;
    int count;
    DWORD release;  // 0: none
  } cases[] = {
      {"a controller flood, no release", false, controller, 1000, 0},
      {"a controller flood, a note-off", false, controller, 1000, 0x003C80},
      {"a controller flood, a note-on of velocity 0", false, controller, 1000, 0x003C90},
      {"aftertouch while stopped, no release", true, aftertouch, 300, 0},
      {"aftertouch while stopped, a note-off", true, aftertouch, 300, 0x003C80},
  };
  for (const auto& c : cases) {
    logic.reset();
    asio.Configure(TestAsio::Config());
    ASSERT_NE(StartWith(instrument), nullptr) << c.what;
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
    if (c.stopped) {
      Info().StopDriver();
      Settle();
    }
    keyboard.Play(0x7F3C90);
    for (int i = 0; i < c.count; ++i) keyboard.Play(c.stream(i));
    if (c.release != 0) keyboard.Play(c.release);
    if (c.stopped) {
      Info().StartDriver();
      Settle();
    }
    // Three seconds, the last of them measured: past the delay's tail, a released note is silent.
    ASSERT_EQ(RunBlocksOnDriverThread(517), 517);
    const long peak = PeakOfLast(asio.Output(0), 44100);
    if (!c.stopped && c.release == 0) {
      EXPECT_GT(peak, 1L << 24) << c.what << ": the note is not heard";
    } else {
      EXPECT_LT(peak, 1L << 21) << c.what << ": the note sounds";  // below -60 dB
    }
  }
}

// The player moves the pitch bend and modulation wheels and presses on the keys, then, while the audio
// is stopped, lets everything spring back and plays a note. The plug-in hears the wheels and the
// pressure back at rest at the start of the first block, and no note.
TEST_F(AudioEngineMidiTest, WheelsAndPressureMovedBackWhileTheAudioIsStoppedArriveAtRestAtTheStart) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  keyboard.Play(0x7F00E0);
  keyboard.Play(0x7F01B0);
  keyboard.Play(0x0064D0);
  plugin.Clear();
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_EQ(plugin.Lines("midi").size(), 3u);

  Info().StopDriver();
  Settle();
  keyboard.Play(0x643C90);
  keyboard.Play(0x4000E0);
  keyboard.Play(0x0001B0);
  keyboard.Play(0x0000D0);
  Info().StartDriver();
  Settle();
  plugin.Clear();
  ASSERT_EQ(RunBlocksOnDriverThread(1), 1);
  EXPECT_EQ(plugin.Lines("midi"), (std::vector<std::string>{"midi e0 0 64 delta 0 type 1 size 32 flags 1",
                                                            "midi b0 1 0 delta 0 type 1 size 32 flags 1",
                                                            "midi d0 0 0 delta 0 type 1 size 32 flags 1"}));
}

// What the plug-in hears at the start of the first block after the player moved the controls while
// the audio was stopped: each one's latest word in the order in which they came, also when a Reset
// All Controllers came last (the host cannot know whether the plug-in honours it: one that does not
// must still hear the wheel at rest and the pedal let up), and when more settings moved than one block
// carries (the newest stay: the wheel let go last is heard at rest).
TEST_F(AudioEngineMidiTest,
       ControlsMovedWhileTheAudioIsStoppedReachThePluginInTheirOrderTheNewestFirstToStay) {
  const auto line = [](DWORD word) {
    char text[64];
    std::snprintf(text, sizeof text, "midi %02lx %lu %lu delta 0 type 1 size 32 flags 1", word & 0xFF,
                  (word >> 8) & 0x7F, (word >> 16) & 0x7F);
    return std::string(text);
  };
  // 360 controller moves, on four channels in turn, each to its own controller.
  std::vector<DWORD> moves;
  for (DWORD controller = 0; moves.size() < 360; ++controller) {
    if (controller == 6 || controller == 38 || (controller >= 96 && controller <= 101)) continue;
    for (DWORD channel = 0; channel < 4; ++channel)
      moves.push_back(0x400000 | controller << 8 | 0xB0 | channel);
  }
  std::vector<DWORD> movesThenCentre = moves;
  movesThenCentre.push_back(0x4000E0);
  std::vector<DWORD> newest(movesThenCentre.end() - 256, movesThenCentre.end());
  const struct {
    const char* what;
    std::vector<DWORD> played;  // while the audio is stopped, the wheel bent up and the pedal down
    std::vector<DWORD> handedOver;
  } cases[] = {
      {"the wheel back at the centre, the pedal let up, then Reset All Controllers",
       {0x4000E0, 0x0040B0, 0x0079B0},
       {0x4000E0, 0x0040B0, 0x0079B0}},
      {"360 controllers moved, then the wheel back at the centre", movesThenCentre, newest},
  };
  for (const auto& c : cases) {
    logic.reset();
    asio.Configure(TestAsio::Config());
    Testing::RecordingPluginLibrary plugin;
    plugin.Configure(0, 2, 2, 16);
    ASSERT_NE(StartWith(plugin.Path()), nullptr) << c.what;
    keyboard.Play(0x7F00E0);
    keyboard.Play(0x7F40B0);
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << c.what;
    Info().StopDriver();
    Settle();
    for (const DWORD word : c.played) keyboard.Play(word);
    Info().StartDriver();
    Settle();
    plugin.Clear();
    ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << c.what;
    std::vector<std::string> expected;
    for (const DWORD word : c.handedOver) expected.push_back(line(word));
    EXPECT_EQ(plugin.Lines("midi"), expected) << c.what;
  }
}

// How alike two recordings are over their last count samples: their normalised correlation, 1 when
// one is the other at another level.
double Likeness(const std::vector<long>& a, const std::vector<long>& b, std::size_t count) {
  double product = 0.0, energyA = 0.0, energyB = 0.0;
  for (std::size_t i = 1; i <= std::min({count, a.size(), b.size()}); ++i) {
    const double x = static_cast<double>(a[a.size() - i]);
    const double y = static_cast<double>(b[b.size() - i]);
    product += x * y;
    energyA += x * x;
    energyB += y * y;
  }
  return energyA > 0.0 && energyB > 0.0 ? product / std::sqrt(energyA * energyB) : 0.0;
}

// The pitch bend wheel where the player left it while the audio was stopped is where the instrument
// plays the next note: a wheel that sprang back plays it as a note never bent, sample for sample.
TEST_F(AudioEngineMidiTest, TheInstrumentPlaysTheNextNoteWhereTheBendWheelWasLeftWhileTheAudioWasStopped) {
  const std::string instrument = Testing::PluginPath("zintara3");
  if (GetFileAttributesA(instrument.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "zintara3.dll is not built";
  const struct {
    const char* what;
    DWORD before;  // the wheel before the stop (0: not moved)
    DWORD during;  // the wheel while the audio is stopped (0: not moved)
    bool bent;     // the note is heard bent
  } cases[] = {
      {"bent up before the stop, back at rest during it", 0x7F00E0, 0x4000E0, false},
      {"bent up during the stop", 0, 0x7F00E0, true},
      {"bent up before the stop and left there", 0x7F00E0, 0, true},
  };
  // A note played after the start: the output of its first second.
  const auto play = [&](DWORD before, DWORD during) {
    logic.reset();
    asio.Configure(TestAsio::Config());
    EXPECT_NE(StartWith(instrument), nullptr);
    if (before != 0) keyboard.Play(before);
    EXPECT_EQ(RunBlocksOnDriverThread(1), 1);
    Info().StopDriver();
    Settle();
    if (during != 0) keyboard.Play(during);
    Info().StartDriver();
    Settle();
    keyboard.Play(0x7F3C90);
    EXPECT_EQ(RunBlocksOnDriverThread(172), 172);
    return asio.Output(0);
  };
  const std::vector<long> unbent = play(0, 0);
  ASSERT_GT(PeakOfLast(unbent, 22050), 1L << 24) << "the note is not heard";
  ASSERT_GT(Likeness(play(0, 0), unbent, 22050), 0.99) << "a note played twice alike sounds unlike";
  for (const auto& c : cases) {
    const double likeness = Likeness(play(c.before, c.during), unbent, 22050);
    if (c.bent) {
      EXPECT_LT(likeness, 0.5) << c.what << ": the note is not bent";
    } else {
      EXPECT_GT(likeness, 0.99) << c.what << ": the note is bent";
    }
  }
}

// A plug-in whose channel counts changed, to ones the host takes or refuses, and that then says in
// every block that its latency changed (here in the events of each block, which the host gives it also
// while it does not process it). While the GUI thread is kept from its events (a file dialog's modal
// loop), however many blocks say it, one follow-up waits; once it is followed, the blocks that say it
// again neither wake the GUI thread nor have the audio lock taken or a line logged.
TEST_F(AudioEngineMidiTest, APluginSayingItsChannelsChangedInEveryBlockIsFollowedOnce) {
  const struct {
    int program;
    const char* what;
    const char* line;
  } cases[] = {
      {6, "four outputs", "Plugin changed its channels: 0 inputs, 4 outputs\n"},
      {7, "a hundred outputs", "Plugin now has more than 64 inputs or outputs: it is not processed\n"},
  };
  constexpr int kBlocks = 20;
  for (const auto& c : cases) {
    logic.reset();
    asio.Configure(TestAsio::Config());
    IPlugin* record = StartWith(Testing::PluginPath("io_change_plugin"));
    ASSERT_NE(record, nullptr) << c.what;
    ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 1), kMutedBlocks + 1) << c.what;
    log.Clear();
    std::atomic<int> followUps{0};
    const boost::signals2::scoped_connection following =
        logic->GetEngine()->Dispatch.connect([&followUps](Events::IEvent* event) {
          if (dynamic_cast<Events::PluginChannelsChanged*>(event)) ++followUps;
        });
    // Blocks with a key pressed or let go in each; the GUI thread handles its events after each, or not.
    const auto playBlocks = [&](bool guiThreadFree) {
      for (int i = 0; i < kBlocks; ++i) {
        keyboard.Play(i % 2 == 0 ? 0x643C90 : 0x003C80);
        ASSERT_EQ(RunBlocksOnDriverThread(1), 1) << c.what;
        Sleep(5);  // time for the engine's relay thread to post what the block asked for
        if (guiThreadFree) Settle();
      }
    };
    record->SetPatch(c.program);  // said at once, on this thread, whose events now wait
    playBlocks(false);
    // The relay thread posts the follow-up when it gets its turn, which a busy machine may give late.
    for (int i = 0; i < 10000 && followUps == 0; ++i) {
      Sleep(1);
      Settle();
    }
    EXPECT_EQ(followUps, 1) << c.what;
    EXPECT_EQ(log.Count(c.line), 1) << c.what;

    std::atomic<int> wakeUps{0};
    const boost::signals2::scoped_connection counting = logic->CommandsPending.connect([&] { ++wakeUps; });
    playBlocks(true);
    EXPECT_EQ(wakeUps, 0) << c.what;
    EXPECT_EQ(followUps, 1) << c.what;
    EXPECT_EQ(log.Count(c.line), 1) << c.what;
    EXPECT_FALSE(IdleWaitsForTheAudioLock(Audio(), *record)) << c.what;
  }
}

// Each request of the user interface reaches the plug-in of its record's id with its arguments.
TEST_F(AudioEngineTest, EveryPluginRequestReachesItsPluginWithItsArguments) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 3, effFlagsCanReplacing | effFlagsHasEditor | effFlagsIsSynth);
  IPlugin* record = StartWith(plugin.Path());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(logic->GetPlugin(record->GetId()), record);
  const auto parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x5A17C0));
  const struct {
    const char* request;
    std::function<void(IPlugin&)> post;
    std::vector<std::string> calls;  // what the plug-in's dispatcher receives
  } cases[] = {
      {"SetPatch", [](IPlugin& p) { p.SetPatch(2); }, {"disp 2 2 2 0.00000"}},
      {"KeyDown",
       [](IPlugin& p) {
         p.KeyDown(PluginKeyEvent{65, 1028, 9});
       },
       {"disp 59 65 7 9.00001"}},
      {"KeyUp",
       [](IPlugin& p) {
         p.KeyUp(PluginKeyEvent{66, 1024, 2});
       },
       {"disp 60 66 1 2.00001"}},
      {"OpenWindow",
       [parent](IPlugin& p) { p.OpenWindow(parent); },
       {"disp 14 0 0 0.00000", "editor parent 5a17c0", "disp 13 0 0 0.00000"}},
      {"IdleWindow", [](IPlugin& p) { p.IdleWindow(); }, {"disp 19 0 0 0.00000"}},
      {"CloseWindow", [](IPlugin& p) { p.CloseWindow(); }, {"disp 15 0 0 0.00000"}},
  };
  for (const auto& c : cases) {
    plugin.Clear();
    c.post(*record);
    Settle();
    std::vector<std::string> calls = plugin.Lines("disp ");
    for (const std::string& line : plugin.Lines("editor ")) calls.insert(calls.begin() + 1, line);
    EXPECT_EQ(calls, c.calls) << c.request;
  }
  plugin.Clear();
  record->Dispose();
  Settle();
  EXPECT_EQ(plugin.Instances(), 0);
  EXPECT_EQ(plugin.Lines("disp 1 ").size(), 1u);
}

// Each request on the audio settings reaches the engine and its driver with its arguments.
TEST_F(AudioEngineTest, EveryDriverRequestReachesTheEngineWithItsArguments) {
  Testing::RecordingPluginLibrary plugin;
  plugin.Configure(0, 2, 2, 16);
  ASSERT_NE(StartWith(plugin.Path()), nullptr);
  EXPECT_TRUE(logic->IsAudioRunning());
  Info().StopDriver();
  Settle();
  EXPECT_FALSE(logic->IsAudioRunning());

  // Only output channel 1, fed from the plug-in's first output (0.5 from a plug-in without inputs).
  Info().SetOutputConfig("Stereo Output", {1});
  Info().StartDriver();
  Settle();
  EXPECT_TRUE(logic->IsAudioRunning());
  ASSERT_EQ(RunBlocksOnDriverThread(kMutedBlocks + 1), kMutedBlocks + 1);
  const std::vector<long> used = asio.Output(1);
  ASSERT_FALSE(used.empty());
  EXPECT_NEAR(used.back(), 0.5 * 2147483647.0, 2.0);
  for (long sample : asio.Output(0)) ASSERT_EQ(sample, 0);

  asio.Configure(TestAsio::Config());
  Info().ShowAudioConfigPanel();
  Settle();
  const std::string calls = asio.Calls();
  ASSERT_NE(calls.find("stop"), std::string::npos) << calls;
  EXPECT_LT(calls.find("stop"), calls.find("controlPanel")) << calls;

  Info().SelectAudioSystem(1);
  Settle();
  EXPECT_EQ(Info().GetAudioSystemName(), "DirectSound");
  Info().SelectAudioSystem(0);
  Settle();
  Info().SelectAudioDriver(0);
  Settle();
  EXPECT_EQ(Info().GetAudioDriverName(), "Test ASIO");
}

}  // namespace
}  // namespace Ombix::Kelvane
