#pragma once

#include <boost/signals2/signal.hpp>
#include <functional>
#include <string>

#include "host/hosting/PackedMidiEvent.h"
#include "host/hosting/PatchInfo.h"
#include "host/hosting/PluginKeyEvent.h"

namespace Ombix::Kelvane {

// A loaded plug-in as the rest of the host sees it: opened at a block size and rate, fed with MIDI
// and audio blocks, its editor opened in a parent window, its programs listed and chosen.
class IAudioProcessor {
 public:
  // The most inputs and outputs a plug-in is processed with.
  static constexpr int kMaxChannels = 64;

  // What a plug-in's word that its channels changed came to (TakeChannelChange).
  enum class ChannelChange {
    None,     // nothing said, or a change of latency alone: it plays on as it is
    Taken,    // new channel counts, which it is processed with from now on
    Refused,  // more channels than it may have: it is not processed
  };

  virtual ~IAudioProcessor() = default;

  boost::signals2::signal<void()> UpdateDisplay;       // the plug-in asked for a display refresh
  boost::signals2::signal<void()> ProgramListChanged;  // the plug-in's program names changed
  boost::signals2::signal<void(int width, int height)> SizeChanged;
  boost::signals2::signal<void(int program)> ProgramChanged;
  boost::signals2::signal<void(int parameter)> ParameterChanged;
  // Called on whatever thread the plug-in says that its channels changed (its audio thread too) when
  // their counts changed, so it neither allocates nor locks. Set before Open.
  std::function<void()> ChannelsChanged;

  virtual void Open(int blockSize, double sampleRate) = 0;
  virtual void Process(float** inputs, float** outputs, int frames) = 0;
  virtual std::intptr_t ProcessEvents(int count, const PackedMidiEvent* events) = 0;
  virtual void OpenEditor(void* parentWindow) = 0;
  virtual void CloseEditor() = 0;
  virtual void EditorIdle() = 0;
  virtual std::string ProductString() = 0;
  virtual std::string VendorString() = 0;
  virtual int NumInputs() = 0;
  virtual int NumOutputs() = 0;
  // Any thread, without a lock: the plug-in has said that its channels changed, their counts differ
  // from those it is processed with, and that has not been taken yet.
  virtual bool ChannelChangeSaid() const = 0;
  // Off the audio thread, with the audio lock held: takes what the plug-in said. Taken when its channel
  // counts now differ from those it processes with; from then on it is processed with the new counts
  // (NumInputs and NumOutputs), for which the caller relinks it.
  virtual ChannelChange TakeChannelChange() = 0;
  virtual void SetSampleRate(double rate) = 0;
  virtual void SetBlockSize(int frames) = 0;
  virtual bool KeyDown(const PluginKeyEvent& key) = 0;
  virtual bool KeyUp(const PluginKeyEvent& key) = 0;
  virtual int NumPrograms() = 0;
  virtual bool ProgramName(unsigned index, PatchInfo& patch) = 0;
  virtual std::intptr_t SetProgram(unsigned index) = 0;
};

}  // namespace Ombix::Kelvane
