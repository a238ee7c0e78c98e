/*
 * Connects one hosted plug-in's container to the audio graph and to the owning Engine. Block-time
 * calls such as ProcessBlock, key, program and size changes go to the processor only while one is
 * open. The container's lifecycle callbacks become status bits (loading, active, failed) and
 * adding to or removing from the audio engine's job list. Its other notifications are posted to
 * the Engine as events carrying the plug-in's id.
 */
#include "host/core/audio/AudioPlugin.h"

#include "common/system/threading/ScopedLock.h"
#include "host/core/Engine.h"
#include "host/core/PluginStatus.h"
#include "host/core/audio/AudioEngine.h"
#include "host/core/events/PluginMidiKey.h"
#include "host/core/events/PluginNameChanged.h"
#include "host/core/events/PluginPatchesChanged.h"
#include "host/core/events/PluginSizeChanged.h"
#include "host/core/events/PluginStatusChanged.h"
#include "host/core/events/PluginUpdateDisplay.h"
#include "host/drivers/midi/MidiChannelState.h"

namespace Ombix::Kelvane {

using Common::System::Threading::ScopedLock;

// The container is given the audio engine's lock, so container work and blocks are serialised on
// that one lock.
AudioPlugin::AudioPlugin(PluginFactory* factory, AudioEngine* audioEngine, Engine* engine)
    : PluginContainer(factory, &audioEngine->Lock()),
      AudioLink(audioEngine, nullptr),
      owner_(engine),
      audioEngine_(audioEngine) {
  // Starts from the engine's current size and rate; later rates arrive through the connection
  // below, later sizes through OnBlockSize.
  blockSize_ = audioEngine_->BlockSize();
  sampleRate_ = audioEngine_->SampleRate();
  sampleRateConnection_ =
      audioEngine_->SampleRateChanged.connect([this](double rate) { OnSampleRate(rate); });
}

AudioPlugin::~AudioPlugin() {
  // All teardown runs under the audio lock, so a block never finds the plug-in half removed.
  ScopedLock hold(audioEngine_->Lock());
  // Disconnected first, so OnSampleRate can no longer run on this object while it is being
  // destroyed.
  sampleRateConnection_.disconnect();
  Disconnect();
  // Never left in a job list, whatever way the container went.
  audioEngine_->RemovePlugin(this);
  Unlink();
}

void AudioPlugin::SetStatus(int status) {
  // An unchanged value posts nothing, so repeated calls with the same bits give one event.
  if (status == status_) return;
  status_ = status;
  owner_->PostEvent(new Events::PluginStatusChanged(Id(), status));
}

void AudioPlugin::SetProgram(int program) {
  if (IAudioProcessor* processor = Processor()) processor->SetProgram(static_cast<unsigned>(program));
}

void AudioPlugin::KeyDown(const PluginKeyEvent& key) {
  if (IAudioProcessor* processor = Processor()) processor->KeyDown(key);
}

void AudioPlugin::KeyUp(const PluginKeyEvent& key) {
  if (IAudioProcessor* processor = Processor()) processor->KeyUp(key);
}

void AudioPlugin::ProcessBlock(int frames) {
  if (IAudioProcessor* processor = Processor()) processor->Process(Inputs(), Outputs(), frames);
}

void AudioPlugin::DropStaleMidi() {
  std::vector<PackedMidiEvent>& queue = QueuedMidi();
  MidiChannelState settings;
  // Every queued word is fed before the rewrite, so the state knows the latest of each setting
  // when it rewrites the queue in place; the count it returns becomes the queue's length.
  for (const PackedMidiEvent word : queue) settings.Take(word);
  const int count = static_cast<int>(queue.size());
  queue.resize(static_cast<std::size_t>(settings.RewriteForRestart(queue.data(), count, count)));
}

void AudioPlugin::SetInputCount(int count) {
  AudioLink::SetInputCount(count);
}

void AudioPlugin::SetOutputCount(int count) {
  AudioLink::SetOutputCount(count);
}

void AudioPlugin::CloseProcessor() {
  // Without an open processor, SetPlugin is not called at all.
  if (Processor()) SetPlugin(nullptr);
}

void AudioPlugin::OnBlockSize() {
  blockSize_ = audioEngine_->BlockSize();
  if (IAudioProcessor* processor = Processor()) processor->SetBlockSize(blockSize_);
}

void AudioPlugin::OnSampleRate(double) {
  sampleRate_ = audioEngine_->SampleRate();
  if (IAudioProcessor* processor = Processor()) processor->SetSampleRate(sampleRate_);
}

void AudioPlugin::OnLoading() {
  // For example, Failed|Active becomes Loading|Active: a new load clears an earlier failure.
  SetStatus((status_ & ~PluginFailed) | PluginLoading);
}

void AudioPlugin::OnActivated() {
  SetStatus((status_ & ~PluginLoading) | PluginActive);
  // The status is posted before the plug-in joins the job list and gets blocks.
  audioEngine_->AddPlugin(this);
}

void AudioPlugin::OnDeactivated() {
  // The status bits stay as they are; OnUnloaded clears them.
  audioEngine_->RemovePlugin(this);
}

void AudioPlugin::OnUnloaded() {
  // Worked cases: Active gives 0; Loading (unloaded before activation) gives Failed.
  int status = status_ & ~(PluginActive | PluginLoading);
  if (status_ & PluginLoading) status |= PluginFailed;
  SetStatus(status);
}

void AudioPlugin::DisposeSelf() {
  owner_->DisposePlugin(Id());
}

void AudioPlugin::OnSizeChanged(int width, int height) {
  owner_->PostEvent(new Events::PluginSizeChanged(Id(), width, height));
}

void AudioPlugin::OnNameChanged() {
  owner_->PostEvent(new Events::PluginNameChanged(Id(), Name()));
}

void AudioPlugin::OnUpdateDisplay() {
  owner_->PostEvent(new Events::PluginUpdateDisplay(Id()));
}

void AudioPlugin::OnMidiKey(int note, bool on) {
  // The note is narrowed to one byte for the event.
  owner_->PostEvent(new Events::PluginMidiKey(Id(), static_cast<unsigned char>(note), on));
}

void AudioPlugin::OnPatchesChanged() {
  owner_->PostEvent(new Events::PluginPatchesChanged(Id(), Programs()));
}

void AudioPlugin::OnChannelsChanged() {
  owner_->RequestChannelFollowUp();
}

}  // namespace Ombix::Kelvane
