/*
 * Hosts a plug-in DLL for tests. The constructor loads it and calls VSTPluginMain with callback,
 * which records every host call into the current host's calls_ and answers fixed values. The other
 * methods forward to the effect's dispatcher and parameter functions, and close sends effClose
 * once. The callback finds its host through a single global set by the constructor, so only one
 * RecordingHost may exist at a time.
 */
#include "RecordingHost.h"

#include <cstring>

#include "plugin/engine/tools/MidiEventList.h"
#include "plugin/framework/EffectOpcodes.h"
#include "plugin/framework/HostOpcodes.h"
#include "plugin/framework/VstEvents.h"

namespace {

constexpr VstIntPtr hostVersion = 2400;
constexpr int hostTextCapacity = 256;

// The host that the callback reports to; tests run one host at a time.
RecordingHost* currentHost = nullptr;

using EntryFunction = AEffect* (*)(audioMasterCallback);

}  // namespace

RecordingHost::RecordingHost(const std::string& dllPath) {
  // Set before the entry function runs, so calls the plug-in makes from inside it are recorded
  // too.
  currentHost = this;
  library_ = LoadLibraryA(dllPath.c_str());
  // If the DLL or its entry point is missing, the constructor returns without calling the entry
  // function, and no effect is created.
  if (!library_) return;
  const FARPROC address = GetProcAddress(library_, "VSTPluginMain");
  const auto entry = reinterpret_cast<EntryFunction>(reinterpret_cast<void*>(address));
  if (entry) effect_ = entry(&RecordingHost::callback);
}

RecordingHost::~RecordingHost() {
  close();
  if (library_) FreeLibrary(library_);
  currentHost = nullptr;
}

VstIntPtr RecordingHost::callback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void* /*ptr*/, float opt) {
  // The effect argument is ignored; calls made after the host is gone answer 0 and are not
  // recorded.
  RecordingHost* host = currentHost;
  if (!host) return 0;
  host->calls_.push_back(Call{opcode, index, value, opt});
  switch (opcode) {
    case audioMasterVersion:
      return hostVersion;
    case audioMasterGetTime:
      // Answers the address of the host's own timeInfo, which tests may change between calls, or 0
      // when answersTimeInfo is off.
      return host->answersTimeInfo ? reinterpret_cast<VstIntPtr>(&host->timeInfo) : 0;
    case audioMasterGetSampleRate:
      return 44100;
    case audioMasterGetBlockSize:
      return 512;
    case audioMasterUpdateDisplay:
    case audioMasterWantMidi:
      return 1;
    case audioMasterIdle:
      if (host->onIdle) host->onIdle();
      return 0;
    default:
      return 0;
  }
}

VstIntPtr RecordingHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string RecordingHost::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
  char buffer[hostTextCapacity];
  // The non-zero filler with a final terminator means a reply the plug-in never wrote comes back
  // as 255 filler characters rather than an empty string.
  std::memset(buffer, 0x55, sizeof buffer);
  buffer[hostTextCapacity - 1] = '\0';
  dispatch(opcode, index, value, buffer);
  return buffer;
}

VstIntPtr RecordingHost::canDo(const std::string& capability) {
  // The text is copied into a terminated, writable buffer, since the dispatcher takes a non-const
  // pointer.
  std::vector<char> text(capability.begin(), capability.end());
  text.push_back('\0');
  return dispatch(effCanDo, 0, 0, text.data());
}

void RecordingHost::setParameter(VstInt32 index, float value) {
  effect_->setParameter(effect_, index, value);
}

float RecordingHost::getParameter(VstInt32 index) {
  return effect_->getParameter(effect_, index);
}

std::string RecordingHost::display(VstInt32 index, float value) {
  // Changes the live value before reading its display text.
  setParameter(index, value);
  return text(effGetParamDisplay, index);
}

VstIntPtr RecordingHost::sendMidi(const std::vector<std::vector<unsigned char>>& messages) {
  // The list holds the events until dispatch returns.
  MidiEventList list(messages);
  return dispatch(effProcessEvents, 0, 0, list.get());
}

void RecordingHost::close() {
  // effect_ is cleared after effClose, so the destructor's close after an explicit one sends
  // nothing.
  if (!effect_) return;
  dispatch(effClose);
  effect_ = nullptr;
}

int RecordingHost::countCalls(VstInt32 opcode) const {
  int count = 0;
  for (const Call& call : calls_) count += call.opcode == opcode ? 1 : 0;
  return count;
}
