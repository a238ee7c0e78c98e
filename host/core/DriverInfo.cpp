#include "host/core/DriverInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "common/config/Configuration.h"
#include "common/logging/Logger.h"
#include "host/core/AudioLimits.h"
#include "host/core/ILogic.h"
#include "host/core/commands/ConfigureAudioDriver.h"
#include "host/core/commands/SetAudioDriver.h"
#include "host/core/commands/SetAudioSystem.h"
#include "host/core/commands/SetIOConfiguration.h"
#include "host/core/commands/ShowAudioConfigPanel.h"
#include "host/core/commands/StartDriver.h"
#include "host/core/commands/StopDriver.h"

namespace Ombix::Kelvane {

namespace {

using Common::Logging::theLogger;

const char* const systemKey = "Drivers/AudioSystem";
const char* const driverKey = "Drivers/AudioDriver";
const char* const inputSide = "Input";
const char* const outputSide = "Output";
// An entry of a channel set that leads to no channel of the device.
constexpr int kNoChannel = -1;
// How many outputs a new device plays on: the settings dialog offers its first two.
constexpr std::size_t kDefaultOutputs = 2;

// Names are stored in attributes whose text must not hold markup characters.
std::string Sanitise(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '<' || c == '>' || c == '"'; }, '_');
  return name;
}

// Every name that occurs more than once gets a running number: "In [1]", "In [2]".
void MakeUnique(std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = names[i];
    if (std::count(names.begin(), names.end(), name) < 2) continue;
    int number = 1;
    for (std::string& entry : names) {
      if (entry == name) entry = name + " [" + std::to_string(number++) + "]";
    }
  }
}

std::string JoinChannels(const std::vector<int>& channels) {
  std::string text;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (i > 0) text += "; ";
    text += std::to_string(channels[i]);
  }
  return text;
}

// Why a field of a stored channel text is no channel number; empty when it is one.
std::string FieldFault(const std::string& field, int& channel) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return "it is empty";
  const std::size_t last = field.find_last_not_of(' ');
  const char* const begin = field.data() + first;
  const char* const end = field.data() + last + 1;
  const auto [stop, error] = std::from_chars(begin, end, channel);
  if (error == std::errc::result_out_of_range) return "its number is out of range";
  if (error != std::errc() || stop != end) return "it is no number";
  return "";
}

// A stored channel set as read: an entry for every field of its text, in the field's place.
struct StoredSet {
  std::vector<int> channels;
  bool unreadable = false;  // a field was no channel number
};

// The entries of a stored text, its fields separated by ";" (spaces around a number are allowed); an
// empty text has none. A field that is no channel number (empty, no number, or a number no int holds)
// keeps its place as kNoChannel, with a log line: the n-th entry belongs to the plug-in's n-th input
// or output, so the fields after it must not move. So does the empty last field of a text that ends in
// ";" (which the writer never writes).
StoredSet SplitChannels(const char* side, const std::string& name, const std::string& text) {
  StoredSet set;
  if (text.empty()) return set;
  std::size_t start = 0;
  for (int field = 1; start <= text.size(); ++field) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    int channel = 0;
    const std::string fault = FieldFault(text.substr(start, end - start), channel);
    if (!fault.empty()) {
      theLogger.Warning("%s field %d of \"%s\" dropped: %s\n", side, field, name.c_str(), fault.c_str());
      channel = kNoChannel;
      set.unreadable = true;
    }
    set.channels.push_back(channel);
    start = end + 1;
  }
  return set;
}

// Says in the log which channel of a set is left out, and why.
void LogDropped(bool input, int channel, const std::string& name, const std::string& reason) {
  theLogger.Warning("%s channel %d of \"%s\" dropped: %s\n", input ? "Input" : "Output", channel,
                    name.c_str(), reason.c_str());
}

// The set with every channel the device does not have, and every repetition of a channel, replaced by
// kNoChannel, each with a log line: a stored set may name channels the device no longer has (or never
// had, in a hand-edited file), or one channel twice (two outputs would then share one buffer and one of
// them would be lost). Positions stay, since the n-th entry belongs to the plug-in's n-th input or
// output. kNoChannel itself is a choice (the settings dialog's "<disabled>"), not a fault.
std::vector<int> UsableChannels(bool input, const std::string& name, const std::vector<int>& channels,
                                std::size_t count) {
  const std::string side = input ? "inputs" : "outputs";
  const std::string present = count == 0 ? "the device has no " + side
                                         : "the device's " + side + " are 0 to " + std::to_string(count - 1);
  std::vector<int> usable;
  for (const int channel : channels) {
    const bool exists = channel >= 0 && static_cast<std::size_t>(channel) < count;
    const bool repeated = exists && std::find(usable.begin(), usable.end(), channel) != usable.end();
    if (!exists && channel != kNoChannel) LogDropped(input, channel, name, present);
    if (repeated) LogDropped(input, channel, name, "it is in the set already");
    usable.push_back(exists && !repeated ? channel : kNoChannel);
  }
  return usable;
}

bool HasChannel(const std::vector<int>& channels) {
  return std::any_of(channels.begin(), channels.end(), [](int channel) { return channel != kNoChannel; });
}

}  // namespace

DriverInfo::DriverInfo(ILogic* logic, Common::Config::Configuration* configuration)
    : configuration_(configuration), logic_(logic) {}

void DriverInfo::SelectAudioDriver(int index) {
  logic_->PostCommand(new Commands::SetAudioDriver(index));
}

void DriverInfo::SelectAudioDriverByName(const std::string& name) {
  const auto found = std::find(drivers_.begin(), drivers_.end(), name);
  if (found != drivers_.end()) SelectAudioDriver(static_cast<int>(found - drivers_.begin()));
}

void DriverInfo::SelectAudioSystem(int index) {
  logic_->PostCommand(new Commands::SetAudioSystem(index));
}

void DriverInfo::SelectAudioSystemByName(const std::string& name) {
  const auto found = std::find(systems_.begin(), systems_.end(), name);
  if (found != systems_.end()) SelectAudioSystem(static_cast<int>(found - systems_.begin()));
}

std::string DriverInfo::DriverKey(const std::string& system, const std::string& driver, bool create) {
  const std::string systemPath = configuration_->ElementPathWithAttribute("Drivers/DriverInfo/AudioSystem",
                                                                          "Name", Sanitise(system), create);
  return configuration_->ElementPathWithAttribute(systemPath + "Driver", "Name", Sanitise(driver), create);
}

std::string DriverInfo::ChannelsKey(const char* side, const std::string& system, const std::string& driver,
                                    const std::string& name, bool create) {
  const std::string configPath = DriverKey(system, driver, create) + side + "/Config";
  return configuration_->ElementPathWithAttribute(configPath, "Name", Sanitise(name), create) + "Channels";
}

void DriverInfo::SaveChannelText(const char* side, const std::string& system, const std::string& driver,
                                 const std::string& name, const std::string& text) {
  if (driver.empty() || !configuration_) return;
  configuration_->SetString(ChannelsKey(side, system, driver, name, true), text);
}

std::string DriverInfo::LoadChannelText(const char* side, const std::string& name) {
  const std::string driver = GetAudioDriverName();
  if (!HasDriver() || driver.empty() || !configuration_) return "";
  return configuration_->GetString(ChannelsKey(side, GetAudioSystemName(), driver, name, false), "");
}

void DriverInfo::LoadChannels(const char* side, const std::string& name, std::vector<int>& channels) {
  if (!HasDriver() || GetAudioDriverName().empty()) return;
  channels = SplitChannels(side, name, LoadChannelText(side, name)).channels;
}

void DriverInfo::ApplyStoredChannels(bool input, const std::string& name) {
  if (!HasDriver()) return;
  const char* const side = input ? inputSide : outputSide;
  const std::string text = LoadChannelText(side, name);
  // Stored again exactly as read: a fresh store gets its empty set, and a set the device cannot play
  // as it stands, or one with a field that is no channel number, stays as the user left it.
  SaveChannelText(side, GetAudioSystemName(), GetAudioDriverName(), name, text);
  const StoredSet stored = SplitChannels(side, name, text);
  PostChannels(input, name, stored.channels, stored.unreadable);
}

void DriverInfo::PostChannels(bool input, const std::string& name, const std::vector<int>& channels,
                              bool unreadable) {
  logic_->PostCommand(
      new Commands::SetIOConfiguration(input, name,
                                       input ? UsableChannels(true, name, channels, inputNames_.size())
                                             : PlayableOutputs(name, channels, unreadable)));
}

bool DriverInfo::HasDriver() const {
  return driverIndex_ >= 0 && driverIndex_ < static_cast<int>(drivers_.size());
}

void DriverInfo::SaveInputConfig(const std::string& system, const std::string& driver,
                                 const std::string& name, const std::vector<int>& channels) {
  SaveChannelText(inputSide, system, driver, name, JoinChannels(channels));
  if (driver == GetAudioDriverName()) PostChannels(true, name, channels, false);
}

void DriverInfo::SaveOutputConfig(const std::string& system, const std::string& driver,
                                  const std::string& name, const std::vector<int>& channels) {
  SaveChannelText(outputSide, system, driver, name, JoinChannels(channels));
  if (driver == GetAudioDriverName()) PostChannels(false, name, channels, false);
}

void DriverInfo::SetInputConfig(const std::string& name, const std::vector<int>& channels) {
  if (HasDriver()) SaveInputConfig(GetAudioSystemName(), GetAudioDriverName(), name, channels);
}

void DriverInfo::SetOutputConfig(const std::string& name, const std::vector<int>& channels) {
  if (HasDriver()) SaveOutputConfig(GetAudioSystemName(), GetAudioDriverName(), name, channels);
}

std::vector<int> DriverInfo::PlayableOutputs(const std::string& name, const std::vector<int>& channels,
                                             bool unreadable) {
  const std::vector<int> usable = UsableChannels(false, name, channels, outputNames_.size());
  // A set whose every channel was dropped (or could not be read) would play nothing without a word; it
  // plays where a new device does instead. A set chosen to have no channel (or none at all) stays as it
  // is.
  const bool dropped = unreadable || usable != channels;
  if (!dropped || HasChannel(usable) || outputNames_.empty()) return usable;
  std::vector<int> first;
  for (std::size_t channel = 0; channel < std::min(kDefaultOutputs, outputNames_.size()); ++channel)
    first.push_back(static_cast<int>(channel));
  theLogger.Warning("No output channel of \"%s\" is left: it takes the device's first outputs, %s\n",
                    name.c_str(), JoinChannels(first).c_str());
  return first;
}

void DriverInfo::LoadInputConfig(const std::string& name, std::vector<int>& channels) {
  LoadChannels(inputSide, name, channels);
}

void DriverInfo::LoadOutputConfig(const std::string& name, std::vector<int>& channels) {
  LoadChannels(outputSide, name, channels);
}

std::string DriverInfo::GetAudioSystemName() {
  return systemIndex_ >= 0 && systemIndex_ < static_cast<int>(systems_.size()) ? systems_[systemIndex_]
                                                                               : "No Audio System";
}

std::string DriverInfo::GetAudioDriverName() {
  return HasDriver() ? drivers_[driverIndex_] : "No Audio Driver";
}

void DriverInfo::ShowAudioConfigPanel() {
  logic_->PostCommand(new Commands::ShowAudioConfigPanel());
}

void DriverInfo::StartDriver() {
  logic_->PostCommand(new Commands::StartDriver());
}

void DriverInfo::StopDriver() {
  logic_->PostCommand(new Commands::StopDriver());
}

void DriverInfo::ConfigureDriver(double sampleRate, int bufferSize) {
  if (!IsUsableSampleRate(sampleRate) || !IsUsableBlockSize(bufferSize)) return;
  if (configuration_ && HasDriver()) {
    const std::string key = DriverKey(GetAudioSystemName(), GetAudioDriverName(), true);
    configuration_->SetDouble(key + "SampleRate", sampleRate);
    configuration_->SetInt(key + "BufferSize", bufferSize);
  }
  logic_->PostCommand(new Commands::ConfigureAudioDriver(sampleRate, bufferSize));
}

void DriverInfo::OnAudioSystemListChanged(const std::vector<std::string>& names) {
  systems_ = names;
  if (configuration_) SelectAudioSystemByName(configuration_->GetString(systemKey, ""));
  SystemListChanged();
}

void DriverInfo::OnAudioDriverListChanged(int systemIndex, const std::vector<std::string>& names) {
  if (configuration_ && systemIndex >= 0 && systemIndex < static_cast<int>(systems_.size()))
    configuration_->SetString(systemKey, systems_[systemIndex]);
  driverIndex_ = -1;
  outputNames_.clear();
  inputNames_.clear();
  systemIndex_ = systemIndex;
  drivers_ = names;
  DriverListChanged();
  if (configuration_) SelectAudioDriverByName(configuration_->GetString(driverKey, ""));
}

void DriverInfo::OnAudioDriverChanged(int driverIndex, double sampleRate, int bufferSize,
                                      const std::vector<double>& sampleRates, int minBufferSize,
                                      int maxBufferSize, int granularity,
                                      const std::vector<std::string>& inputNames,
                                      const std::vector<std::string>& outputNames) {
  if (configuration_ && driverIndex >= 0 && driverIndex < static_cast<int>(drivers_.size()))
    configuration_->SetString(driverKey, drivers_[driverIndex]);
  driverIndex_ = driverIndex;
  sampleRate_ = sampleRate;
  bufferSize_ = bufferSize;
  minBufferSize_ = minBufferSize;
  maxBufferSize_ = maxBufferSize;
  granularity_ = granularity;
  sampleRates_ = sampleRates;
  inputNames_ = inputNames;
  outputNames_ = outputNames;
  MakeUnique(inputNames_);
  MakeUnique(outputNames_);

  ApplyStoredChannels(true, "Stereo Input");
  ApplyStoredChannels(false, "Stereo Output");
  DriverChanged();

  if (!configuration_ || !HasDriver()) return;
  const std::string key = DriverKey(GetAudioSystemName(), GetAudioDriverName(), false);
  // A stored value that is no rate or size (a damaged file) counts as absent.
  double storedRate = configuration_->GetDouble(key + "SampleRate", sampleRate);
  if (!IsUsableSampleRate(storedRate)) storedRate = sampleRate;
  int storedSize = configuration_->GetInt(key + "BufferSize", bufferSize);
  if (!IsUsableBlockSize(storedSize)) storedSize = bufferSize;
  if (std::fabs(storedRate - sampleRate) > 0.5 || storedSize != bufferSize) {
    // A driver that plays (one whose own settings window changed its rate) stops to take the stored
    // ones, and plays on with them.
    const bool playing = logic_->IsAudioRunning();
    ConfigureDriver(storedRate, storedSize);
    if (playing) StartDriver();
  }
}

}  // namespace Ombix::Kelvane
