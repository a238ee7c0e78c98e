// A plug-in with a single output, on which it plays 0.5.

#include <algorithm>

#include "host/hosting/tests/plugins/TestEffect.h"

namespace {

using namespace Ombix::Kelvane;

TestPlugins::AEffect effect;

void Play(AEffect*, float**, float** outputs, VstInt32 frames) {
  std::fill_n(outputs[0], frames, 0.5f);
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback) {
  TestPlugins::InitEffect(effect);
  effect.numOutputs = 1;
  effect.processReplacing = Play;
  return &effect;
}
