#pragma once

#include <cstdint>

namespace Ombix::Kelvane {

// One MIDI short message with its time: bits 0-7 status, 8-15 first data byte, 16-23 second data
// byte, 24-31 zero, 32-63 microseconds since the time base of the block that delivers it.
// 0 means no event and ends a batch.
using PackedMidiEvent = std::uint64_t;

inline PackedMidiEvent PackMidiEvent(std::uint32_t shortMessage, std::uint32_t microseconds) {
  return (static_cast<PackedMidiEvent>(microseconds) << 32) | (shortMessage & 0xFFFFFFu);
}

// A sustain (controller 64) or sostenuto (66) pedal let up: a value below 64.
inline bool LetsPedalUp(PackedMidiEvent word) {
  const std::uint32_t first = (word >> 8) & 0x7Fu;
  return (word & 0xF0u) == 0xB0u && (first == 64 || first == 66) && ((word >> 16) & 0x7Fu) < 64;
}

// A message that ends sound: a note-off, a note-on of velocity 0, a pedal let up, All Sound Off
// (120), All Notes Off (123) or Poly Mode On (127), which ends every note too.
inline bool ReleasesNotes(PackedMidiEvent word) {
  const std::uint32_t status = word & 0xF0u;
  const std::uint32_t first = (word >> 8) & 0x7Fu;
  if (status == 0x80u) return true;
  if (status == 0x90u) return ((word >> 16) & 0x7Fu) == 0;
  return status == 0xB0u && (LetsPedalUp(word) || first == 120 || first == 123 || first == 127);
}

// A note-on of a velocity above 0.
inline bool StartsNote(PackedMidiEvent word) {
  return (word & 0xF0u) == 0x90u && ((word >> 16) & 0x7Fu) != 0;
}

// A controller, pressure or bend word: one of a stream whose next word supersedes it. The
// channel-mode messages (controllers 120 to 127) are none: each one stands on its own.
inline bool IsContinuousControl(PackedMidiEvent word) {
  const std::uint32_t status = word & 0xF0u;
  const std::uint32_t first = (word >> 8) & 0x7Fu;
  return status == 0xA0u || status == 0xD0u || status == 0xE0u ||
         (status == 0xB0u && first < 120 && !ReleasesNotes(word));
}

}  // namespace Ombix::Kelvane
