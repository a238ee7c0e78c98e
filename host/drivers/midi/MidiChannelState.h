#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "host/drivers/midi/PackedMidiEvent.h"

namespace Ombix::Kelvane {

// The latest word of every lasting setting of the 16 MIDI channels received since the last Clear:
// controllers 0 to 119, the program, the channel pressure and the pitch bend, after the Reset All
// Controllers that came before them, each with its place in the order of arrival. What an instrument
// that heard nothing for a while (the audio stopped) must be told so that it plays on as the player
// left the controls. Fixed in size, so taking a word never allocates.
class MidiChannelState {
 public:
  // Keeps the word when it sets a lasting setting: a controller 0 to 119, a program change, the
  // channel pressure or the pitch bend, but not the controllers that set a parameter by number (data
  // entry 6 and 38, increment 96, decrement 97, the parameter numbers 98 to 101: they mean something
  // only in the order they came in, and a latest data entry replayed after another parameter's number
  // would set that parameter). A Reset All Controllers is kept too, and forgets what came before it on
  // its channel of what it resets (all but the bank, the program, volume, pan and the sound and
  // effect controllers 70 to 79 and 91 to 95). Notes, polyphonic pressure and the other channel-mode
  // messages are not kept.
  void Take(PackedMidiEvent word);
  void Clear();

  // Rewrites count words received while no block ran, in place, into what the next block plays at
  // its start (all at time 0): first what ends sound and is not a setting kept here (note-offs,
  // note-ons of velocity 0, All Sound Off, All Notes Off, Poly Mode On) in its order, then the kept
  // settings of all channels in the order in which they came, so that each acts on the others as it
  // did for the player (a program change may set anew the knobs turned before it). A release thus ends
  // what was held before the stop, and a pedal pressed again stays pressed; a pedal let up and put
  // down again is first let up (its latest let-up), so that what it held ends. Everything else
  // (note-ons above all) is dropped. Answers how many words there are now, at most capacity: when
  // they do not all fit the latest settings are left out, with a warning.
  int RewriteForRestart(PackedMidiEvent* words, int count, int capacity) const;

 private:
  static constexpr int kChannels = 16;
  // Per channel: controllers 0 to 119, a reset, the program, the pressure, the bend, and the latest
  // let-up of the sustain and of the sostenuto pedal since the last reset (it ended what the pedal
  // held, also when the pedal was put down again after it).
  static constexpr int kSlotsPerChannel = 126;
  static constexpr int kSlots = kChannels * kSlotsPerChannel;

  std::array<std::uint32_t, kSlots> words_{};
  // When each kept word came, counted in words taken: 64 bits that never wrap.
  std::array<std::uint64_t, kSlots> stamps_{};
  std::bitset<kSlots> kept_;
  std::uint64_t taken_ = 0;
};

}  // namespace Ombix::Kelvane
