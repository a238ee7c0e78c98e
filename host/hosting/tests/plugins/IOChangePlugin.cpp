// A plug-in that plays 0.5 on every output and changes its record when a program is chosen, then tells
// the host with audioMasterIOChanged: it goes from two outputs to four, or changes its latency alone.
// Each change is made either at once, on the thread that chose the program (the host's GUI thread), or
// in the plug-in's next block, on the audio thread.

#include <algorithm>
#include <atomic>

#include "host/hosting/tests/plugins/TestEffect.h"

namespace {

using namespace Ombix::Kelvane;

enum Program : VstInt32 {
  kSteady,
  kFourOutputsNow,
  kFourOutputsInBlock,
  kLatencyNow,
  kLatencyInBlock,
  kProgramCount,
};

constexpr VstInt32 kOutputsAfter = 4;
constexpr VstInt32 kLatencyAfter = 512;

TestPlugins::AEffect effect;
AudioMasterCallback host;
std::atomic<VstInt32> changeInBlock{kSteady};  // the change the next block makes

void Change(VstInt32 program) {
  if (program == kFourOutputsNow || program == kFourOutputsInBlock) {
    effect.numOutputs = kOutputsAfter;
  } else {
    effect.initialDelay = kLatencyAfter;
  }
  host(&effect, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
}

VstIntPtr Dispatch(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
  if (opcode != effSetProgram) return 0;
  if (index == kFourOutputsNow || index == kLatencyNow) Change(index);
  if (index == kFourOutputsInBlock || index == kLatencyInBlock) changeInBlock = index;
  return 0;
}

void Play(AEffect*, float**, float** outputs, VstInt32 frames) {
  for (VstInt32 channel = 0; channel < effect.numOutputs; ++channel) std::fill_n(outputs[channel], frames, 0.5f);
  if (const VstInt32 program = changeInBlock.exchange(kSteady)) Change(program);
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback callback) {
  host = callback;
  changeInBlock = kSteady;
  TestPlugins::InitEffect(effect, Dispatch);
  effect.numPrograms = kProgramCount;
  effect.processReplacing = Play;
  return &effect;
}
