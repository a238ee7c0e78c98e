/*
 * Wraps one loaded VST effect as an IAudioProcessor: host calls become dispatcher opcodes, and the
 * plug-in's calls back arrive in HostCallback. Open sends the rate and block size, reads the
 * strings and pin properties and starts processing under CrashGuard; if the plug-in faults, it is
 * marked crashed and an exception is thrown. Most later calls do nothing once it is crashed.
 * Channel counts are kept twice: the raw counts last decided on, which tell whether a channel note
 * is news, and the clamped opened counts, which bound what Process will run.
 */
#include "host/hosting/VSTPluginImpl.h"

#include <algorithm>
#include <cstring>

#include "common/logging/Logger.h"
#include "common/system/threading/ScopedLock.h"
#include "host/hosting/CrashGuard.h"
#include "host/hosting/EffectRegistry.h"
#include "host/hosting/PluginCrashed.h"
#include "host/hosting/VstKeys.h"

namespace Ombix::Kelvane {

namespace {

using Common::System::Threading::ScopedLock;

constexpr std::size_t kPropertiesSize = 128;  // a pin-properties record
constexpr std::size_t kProgramNameSize = 256;
constexpr std::size_t kPluginTextSize = 257;  // vendor and product texts asked of the plug-in

// Negative values become 0 and larger ones the limit; for example, -1 gives 0, and 80 against
// kMaxChannels gives 64.
int Clamp(VstInt32 value, int most) {
  return std::clamp(static_cast<int>(value), 0, most);
}

}  // namespace

VSTPluginImpl::VSTPluginImpl(std::unique_ptr<const std::string> folder,
                             std::unique_ptr<Common::System::Library> library, AEffect* effect)
    : VSTPlugin(std::move(folder), std::move(library)),
      programCount_(Clamp(effect->numPrograms, kMaxPrograms)),
      effect_(effect) {
  // The effect stays paired with this object in the registry until the destructor removes it,
  // whether or not closing faulted.
  EffectRegistry::Add(effect_, this);
}

VSTPluginImpl::~VSTPluginImpl() {
  ScopedLock hold(&lock_);
  if (!crashed_) {
    // Closing runs under lock_ and CrashGuard: the editor closes, processing stops and the effect
    // is told to close. A plug-in already crashed is sent none of these.
    const unsigned long fault = CrashGuard::Run([this] {
      CloseEditorLocked();
      Suspend();
      Dispatch(effClose);
    });
    if (fault != 0) Common::Logging::theLogger.Critical("Plugin crashed on close\n");
  }
  EffectRegistry::Remove(effect_);
}

VstIntPtr VSTPluginImpl::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

bool VSTPluginImpl::CountsChanged() const {
  // Raw counts are compared, not clamped ones, so a change beyond 64 channels is still seen.
  return effect_->numInputs != decidedInputs_ || effect_->numOutputs != decidedOutputs_;
}

bool VSTPluginImpl::HasEditor() const {
  return (effect_->flags & effFlagsHasEditor) != 0;
}

void VSTPluginImpl::Open(int blockSize, double sampleRate) {
  ScopedLock hold(&lock_);
  if (crashed_) return;
  // The block size and rate are stored before the guarded calls, so they stand even when opening
  // faults.
  blockSize_ = blockSize;
  sampleRateKHz_ = sampleRate / 1000.0;
  const unsigned long fault = CrashGuard::Run([this, blockSize, sampleRate] {
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    Dispatch(effSetBlockSize, 0, blockSize);
    ProductString();
    VendorString();
    const int inputs = NumInputs();
    const int outputs = NumOutputs();
    // Properties are asked for each pin index up to the larger count, with a freshly zeroed record
    // each time; the answers are not kept.
    for (int i = 0; i < std::max(inputs, outputs); ++i) {
      char properties[kPropertiesSize] = {};
      if (i < inputs) Dispatch(effGetInputProperties, i, 0, properties);
      if (i < outputs) Dispatch(effGetOutputProperties, i, 0, properties);
    }
    Resume();
    openedInputs_ = NumInputs();
    openedOutputs_ = NumOutputs();
    decidedInputs_ = effect_->numInputs;
    decidedOutputs_ = effect_->numOutputs;
  });
  opened_ = fault == 0;
  // A fault leaves the plug-in crashed, not running and not opened, and the caller receives
  // PluginCrashed carrying the fault value.
  if (fault != 0) {
    crashed_ = true;
    running_ = false;
    Common::Logging::theLogger.Critical("Plugin crashed on open\n");
    throw PluginCrashed(fault);
  }
}

void VSTPluginImpl::Process(float** inputs, float** outputs, int frames) {
  // A plug-in whose present counts exceed those it was opened with is given no block until
  // TakeChannelChange takes them. For example, if it was opened with 2 outputs and now says 6,
  // blocks are skipped until 6 is taken.
  if (running_ && effect_->numInputs <= openedInputs_ && effect_->numOutputs <= openedOutputs_)
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

std::intptr_t VSTPluginImpl::ProcessEvents(int count, const PackedMidiEvent* events) {
  if (crashed_) return 0;
  // The packed words are built into the plug-in's event record with the current rate in kilohertz
  // and the block size.
  return Dispatch(effProcessEvents, 0, 0, events_.Build(count, events, sampleRateKHz_, blockSize_));
}

void VSTPluginImpl::OpenEditor(void* parentWindow) {
  ScopedLock hold(&lock_);
  if (crashed_ || editorOpen_ || !HasEditor()) return;
  if (!parentWindow) {
    // An editor needs a window to live in: without one it would make a top-level window of its
    // own, or fail inside the plug-in.
    Common::Logging::theLogger.Warning("Editor not opened: no parent window\n");
    return;
  }
  Dispatch(effEditOpen, 0, 0, parentWindow);
  ERect* rect = nullptr;
  // The plug-in fills in a pointer to its own rectangle; the width and height from it go out
  // through SizeChanged before the editor counts as open.
  Dispatch(effEditGetRect, 0, 0, &rect);
  if (rect) SizeChanged(rect->right - rect->left, rect->bottom - rect->top);
  editorOpen_ = true;
}

void VSTPluginImpl::CloseEditor() {
  ScopedLock hold(&lock_);
  if (!crashed_) CloseEditorLocked();
}

// Expects lock_ to be held by the caller, as CloseEditor and the destructor do.
void VSTPluginImpl::CloseEditorLocked() {
  if (!HasEditor() || !editorOpen_) return;
  Dispatch(effEditClose);
  editorOpen_ = false;
}

void VSTPluginImpl::EditorIdle() {
  ScopedLock hold(&lock_);
  if (editorOpen_ && !crashed_) Dispatch(effEditIdle);
}

std::string VSTPluginImpl::CachedString(std::string& cache, VstInt32 opcode) {
  // An empty answer is not cached, so the plug-in is asked again on each call until it gives text.
  // The last byte is forced to zero, so at most 256 characters are kept.
  if (cache.empty() && !crashed_) {
    char text[kPluginTextSize] = {};
    Dispatch(opcode, 0, 0, text);
    text[kPluginTextSize - 1] = '\0';
    cache = text;
  }
  return cache;
}

std::string VSTPluginImpl::ProductString() {
  return CachedString(product_, effGetProductString);
}

std::string VSTPluginImpl::VendorString() {
  return CachedString(vendor_, effGetVendorString);
}

int VSTPluginImpl::NumInputs() {
  return Clamp(effect_->numInputs, kMaxChannels);
}

int VSTPluginImpl::NumOutputs() {
  return Clamp(effect_->numOutputs, kMaxChannels);
}

IAudioProcessor::ChannelChange VSTPluginImpl::TakeChannelChange() {
  // The exchange clears the note as it is read, so each note is taken once; notes that come before
  // Open are dropped.
  if (!ioChanged_.exchange(false) || !opened_) return ChannelChange::None;
  // A change of latency alone (the usual reason) leaves the plug-in playing as it is.
  if (!CountsChanged()) return ChannelChange::None;
  const int inputs = effect_->numInputs;
  const int outputs = effect_->numOutputs;
  // Refused counts are not looked at again until they change: a refused plug-in that says its latency
  // changed in every block costs the host nothing more.
  decidedInputs_ = inputs;
  decidedOutputs_ = outputs;
  // Refused leaves the opened counts as they were, so Process skips blocks. If it was opened with
  // 2 outputs and now says 80, 80 is decided and no block runs until a later note brings counts
  // within the limit.
  if (inputs > kMaxChannels || outputs > kMaxChannels) return ChannelChange::Refused;
  // Past the check above, the clamp only turns negative counts into 0.
  openedInputs_ = Clamp(inputs, kMaxChannels);
  openedOutputs_ = Clamp(outputs, kMaxChannels);
  return ChannelChange::Taken;
}

void VSTPluginImpl::SetSampleRate(double rate) {
  if (!opened_) {  // the rate reaches the plug-in when it is opened
    sampleRateKHz_ = rate / 1000.0;
    return;
  }
  // An opened plug-in gets the rate while suspended, and Resume then starts processing, even for a
  // plug-in that was not running before.
  Suspend();
  sampleRateKHz_ = rate / 1000.0;
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  Resume();
}

void VSTPluginImpl::SetBlockSize(int frames) {
  if (!opened_) {
    blockSize_ = frames;
    return;
  }
  Suspend();
  blockSize_ = frames;
  Dispatch(effSetBlockSize, 0, frames);
  Resume();
}

void VSTPluginImpl::SendKey(VstInt32 opcode, const PluginKeyEvent& key) {
  if (crashed_) return;
  const float modifiers = static_cast<float>(key.modifiers + 0.00001);
  // The character goes as the index, the key code turned into a VST virtual key as the value, and
  // the modifiers in the float argument.
  Dispatch(opcode, key.character, ToVstVirtualKey(key.keyCode), nullptr, modifiers);
}

bool VSTPluginImpl::KeyDown(const PluginKeyEvent& key) {
  // Answers false whatever the plug-in did with the key.
  SendKey(effEditKeyDown, key);
  return false;
}

bool VSTPluginImpl::KeyUp(const PluginKeyEvent& key) {
  SendKey(effEditKeyUp, key);
  return false;
}

bool VSTPluginImpl::ProgramName(unsigned index, PatchInfo& patch) {
  if (crashed_) return false;
  char name[kProgramNameSize] = {};
  // A zero answer means no name for that index, and the patch is left untouched.
  if (Dispatch(effGetProgramNameIndexed, static_cast<VstInt32>(index), -1, name) == 0) return false;
  name[kProgramNameSize - 1] = '\0';
  patch.index = static_cast<int>(index);
  // An empty name is shown as <Empty>, and no category is given.
  patch.name = name[0] ? name : "<Empty>";
  patch.category.clear();
  return true;
}

std::intptr_t VSTPluginImpl::SetProgram(unsigned index) {
  if (crashed_) return 0;
  // The program number goes both as the index and as the value.
  return Dispatch(effSetProgram, static_cast<VstInt32>(index), static_cast<VstIntPtr>(index));
}

void VSTPluginImpl::Resume() {
  // Sends effMainsChanged with 1, then effStartProcess; Suspend undoes them in reverse order. Each
  // does nothing when already in the state asked for.
  if (running_) return;
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effStartProcess);
  running_ = true;
}

void VSTPluginImpl::Suspend() {
  if (!running_) return;
  // running_ is cleared before the plug-in is stopped, so Process skips blocks from here on.
  running_ = false;
  Dispatch(effStopProcess);
  Dispatch(effMainsChanged, 0, 0);
}

VstIntPtr VSTPluginImpl::HostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                      float) {
  switch (opcode) {
    // Any opcode not listed answers 0.
    case audioMasterGetNumAutomatableParameters:
      return effect_->numParams;
    case audioMasterNeedIdle:
      return 1;
    case audioMasterSizeWindow:
      // The plug-in gives the width as the index and the height as the value.
      SizeChanged(index, static_cast<int>(value));
      return 1;
    case audioMasterGetSampleRate:
      // The stored rate in kilohertz goes back as whole hertz, truncated.
      return static_cast<VstIntPtr>(sampleRateKHz_ * 1000.0);
    case audioMasterGetBlockSize:
      return blockSize_;
    case audioMasterWillReplaceOrAccumulate:
      return 1;
    case audioMasterIOChanged:
      // Followed off the audio thread; here, on any thread, it is only noted, and passed on when the
      // channel counts changed. A change of latency alone, which some plug-ins say in every block, asks
      // nothing of the host.
      ioChanged_ = true;
      if (ChannelsChanged && CountsChanged()) ChannelsChanged();
      return 1;
    case audioMasterGetDirectory:
      // The folder's characters are handed over as a pointer cast to an integer.
      return reinterpret_cast<VstIntPtr>(Folder().c_str());
    case audioMasterUpdateDisplay:
      UpdateDisplay();
      return 0;  // the common answer (1) stands
    default:
      return 0;
  }
}

}  // namespace Ombix::Kelvane
