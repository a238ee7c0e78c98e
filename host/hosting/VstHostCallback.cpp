#include "host/hosting/VstHostCallback.h"

#include <cstdio>
#include <cstring>

#include "host/hosting/DirectoryRegistry.h"
#include "host/hosting/EffectRegistry.h"
#include "host/hosting/HostTexts.h"
#include "host/hosting/ProcessLevelRegistry.h"
#include "host/hosting/TimeInfo.h"
#include "host/hosting/VSTPlugin.h"

namespace Ombix::Kelvane {

namespace {

constexpr VstIntPtr kVstVersion = 2400;
constexpr VstIntPtr kEnglish = 1;
constexpr std::size_t kHostTextSize = 64;  // the plug-in's buffer for the host's vendor and product

VstIntPtr CopyHostText(void* buffer, const char* text) {
  if (!buffer) return 0;
  std::snprintf(static_cast<char*>(buffer), kHostTextSize, "%s", text);
  return 1;
}

// The capabilities the host has: it sends MIDI events and time info to the plug-in and starts and stops
// its processing; the size of a plug-in's editor follows its requests, and a change of its channel counts
// is followed. Every other capability a plug-in asks about is answered no, so that it does not rely on what
// the host would not do: events a plug-in sends ("receiveVstEvents") are dropped, and there is no file
// selector, offline processing or shell.
bool HostCanDo(const void* text) {
  static const char* const kCapabilities[] = {"sendVstEvents",    "sendVstMidiEvent", "sendVstTimeInfo",
                                              "startStopProcess", "sizeWindow",       "acceptIOChanges"};
  if (!text) return false;
  for (const char* capability : kCapabilities) {
    if (std::strcmp(static_cast<const char*>(text), capability) == 0) return true;
  }
  return false;
}

VstIntPtr CommonAnswer(VstInt32 opcode, void* ptr) {
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterIOChanged:
      return 1;
    case audioMasterGetVendorString:
      return CopyHostText(ptr, hostTexts.vendor);
    case audioMasterGetProductString:
      return CopyHostText(ptr, hostTexts.product);
    case audioMasterGetVendorVersion:
      return hostTexts.vendorVersion;
    case audioMasterCanDo:
      return HostCanDo(ptr) ? 1 : 0;
    case audioMasterGetLanguage:
      return kEnglish;
    case audioMasterGetDirectory:
      return reinterpret_cast<VstIntPtr>(directoryRegistry.CurrentFolder());
    case audioMasterUpdateDisplay:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

VstIntPtr VstHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                          float opt) {
  switch (opcode) {
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(&vstTimeInfo);
    case audioMasterTempoAt:
      return static_cast<VstIntPtr>(vstTimeInfo.tempo * 10000.0);
    case audioMasterGetCurrentProcessLevel:
      return processLevelRegistry.CurrentLevel();
    default:
      break;
  }
  if (effect) {
    if (VSTPlugin* plugin = EffectRegistry::Find(effect)) {
      if (const VstIntPtr answer = plugin->HostCallback(effect, opcode, index, value, ptr, opt))
        return answer;
    }
  }
  return CommonAnswer(opcode, ptr);
}

}  // namespace Ombix::Kelvane
