// A plug-in that asks the host what plug-ins of the wild ask and records every answer as a text line:
// the capabilities when it is opened, the block size when it is resumed, and the block size and the
// time info's sample position in every block it processes.

#include <cstdio>
#include <string>

#include "host/hosting/tests/plugins/TestEffect.h"
#include "host/hosting/tests/plugins/TestLog.h"

namespace {

using namespace Ombix::Kelvane;

// The capabilities asked at open, in this order.
const char* const kCapabilities[] = {"sizeWindow",       "acceptIOChanges",     "offline",
                                     "shellCategory",    "openFileSelector",    "editFile",
                                     "sendVstMidiEvent", "receiveVstMidiEvent", "no such capability"};

TestPlugins::TestLog testLog;
AudioMasterCallback hostCallback;

void Record(const std::string& line) {
  testLog.Record(line);
}

VstIntPtr AskHost(AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
  return hostCallback(effect, opcode, 0, value, ptr, 0.0f);
}

void AskCapabilities(AEffect* effect) {
  for (const char* capability : kCapabilities) {
    std::string text = capability;
    Record("canDo " + text + " -> " + std::to_string(AskHost(effect, audioMasterCanDo, 0, text.data())));
  }
}

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr value, void*, float) {
  if (opcode == effOpen) AskCapabilities(effect);
  if (opcode == effMainsChanged && value == 1)
    Record("resume blockSize " + std::to_string(AskHost(effect, audioMasterGetBlockSize)));
  return 0;
}

void ProcessReplacing(AEffect* effect, float**, float** outputs, VstInt32 frames) {
  const auto* time =
      reinterpret_cast<const VstTimeInfo*>(AskHost(effect, audioMasterGetTime, kVstPpqPosValid));
  char line[128];
  std::snprintf(line, sizeof line, "process %d blockSize %lld samplePos %.0f", static_cast<int>(frames),
                static_cast<long long>(AskHost(effect, audioMasterGetBlockSize)),
                time ? time->samplePos : -1.0);
  Record(line);
  for (VstInt32 channel = 0; channel < effect->numOutputs; ++channel) {
    for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] = 0.0f;
  }
}

AEffect effect;

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback host) {
  hostCallback = host;
  TestPlugins::InitEffect(effect, Dispatch);
  effect.processReplacing = ProcessReplacing;
  return &effect;
}

extern "C" const char* HostAnswersLog() {
  return testLog.Text();
}

extern "C" void HostAnswersClear() {
  testLog.Clear();
}
