// An effect with two inputs and two outputs that passes its inputs on and then uses them as scratch,
// as some effects do: after each block its inputs hold 0.3.

#include <algorithm>

#include "host/hosting/tests/plugins/TestEffect.h"

namespace {

using namespace Ombix::Kelvane;

constexpr VstInt32 kChannels = 2;
constexpr float kScratch = 0.3f;

TestPlugins::AEffect effect;

void PassOn(AEffect*, float** inputs, float** outputs, VstInt32 frames) {
  for (VstInt32 channel = 0; channel < kChannels; ++channel) {
    std::copy_n(inputs[channel], frames, outputs[channel]);
    std::fill_n(inputs[channel], frames, kScratch);
  }
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback) {
  TestPlugins::InitEffect(effect);
  effect.numInputs = kChannels;
  effect.numOutputs = kChannels;
  effect.processReplacing = PassOn;
  return &effect;
}
