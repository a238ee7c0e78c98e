// A plug-in that plays 0.5 on every output, 0.75 in a block whose events bring a note-on, and changes its
// record when a program is chosen, then tells the host with audioMasterIOChanged: it goes from two outputs
// to four, or changes its latency alone. Each change is made either at once, on the thread that chose the
// program (the host's GUI thread), or in the plug-in's next block, on the audio thread. Some programs say
// that its latency changed in every block, as some plug-ins do, until another program is chosen: in each
// call of a block, its events as well as its processing (which the host leaves out while the plug-in
// has more outputs than it was linked with); two of them change its outputs at once first, to four or
// to a hundred (more than any host carries).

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
  kLatencyInEveryBlock,
  kFourOutputsNowThenLatencyInEveryBlock,
  kHundredOutputsNowThenLatencyInEveryBlock,
  kProgramCount,
};

constexpr VstInt32 kOutputsAfter = 4;
constexpr VstInt32 kTooManyOutputs = 100;
constexpr VstInt32 kLatencyAfter = 512;
constexpr float kLevel = 0.5f;
constexpr float kNoteLevel = 0.75f;

TestPlugins::AEffect effect;
AudioMasterCallback host;
std::atomic<VstInt32> changeInBlock{kSteady};  // the change the next block makes
std::atomic<bool> latencyInEveryBlock{false};
// A note-on among the events sounds in the block that follows them.
bool noteInBlock = false;

void Change(VstInt32 program) {
  if (program == kFourOutputsNow || program == kFourOutputsInBlock ||
      program == kFourOutputsNowThenLatencyInEveryBlock) {
    effect.numOutputs = kOutputsAfter;
  } else if (program == kHundredOutputsNowThenLatencyInEveryBlock) {
    effect.numOutputs = kTooManyOutputs;
  } else {
    effect.initialDelay = kLatencyAfter;
  }
  host(&effect, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
}

bool MadeAtOnce(VstInt32 program) {
  return program == kFourOutputsNow || program == kLatencyNow ||
         program == kFourOutputsNowThenLatencyInEveryBlock ||
         program == kHundredOutputsNowThenLatencyInEveryBlock;
}

void SayLatencyInEveryBlock() {
  if (latencyInEveryBlock) Change(kLatencyInEveryBlock);
}

bool BringsANoteOn(const VstEvents* events) {
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(EventSlots(events)[i]);
    if ((midi->midiData[0] & 0xF0) == 0x90 && midi->midiData[2] != 0) return true;
  }
  return false;
}

VstIntPtr Dispatch(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float) {
  if (opcode == effProcessEvents) {
    noteInBlock = BringsANoteOn(static_cast<const VstEvents*>(ptr));
    SayLatencyInEveryBlock();
    return 1;
  }
  if (opcode != effSetProgram) return 0;
  latencyInEveryBlock = index == kLatencyInEveryBlock || index == kFourOutputsNowThenLatencyInEveryBlock ||
                        index == kHundredOutputsNowThenLatencyInEveryBlock;
  if (MadeAtOnce(index)) Change(index);
  if (index == kFourOutputsInBlock || index == kLatencyInBlock) changeInBlock = index;
  return 0;
}

void Play(AEffect*, float**, float** outputs, VstInt32 frames) {
  const float level = noteInBlock ? kNoteLevel : kLevel;
  noteInBlock = false;
  for (VstInt32 channel = 0; channel < effect.numOutputs; ++channel)
    std::fill_n(outputs[channel], frames, level);
  if (const VstInt32 program = changeInBlock.exchange(kSteady)) Change(program);
  SayLatencyInEveryBlock();
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback callback) {
  host = callback;
  changeInBlock = kSteady;
  latencyInEveryBlock = false;
  noteInBlock = false;
  TestPlugins::InitEffect(effect, Dispatch);
  effect.numPrograms = kProgramCount;
  effect.processReplacing = Play;
  return &effect;
}
