// A plug-in that takes its time to close, as some do while they save or free a large state. When
// asked to close it sets the event "SlowClosePlugin.Closing.<process id>", then waits until the
// event "SlowClosePlugin.MayClose.<process id>" is set (a minute at most) before it answers.

#include <windows.h>

#include <cstring>
#include <string>

#include "host/hosting/tests/plugins/TestEffect.h"

namespace {

using namespace Ombix::Kelvane;

constexpr DWORD kLongestCloseMs = 60000;

TestPlugins::AEffect effect;

// The named event of this process, made when it is not there yet.
HANDLE ProcessEvent(const std::string& name) {
  const std::string full = "SlowClosePlugin." + name + "." + std::to_string(GetCurrentProcessId());
  return CreateEventA(nullptr, TRUE, FALSE, full.c_str());
}

void CloseSlowly() {
  const HANDLE closing = ProcessEvent("Closing");
  const HANDLE mayClose = ProcessEvent("MayClose");
  SetEvent(closing);
  WaitForSingleObject(mayClose, kLongestCloseMs);
  CloseHandle(mayClose);
  CloseHandle(closing);
}

VstIntPtr Dispatch(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case effClose:
      CloseSlowly();
      return 0;
    case effGetProductString:
      std::strcpy(static_cast<char*>(ptr), "Slow Close");
      return 1;
    case effGetVendorString:
      std::strcpy(static_cast<char*>(ptr), "Ombix Tests");
      return 1;
    default:
      return 0;
  }
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback) {
  TestPlugins::InitEffect(effect, Dispatch);
  effect.flags |= effFlagsIsSynth;
  return &effect;
}
