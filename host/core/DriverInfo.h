#pragma once

#include "host/core/IDriverInfo.h"

namespace Common::Config {
class Configuration;
}

namespace Ombix::Kelvane {

class ILogic;

// The audio settings model: filled by the engine's events on the GUI thread, its choices stored in
// the configuration under "Drivers/". On every driver change it re-applies the stored channel sets
// "Stereo Input" and "Stereo Output" and the stored rate and buffer size of that driver.
// A channel set is stored exactly as the user gave it: only the set handed to the engine is fitted to
// the open device, so a device that lacks some channels today takes nothing from what is stored. A
// driver change stores the text it read back unchanged; only the user's choice changes a stored set.
class DriverInfo : public IDriverInfo {
 public:
  // configuration may be null: then nothing is read or stored.
  DriverInfo(ILogic* logic, Common::Config::Configuration* configuration);
  DriverInfo(const DriverInfo&) = delete;
  DriverInfo& operator=(const DriverInfo&) = delete;

  void SelectAudioDriver(int index) override;
  void SelectAudioDriverByName(const std::string& name) override;
  void SelectAudioSystem(int index) override;
  void SelectAudioSystemByName(const std::string& name) override;
  const std::vector<std::string>& GetAudioSystems() override { return systems_; }
  const std::vector<std::string>& GetAudioDrivers() override { return drivers_; }
  const std::vector<double>& GetSampleRates() override { return sampleRates_; }
  const std::vector<std::string>& GetInputNames() override { return inputNames_; }
  const std::vector<std::string>& GetOutputNames() override { return outputNames_; }
  // Stores the set as given. For the open driver the engine gets it with the channels the device
  // does not have, and repeated ones, as -1 (none), each with a log line.
  void SaveInputConfig(const std::string& system, const std::string& driver, const std::string& name,
                       const std::vector<int>& channels) override;
  void SetInputConfig(const std::string& name, const std::vector<int>& channels) override;
  // As SaveInputConfig; a set that keeps no output that way plays on the device's first two outputs.
  void SaveOutputConfig(const std::string& system, const std::string& driver, const std::string& name,
                        const std::vector<int>& channels) override;
  void SetOutputConfig(const std::string& name, const std::vector<int>& channels) override;
  // A stored field that is no channel number (empty, no number, out of range) keeps its place as -1
  // (none), with a log line.
  void LoadInputConfig(const std::string& name, std::vector<int>& channels) override;
  void LoadOutputConfig(const std::string& name, std::vector<int>& channels) override;
  int GetMinBufferSize() override { return minBufferSize_; }
  int GetMaxBufferSize() override { return maxBufferSize_; }
  int GetBufferGranularity() override { return granularity_; }
  std::string GetAudioSystemName() override;
  std::string GetAudioDriverName() override;
  int GetBufferSize() override { return bufferSize_; }
  double GetSampleRate() override { return sampleRate_; }
  void ShowAudioConfigPanel() override;
  void StartDriver() override;
  void StopDriver() override;
  // Does nothing for a rate that is not finite and positive or a size below 1.
  void ConfigureDriver(double sampleRate, int bufferSize) override;

  // The engine's news, applied by events on the GUI thread.
  void OnAudioSystemListChanged(const std::vector<std::string>& names);
  void OnAudioDriverListChanged(int systemIndex, const std::vector<std::string>& names);
  void OnAudioDriverChanged(int driverIndex, double sampleRate, int bufferSize,
                            const std::vector<double>& sampleRates, int minBufferSize, int maxBufferSize,
                            int granularity, const std::vector<std::string>& inputNames,
                            const std::vector<std::string>& outputNames);

 private:
  // The key prefix of the element of a driver of a system ("Drivers/DriverInfo/AudioSystem<i>/Driver<j>/").
  std::string DriverKey(const std::string& system, const std::string& driver, bool create);
  // The key of the "Channels" attribute of a stored set.
  std::string ChannelsKey(const char* side, const std::string& system, const std::string& driver,
                          const std::string& name, bool create);
  void SaveChannelText(const char* side, const std::string& system, const std::string& driver,
                       const std::string& name, const std::string& text);
  // The stored text of a set of the open driver; empty when none is stored.
  std::string LoadChannelText(const char* side, const std::string& name);
  void LoadChannels(const char* side, const std::string& name, std::vector<int>& channels);
  // Hands a stored set of the open driver to the engine, and leaves its text as it was.
  void ApplyStoredChannels(bool input, const std::string& name);
  // Hands a set to the engine, fitted to the open device; unreadable: a field of its stored text was
  // no channel number.
  void PostChannels(bool input, const std::string& name, const std::vector<int>& channels, bool unreadable);
  // The set with the channels the device lacks dropped; the first outputs when that (or a field that
  // could not be read) leaves none.
  std::vector<int> PlayableOutputs(const std::string& name, const std::vector<int>& channels,
                                   bool unreadable);
  bool HasDriver() const;

  Common::Config::Configuration* const configuration_;
  ILogic* const logic_;
  int systemIndex_ = -1;
  int driverIndex_ = -1;
  int bufferSize_ = 256;
  int minBufferSize_ = 256;
  int maxBufferSize_ = 256;
  int granularity_ = 0;
  double sampleRate_ = 44100.0;
  std::vector<std::string> systems_;
  std::vector<std::string> drivers_;
  std::vector<double> sampleRates_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
};

}  // namespace Ombix::Kelvane
