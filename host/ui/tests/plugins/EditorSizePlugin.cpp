// A plug-in with an editor that reports whatever size it is told to: the environment variable
// EDITOR_SIZE_PLUGIN_RECT holds its rectangle as "top left bottom right", read when the host asks.
// Empty, inverted and huge rectangles are all reported as they are.

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "host/hosting/tests/plugins/TestEffect.h"

namespace {

using namespace Ombix::Kelvane;

TestPlugins::AEffect effect;
ERect rect;

void ReadRect() {
  char text[64] = {};
  int top = 0, left = 0, bottom = 0, right = 0;
  GetEnvironmentVariableA("EDITOR_SIZE_PLUGIN_RECT", text, sizeof text);
  std::sscanf(text, "%d %d %d %d", &top, &left, &bottom, &right);
  rect = ERect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
               static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)};
}

VstIntPtr Dispatch(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case effEditOpen:
      return 1;
    case effEditGetRect:
      ReadRect();
      *static_cast<ERect**>(ptr) = &rect;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback) {
  TestPlugins::InitEffect(effect, Dispatch);
  effect.flags |= effFlagsIsSynth | effFlagsHasEditor;
  return &effect;
}
