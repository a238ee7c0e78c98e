#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "host/drivers/midi/PackedMidiEvent.h"

namespace Ombix::Kelvane {

// The latest word of every lasting setting of the 16 MIDI channels received since the last Clear:
// controllers 0 to 119, the program, the channel pressure and the pitch bend, after the Reset All
// Controllers that came before them. What an instrument that heard nothing for a while (the audio
// stopped) must be told so that it plays on as the player left the controls. Fixed in size, so taking
// a word never allocates.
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
  // settings channel by channel: the reset, the bank select (0 and 32), the program, the other
  // controllers in ascending order, the channel pressure and the pitch bend. A release thus ends
  // what was held before the stop, and a pedal pressed again stays pressed; a pedal let up and put
  // down again is first let up (its latest let-up), so that what it held ends, as it did for the
  // player. Everything else (note-ons above all) is dropped. Answers how many words there are now, at
  // most capacity: when they do not all fit the last settings are left out, with a warning.
  int RewriteForRestart(PackedMidiEvent* words, int count, int capacity) const;

 private:
  static constexpr int kChannels = 16;
  // Per channel: a reset, controllers 0 to 119, the program, the pressure and the bend.
  static constexpr int kSettings = 124;
  // The sustain and the sostenuto pedal.
  static constexpr int kPedals = 2;

  struct Channel {
    std::array<std::uint32_t, kSettings> words;
    std::bitset<kSettings> kept;
    // Each pedal's latest let-up since the last reset: it ended what the pedal held, also when the
    // pedal was put down again after it.
    std::array<std::uint32_t, kPedals> letUp;
    std::bitset<kPedals> wasLetUp;
  };

  std::array<Channel, kChannels> channels_{};
};

}  // namespace Ombix::Kelvane
