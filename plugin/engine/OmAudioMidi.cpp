/*
 * Turns the host's MIDI events into the instrument's state and answers its questions about tempo,
 * position and transport. Notes set per-key targets and the shared gate, pitch bend sets a pitch
 * factor, and program changes select a program. Controllers either drive learned parameters or end
 * every note. Note events clear sleeping, so the engine renders again. Learning is armed by
 * setLearnParameter and disarmed by the next MIDI message of any kind.
 */
#include "plugin/engine/OmAudio.h"

#include <cmath>

#include "plugin/engine/ParameterInfo.h"

namespace {

constexpr int32_t noteOffStatus = 0x80;
constexpr int32_t noteOnStatus = 0x90;
constexpr int32_t controllerStatus = 0xB0;
constexpr int32_t programChangeStatus = 0xC0;
constexpr int32_t pitchBendStatus = 0xE0;
// Controllers that end every note: All Sound Off, All Notes Off (which hosts send as their panic and
// when their transport stops) and Poly Mode On.
constexpr int32_t allSoundOffController = 120;
constexpr int32_t allNotesOffController = 123;
constexpr int32_t polyModeOnController = 127;

constexpr float midiValueScale = 0.0078125f;  // 1/128
constexpr float keyLevelScale = 0.0625f;

constexpr float defaultTempo = 120.0f;

int32_t dataByte(int32_t byte) {
  return byte & 0x7F;
}

// The pitch factor of a bend message's most significant byte: about two semitones each way.
float pitchBendFactor(int32_t data2) {
  // With the positive side stretched, data2 127 gives x = 0.984375 * 1.015873 ≈ 1, so the factor
  // is exp(0.118) ≈ 1.125. Data2 0 gives x = -1, a factor of about 0.889, and 64 gives exactly 1.
  float x = static_cast<float>(data2 - 64) * 0.015625f;
  if (x > 0.0f) x *= 1.015873f;
  return std::exp(x * 2.0f * 0.059f);
}

}  // namespace

int32_t OmAudio::processEvents(VstEvents* events) {
  if (!events) return 1;
  for (int32_t i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = events->events[i];
    if (!event || event->type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    // The channel nibble is dropped, so every channel is handled alike. The masked data bytes stay
    // within 0..127, which keeps the controllerMap and keyTarget indexes in range.
    handleMidi(static_cast<unsigned char>(midi->midiData[0]) & 0xF0, dataByte(midi->midiData[1]),
               dataByte(midi->midiData[2]));
  }
  return 1;
}

void OmAudio::handleMidi(int32_t status, int32_t data1, int32_t data2) {
  // Exchanging on every message means a note arriving while learning is armed cancels it without
  // mapping anything.
  const int32_t armed = learnTarget.exchange(-1);
  // The mapping is made before the lookup below, so the learning message already sets its
  // parameter.
  if (armed != -1 && status == controllerStatus) controllerMap[data1] = armed;

  if (status == controllerStatus && controllerMap[data1] != unassignedController) {
    // Controller value 127 gives 0.9921875, so a controller never reaches 1.
    setParameter(controllerMap[data1], static_cast<float>(data2) * midiValueScale);
  }
  switch (status) {
    case programChangeStatus:
      // Program numbers past the last program select the last one.
      setProgram(data1 < programCount ? data1 : programCount - 1);
      updateDisplay();
      break;
    case pitchBendStatus:
      pitchBend = pitchBendFactor(data2);
      break;
    case noteOnStatus:
      // A note-on with velocity 0 counts as a note-off.
      if (data2 != 0) {
        noteOn(static_cast<int8_t>(data1), static_cast<int8_t>(data2));
      } else {
        noteOff(static_cast<int8_t>(data1));
      }
      break;
    case noteOffStatus:
      noteOff(static_cast<int8_t>(data1));
      break;
    case controllerStatus:
      if (data1 == allSoundOffController || data1 == allNotesOffController || data1 == polyModeOnController) {
        releaseAllKeys();
      }
      break;
    default:
      break;
  }
}

void OmAudio::setLearnParameter(int32_t index) {
  learnTarget = index;
}

void OmAudio::noteOn(int8_t key, int8_t velocity) {
  sleeping = false;
  sound->noteStarted();
  fadeGain = 1.0f;
  const float level = static_cast<float>(dataByte(velocity)) * midiValueScale;
  // Velocity 127 gives a level of 0.9921875 and a key target of 0.062.
  keyTarget[dataByte(key)] = level * keyLevelScale;
  gate = level;
  stepBeats = 0.0f;
  // A sync entry of 1 or more restarts that LFO at every note.
  if (decodeParameterEntry(ParameterIndex::Lfo1Sync, values[ParameterIndex::Lfo1Sync]) >= 1) {
    lfo1Beats = lfo1Phase = lfo1LastPhase = 0.0f;
  }
  if (decodeParameterEntry(ParameterIndex::Lfo2Sync, values[ParameterIndex::Lfo2Sync]) >= 1) {
    lfo2Beats = lfo2Phase = lfo2LastPhase = 0.0f;
  }
}

void OmAudio::noteOff(int8_t key) {
  // The gate closes on any key's release, even while other keys are held.
  gate = 0.0f;
  keyTarget[dataByte(key)] = 0.0f;
  sleeping = false;
}

void OmAudio::releaseAllKeys() {
  for (float& target : keyTarget) target = 0.0f;
  gate = 0.0f;
  sleeping = false;
}

float OmAudio::getTempo() {
  const VstTimeInfo* info = getTimeInfo(kVstTempoValid);
  // A tempo that is zero, negative or not a number falls back to 120.
  if (!info || !(info->flags & kVstTempoValid) || !(info->tempo > 0.0)) return defaultTempo;
  return static_cast<float>(info->tempo);
}

double OmAudio::getPpqPos() {
  const VstTimeInfo* info = getTimeInfo(kVstPpqPosValid);
  return info ? info->ppqPos : 0.0;
}

bool OmAudio::isPlaying() {
  const VstTimeInfo* info = getTimeInfo(kVstTransportPlaying);
  // Without time info the transport counts as running.
  return !info || (info->flags & kVstTransportPlaying) != 0;
}
