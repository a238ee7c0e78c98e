/*
 * Tests DriverInfo against a FakeLogic that records posted commands and a Configuration file kept
 * under a temp folder. Each test feeds DriverInfo engine events (system list, driver list, driver
 * change) or user calls. It then checks the commands DriverInfo posted and the values it stored,
 * often saving and reloading the store to show what survives a restart. The cases cover selecting
 * stored names, asking the driver again for a stored rate and size, fitting stored channel sets to
 * a device's channels, and reading hand-edited channel texts field by field while storing them
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "common/config/Configuration.h"
#include "common/xml/XmlDocument.h"
#include "host/core/DriverInfo.h"
#include "host/core/commands/ConfigureAudioDriver.h"
#include "host/core/commands/SetAudioDriver.h"
#include "host/core/commands/SetAudioSystem.h"
#include "host/core/commands/SetIOConfiguration.h"
#include "host/core/tests/FakeLogic.h"
#include "tests/support/LogCapture.h"

namespace Ombix::Kelvane {
namespace {

using Common::Config::Configuration;

// Paths to the first stored system and its first driver; every test stores one of each, so index 0
// is the one under test.
const std::string systemElement = "Drivers/DriverInfo/AudioSystem<0>/";
const std::string driverElement = systemElement + "Driver<0>/";

// Members initialise in declaration order, so logic and config exist before info; info is
// destroyed first and never outlives the Configuration it was given a pointer to.
class DriverInfoTest : public ::testing::Test {
 protected:
  DriverInfoTest()
      : path(Testing::makeTempFolder("driver_info") + "\\Quillam.cfg"),
        config(std::make_unique<Configuration>(path)),
        info(std::make_unique<DriverInfo>(&logic, config.get())) {}

  // The engine's news for the test driver, as the events deliver it.
  void ListAndChange(const std::string& driver, double rate, int size) {
    // Two systems and two drivers, with the test driver at index 1, so a wrong index would pick
    // "Other" instead.
    info->OnAudioSystemListChanged({"ASIO", "DirectSound"});
    info->OnAudioDriverListChanged(0, {"Other", driver});
    // Supported rates 44100 and 48000, minimum buffer 64, granularity -1; three inputs, two of
    // them named alike, and two outputs, the counts the channel-set cases measure against.
    info->OnAudioDriverChanged(1, rate, size, {44100.0, 48000.0}, 64, 2048, -1, {"In", "In", "Line"},
                               {"Out L", "Out R"});
  }

  // Saves the store and reads it back from the file.
  void Reload() {
    ASSERT_TRUE(config->GetDocument()->Save(path));
    // info is dropped before config is replaced, because it still points at the old Configuration.
    info.reset();
    config = std::make_unique<Configuration>(path);
    info = std::make_unique<DriverInfo>(&logic, config.get());
    // Cleared so the test sees only what the reloaded DriverInfo posts.
    logic.commands.clear();
  }

  std::string path;
  Testing::FakeLogic logic;
  std::unique_ptr<Configuration> config;
  std::unique_ptr<DriverInfo> info;
};

TEST_F(DriverInfoTest, FirstDriverChangeOnAFreshStoreKeepsEmptyStereoSets) {
  int driverChanged = 0;
  info->DriverChanged.connect([&] { ++driverChanged; });
  ListAndChange("Test ASIO", 44100.0, 256);
  EXPECT_EQ(driverChanged, 1);
  EXPECT_EQ(info->GetAudioSystemName(), "ASIO");
  EXPECT_EQ(info->GetAudioDriverName(), "Test ASIO");
  // Repeated names get a number per occurrence, while a unique name is kept as it is.
  EXPECT_EQ(info->GetInputNames(), (std::vector<std::string>{"In [1]", "In [2]", "Line"}));
  EXPECT_EQ(info->GetMinBufferSize(), 64);
  EXPECT_EQ(info->GetBufferGranularity(), -1);

  // On a fresh store the input set is posted first and the output set second, both with no
  // channels.
  const auto sets = logic.Posted<Commands::SetIOConfiguration>();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_TRUE(sets[0]->IsInput());
  EXPECT_EQ(sets[0]->Name(), "Stereo Input");
  EXPECT_FALSE(sets[1]->IsInput());
  EXPECT_TRUE(sets[1]->Channels().empty());
  // Nothing is stored yet, so there is no rate or size to ask the driver for.
  EXPECT_TRUE(logic.Posted<Commands::ConfigureAudioDriver>().empty());

  Reload();
  EXPECT_EQ(config->GetString("Drivers/AudioSystem", ""), "ASIO");
  EXPECT_EQ(config->GetString("Drivers/AudioDriver", ""), "Test ASIO");
  EXPECT_EQ(config->GetString(systemElement + "Name", ""), "ASIO");
  EXPECT_EQ(config->GetString(driverElement + "Name", ""), "Test ASIO");
  EXPECT_EQ(config->GetString(driverElement + "Input/Config<0>/Name", ""), "Stereo Input");
  // The "?" default tells a stored empty text apart from a missing key.
  EXPECT_EQ(config->GetString(driverElement + "Input/Config<0>/Channels", "?"), "");
  EXPECT_EQ(config->GetString(driverElement + "Output/Config<0>/Name", ""), "Stereo Output");
}

struct RateCase {
  double reportedRate;
  int reportedSize;
  bool reconfigures;
};

TEST_F(DriverInfoTest, StoredRateAndSizeAreAskedForAgainWhenTheDriverReportsOthers) {
  ListAndChange("Test ASIO", 44100.0, 256);
  info->ConfigureDriver(48000.0, 512);
  ASSERT_EQ(logic.Posted<Commands::ConfigureAudioDriver>().size(), 1u);
  // The model keeps the reported rate until a driver change reports the new one.
  EXPECT_EQ(info->GetSampleRate(), 44100.0) << "the model waits for the driver's answer";
  Reload();
  EXPECT_EQ(config->GetDouble(driverElement + "SampleRate", 0.0), 48000.0);
  EXPECT_EQ(config->GetInt(driverElement + "BufferSize", 0), 512);

  // Each reported pair is compared with the stored 48000 and 512. 48000.3 counts as a match but
  // 47999 does not, so rates are compared within a tolerance between those offsets. The stored
  // values never change, so each case stands alone.
  const RateCase cases[] = {{44100.0, 256, true},
                            {48000.0, 256, true},
                            {48000.3, 512, false},
                            {48000.0, 512, false},
                            {47999.0, 512, true}};
  for (const RateCase& c : cases) {
    logic.commands.clear();
    ListAndChange("Test ASIO", c.reportedRate, c.reportedSize);
    const auto asked = logic.Posted<Commands::ConfigureAudioDriver>();
    ASSERT_EQ(asked.size(), c.reconfigures ? 1u : 0u) << c.reportedRate << " " << c.reportedSize;
    if (c.reconfigures) {
      EXPECT_EQ(asked[0]->SampleRate(), 48000.0);
      EXPECT_EQ(asked[0]->BufferSize(), 512);
    }
  }
}

TEST_F(DriverInfoTest, StoredChannelSetsComeBackOnTheNextDriverChange) {
  // The stored Name has "<", ">" and '"' replaced by "_", yet the next driver change still finds
  // the element by the raw name.
  ListAndChange("Test <ASIO> \"2\"", 44100.0, 256);
  info->SetOutputConfig("Stereo Output", {0, 1});
  info->SetInputConfig("Stereo Input", {2});
  Reload();
  EXPECT_EQ(config->GetString(driverElement + "Name", ""), "Test _ASIO_ _2_");
  // Channels are stored joined by "; ".
  EXPECT_EQ(config->GetString(driverElement + "Output/Config<0>/Channels", ""), "0; 1");

  ListAndChange("Test <ASIO> \"2\"", 44100.0, 256);
  const auto sets = logic.Posted<Commands::SetIOConfiguration>();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->Channels(), std::vector<int>{2});
  EXPECT_EQ(sets[1]->Channels(), (std::vector<int>{0, 1}));
}

struct StoredSetCase {
  const char* stored;
  std::vector<int> used;
};

// The device has two outputs and three inputs.
TEST_F(DriverInfoTest, ChannelSetsUseOnlyTheDevicesChannelsEachOnce) {
  ListAndChange("Test ASIO", 44100.0, 256);  // two outputs
  const std::string stored = driverElement + "Output/Config<0>/Channels";
  // A set left without a channel by what the device lacks plays on its first two outputs; one chosen
  // to have none stays so.
  const StoredSetCase cases[] = {
      {"0; 0", {0, -1}}, {"1; 0; 1", {1, 0, -1}}, {"5; 1", {-1, 1}}, {"-1; 0", {-1, 0}},   {"2", {0, 1}},
      {"0; 1", {0, 1}},  {"7; 9", {0, 1}},        {"-1; 7", {0, 1}}, {"-1; -1", {-1, -1}}, {"", {}},
  };
  // What is stored stays as it was: only the engine's set is fitted to the device.
  for (const StoredSetCase& c : cases) {
    // Each case overwrites the stored text and replays the same driver change.
    config->SetString(stored, c.stored);
    logic.commands.clear();
    ListAndChange("Test ASIO", 44100.0, 256);
    const auto sets = logic.Posted<Commands::SetIOConfiguration>();
    ASSERT_EQ(sets.size(), 2u) << c.stored;
    EXPECT_EQ(sets[1]->Channels(), c.used) << c.stored;
    EXPECT_EQ(config->GetString(stored, "?"), c.stored);
  }

  const std::string storedInputs = driverElement + "Input/Config<0>/Channels";
  logic.commands.clear();
  info->SetInputConfig("Stereo Input", {2, 2, 3, 0});  // three inputs
  const auto sets = logic.Posted<Commands::SetIOConfiguration>();
  ASSERT_EQ(sets.size(), 1u);
  // The second 2 is a duplicate, and 3 is past the three inputs (0 to 2), so both become -1 in
  // place.
  EXPECT_EQ(sets[0]->Channels(), (std::vector<int>{2, -1, -1, 0}));
  EXPECT_EQ(config->GetString(storedInputs, "?"), "2; 2; 3; 0");

  // Inputs a new device does not use either: a set that loses them all keeps none.
  logic.commands.clear();
  info->SetInputConfig("Stereo Input", {7, 9});
  const auto inputs = logic.Posted<Commands::SetIOConfiguration>();
  ASSERT_EQ(inputs.size(), 1u);
  // Unlike outputs, an input set that loses every channel does not fall back to the first
  // channels.
  EXPECT_EQ(inputs[0]->Channels(), (std::vector<int>{-1, -1}));
  EXPECT_EQ(config->GetString(storedInputs, "?"), "7; 9");
}

// Sets made on one device are fitted to each later device for the engine, while the stored text is
// kept for the device they fit.
TEST_F(DriverInfoTest, StoredSetsOutliveDevicesThatLackTheirChannels) {
  ListAndChange("Test ASIO", 44100.0, 256);
  info->SetInputConfig("Stereo Input", {4, 2});
  info->SetOutputConfig("Stereo Output", {6, 7});
  const std::vector<std::string> eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
  struct Device {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<int> playedInputs;
    std::vector<int> playedOutputs;
  };
  // Today's two-channel device, one that reports no channels at all, and the one the sets were made for.
  const Device days[] = {
      {{"In 1", "In 2"}, {"Out 1", "Out 2"}, {-1, -1}, {0, 1}},
      {{}, {}, {-1, -1}, {-1, -1}},
      {{"In 1", "In 2"}, {"Out 1", "Out 2"}, {-1, -1}, {0, 1}},
      {eight, eight, {4, 2}, {6, 7}},
  };
  for (const Device& day : days) {
    SCOPED_TRACE(day.outputs.size());
    Reload();
    // The second change in one session checks that the fitted set is not what the next change
    // starts from.
    for (int change = 0; change < 2; ++change) {
      logic.commands.clear();
      info->OnAudioSystemListChanged({"ASIO", "DirectSound"});
      info->OnAudioDriverListChanged(0, {"Other", "Test ASIO"});
      info->OnAudioDriverChanged(1, 44100.0, 256, {44100.0}, 64, 2048, -1, day.inputs, day.outputs);
      const auto sets = logic.Posted<Commands::SetIOConfiguration>();
      ASSERT_EQ(sets.size(), 2u);
      EXPECT_EQ(sets[0]->Channels(), day.playedInputs);
      EXPECT_EQ(sets[1]->Channels(), day.playedOutputs);
    }
    EXPECT_EQ(config->GetString(driverElement + "Input/Config<0>/Channels", ""), "4; 2");
    EXPECT_EQ(config->GetString(driverElement + "Output/Config<0>/Channels", ""), "6; 7");
  }
}

struct StoredRateCase {
  const char* rate;
  const char* size;
  bool reconfigures;
  double askedRate;
  int askedSize;
};

// An unreadable or non-positive stored value is replaced by the reported one. "48000" with size
// "0" asks for 48000 and 256. "44100" with "0" matches the report, so nothing is asked.
TEST_F(DriverInfoTest, StoredValuesThatAreNoRateOrSizeAreNeverAskedFor) {
  ListAndChange("Test ASIO", 44100.0, 256);
  const StoredRateCase cases[] = {
      {"abc", "256", false, 0.0, 0},    {"0", "256", false, 0.0, 0},     {"-48000", "256", false, 0.0, 0},
      {"nan", "256", false, 0.0, 0},    {"inf", "256", false, 0.0, 0},   {"44100", "0", false, 0.0, 0},
      {"44100", "-512", false, 0.0, 0}, {"44100", "big", false, 0.0, 0}, {"48000", "0", true, 48000.0, 256},
      {"0", "512", true, 44100.0, 512},
  };
  for (const StoredRateCase& c : cases) {
    config->SetString(driverElement + "SampleRate", c.rate);
    config->SetString(driverElement + "BufferSize", c.size);
    logic.commands.clear();
    ListAndChange("Test ASIO", 44100.0, 256);
    const auto asked = logic.Posted<Commands::ConfigureAudioDriver>();
    ASSERT_EQ(asked.size(), c.reconfigures ? 1u : 0u) << c.rate << " " << c.size;
    if (c.reconfigures) {
      EXPECT_EQ(asked[0]->SampleRate(), c.askedRate) << c.rate << " " << c.size;
      EXPECT_EQ(asked[0]->BufferSize(), c.askedSize) << c.rate << " " << c.size;
    }
  }

  // Nor are they taken from the user.
  config->SetString(driverElement + "SampleRate", "44100");
  config->SetString(driverElement + "BufferSize", "256");
  logic.commands.clear();
  const double nan = std::nan("");
  // HUGE_VAL with a valid size of 64 still posts nothing, so one bad value rejects the whole call.
  for (const auto& [rate, size] : std::vector<std::pair<double, int>>{
           {0.0, 256}, {nan, 256}, {-1.0, 256}, {44100.0, 0}, {HUGE_VAL, 64}}) {
    info->ConfigureDriver(rate, size);
  }
  EXPECT_TRUE(logic.commands.empty());
  // A rejected call leaves the stored values untouched.
  EXPECT_EQ(config->GetString(driverElement + "SampleRate", ""), "44100");
  EXPECT_EQ(config->GetString(driverElement + "BufferSize", ""), "256");
}

struct ChannelTextCase {
  const char* text;
  std::vector<int> channels;
  std::vector<std::string> said;  // the log lines, each after "Input field "
};

// A field that is no channel number keeps its place, as "none": the fields after it still belong to
// the plug-in's inputs or outputs they were written for.
TEST_F(DriverInfoTest, ChannelTextsLoadWithEveryFieldInItsPlace) {
  // Fields are split on ";" and trimmed, and counted from 1 in the log. "" has no fields, while
  // ";" has two empty ones. Signs, hex and inner spaces are no number. 2147483647 is accepted,
  // while -2147483649, below the int range, is not.
  const ChannelTextCase cases[] = {
      {"0; 1", {0, 1}, {}},
      {"3", {3}, {}},
      {"", {}, {}},
      {"5;7", {5, 7}, {}},
      {"12;   4; 9", {12, 4, 9}, {}},
      {" 3 ; -1 ", {3, -1}, {}},
      {"  ; 2", {-1, 2}, {"1 of \"Mine\" dropped: it is empty"}},
      {"7;", {7, -1}, {"2 of \"Mine\" dropped: it is empty"}},
      {";", {-1, -1}, {"1 of \"Mine\" dropped: it is empty", "2 of \"Mine\" dropped: it is empty"}},
      {"1; x; 2", {1, -1, 2}, {"2 of \"Mine\" dropped: it is no number"}},
      {"4a; 5", {-1, 5}, {"1 of \"Mine\" dropped: it is no number"}},
      {"0, 1", {-1}, {"1 of \"Mine\" dropped: it is no number"}},
      {"1 2; +3; 0x4",
       {-1, -1, -1},
       {"1 of \"Mine\" dropped: it is no number", "2 of \"Mine\" dropped: it is no number",
        "3 of \"Mine\" dropped: it is no number"}},
      {"99999999999999999999; 1", {-1, 1}, {"1 of \"Mine\" dropped: its number is out of range"}},
      {"2147483647; -2147483649", {2147483647, -1}, {"2 of \"Mine\" dropped: its number is out of range"}},
  };
  ListAndChange("Test ASIO", 44100.0, 256);
  // Key of the input Config named "Mine" under the driver named "Test ASIO".
  const std::string key = config->ElementPathWithAttribute(
      config->ElementPathWithAttribute("Drivers/DriverInfo/AudioSystem<0>/Driver", "Name", "Test ASIO",
                                       false) +
          "Input/Config",
      "Name", "Mine", true);
  for (const ChannelTextCase& c : cases) {
    config->SetString(key + "Channels", c.text);
    // A fresh capture per case, so only this load's log lines are compared.
    Testing::LogCapture log;
    // Starts non-empty, so each result shows the vector is replaced, not appended to.
    std::vector<int> loaded{99};
    info->LoadInputConfig("Mine", loaded);
    EXPECT_EQ(loaded, c.channels) << '"' << c.text << '"';
    std::string said;
    for (const std::string& line : c.said) said += "Input field " + line + "\n";
    EXPECT_EQ(log.Text(), said) << '"' << c.text << '"';
  }
}

struct HandEditedSetCase {
  const char* stored;              // both stored sets, as a hand-edited file holds them
  std::vector<int> playedInputs;   // of three
  std::vector<int> playedOutputs;  // of two
};

// What a driver change hands the engine of a stored text with a field that is no channel number, and
// what it leaves stored: the text as it was, byte for byte, through every driver change and a save.
TEST_F(DriverInfoTest, DriverChangesPlayHandEditedSetsInPlaceAndStoreThemAsTheyWere) {
  // For outputs, an unreadable field counts as lost. "0, 1" and "x;y" leave no channel and fall
  // back to {0, 1}, while " ; 1" keeps output 1 and does not fall back.
  const HandEditedSetCase cases[] = {
      {" ; 1", {-1, 1}, {-1, 1}},
      {"x; 1", {-1, 1}, {-1, 1}},
      {"0; 99999999999", {0, -1}, {0, -1}},
      // A comma typed for a semicolon: no output can be read, so it plays where a new device does.
      {"0, 1", {-1}, {0, 1}},
      // The writer never ends a set with ";": a text that does was written by hand, and its empty
      // last field keeps its place as any other does.
      {"1;", {1, -1}, {1, -1}},
      {"x;y", {-1, -1}, {0, 1}},
  };
  const std::string inputs = driverElement + "Input/Config<0>/Channels";
  const std::string outputs = driverElement + "Output/Config<0>/Channels";
  for (const HandEditedSetCase& c : cases) {
    SCOPED_TRACE(c.stored);
    // Makes sure the driver element and its Config<0> entries exist before their texts are
    // overwritten.
    ListAndChange("Test ASIO", 44100.0, 256);
    config->SetString(inputs, c.stored);
    config->SetString(outputs, c.stored);
    // Reloads so DriverInfo reads the hand-edited text from the file rather than from what it
    // wrote itself.
    Reload();
    for (int change = 0; change < 2; ++change) {
      logic.commands.clear();
      ListAndChange("Test ASIO", 44100.0, 256);
      const auto sets = logic.Posted<Commands::SetIOConfiguration>();
      ASSERT_EQ(sets.size(), 2u);
      EXPECT_EQ(sets[0]->Channels(), c.playedInputs);
      EXPECT_EQ(sets[1]->Channels(), c.playedOutputs);
    }
    Reload();
    // Compares byte for byte after two driver changes and a save.
    EXPECT_EQ(config->GetString(inputs, "?"), c.stored);
    EXPECT_EQ(config->GetString(outputs, "?"), c.stored);
  }
}

// DirectSound is second in the system list, so it is selected as index 1, and the stored driver is
// found at index 1 of that system's list.
TEST_F(DriverInfoTest, StoredSystemAndDriverAreSelectedByName) {
  config->SetString("Drivers/AudioSystem", "DirectSound");
  config->SetString("Drivers/AudioDriver", "Primary Sound Driver");
  info->OnAudioSystemListChanged({"ASIO", "DirectSound"});
  info->OnAudioDriverListChanged(1, {"Other", "Primary Sound Driver"});
  const auto systems = logic.Posted<Commands::SetAudioSystem>();
  const auto drivers = logic.Posted<Commands::SetAudioDriver>();
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0]->Index(), 1);
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0]->Index(), 1);

  logic.commands.clear();
  config->SetString("Drivers/AudioDriver", "Gone");
  // A stored driver missing from the list selects nothing.
  info->OnAudioDriverListChanged(1, {"Other"});
  EXPECT_TRUE(logic.Posted<Commands::SetAudioDriver>().empty());
}

// With no store, DriverInfo starts from fixed defaults and posts nothing on its own.
TEST(DriverInfoWithoutStore, StoresNothingAndSelectsNothingByName) {
  Testing::FakeLogic logic;
  DriverInfo info(&logic, nullptr);
  EXPECT_EQ(info.GetAudioSystemName(), "No Audio System");
  EXPECT_EQ(info.GetAudioDriverName(), "No Audio Driver");
  EXPECT_EQ(info.GetBufferSize(), 256);
  EXPECT_EQ(info.GetSampleRate(), 44100.0);
  info.SetInputConfig("Stereo Input", {0, 1});
  // No driver has been reported yet, so there is nothing to apply the set to.
  EXPECT_TRUE(logic.commands.empty()) << "no driver is selected";

  info.OnAudioSystemListChanged({"ASIO", "DirectSound"});
  info.OnAudioDriverListChanged(0, {"Test ASIO"});
  EXPECT_TRUE(logic.commands.empty());
  // The reported rate and size are adopted, and with nothing stored there is nothing to ask for.
  info.OnAudioDriverChanged(0, 48000.0, 128, {48000.0}, 32, 1024, 32, {"In"}, {"Out"});
  EXPECT_EQ(info.GetSampleRate(), 48000.0);
  EXPECT_EQ(info.GetBufferSize(), 128);
  EXPECT_TRUE(logic.Posted<Commands::ConfigureAudioDriver>().empty());
}

}  // namespace
}  // namespace Ombix::Kelvane
