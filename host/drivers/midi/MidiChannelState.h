#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "host/drivers/midi/PackedMidiEvent.h"

namespace Ombix::Kelvane {

// What an instrument that heard nothing for a while (the audio stopped) must be told so that it plays
// on as the player left the controls: the latest word of every lasting setting of the 16 MIDI
// channels received since the last Clear, each with its place among the note-offs and the other words
// that end sound (ReleasesNotes), which are all handed over. Fixed in size, so taking a word never
// allocates.
class MidiChannelState {
 public:
  // Takes each word in the order of its arrival. A setting is kept as the latest word of its slot: a
  // controller (the Reset All Controllers and the channel-mode messages that end no note among them),
  // the program, the channel pressure or the pitch bend. Not the controllers that set a parameter by
  // number (data entry 6 and 38, increment 96, decrement 97, the parameter numbers 98 to 101): they
  // mean something only in the order they came in, and a latest data entry replayed after another
  // parameter's number would set that parameter. The sustain and the sostenuto pedal keep their
  // latest let-up in a slot of its own, which ends what the pedal held also when it went down again
  // after it, and their latest down only when it came after that. The other words that end sound are
  // counted, for the place of the settings after them. Notes and polyphonic pressure are not kept.
  void Take(PackedMidiEvent word);
  // Forgets a word that ends sound in its own place, the one after the given number of them, which was
  // dropped to make room: the settings that came after it keep their places among the others.
  void ForgetRelease(std::uint64_t releasesBefore);
  void Clear();

  // A word that ends sound and is handed over in its own place, not as the latest word of a slot.
  static bool HasItsOwnPlace(PackedMidiEvent word);

  // Rewrites count (at most capacity) words received while no block ran, in place, into what the
  // next block plays at its start (all at time 0): the words that end sound and have no slot, in
  // their order, and among them the kept settings of all channels in the places where they came, so
  // that each acts on the others as it did for the player (a program change may set anew the knobs
  // turned before it, a reset what came before it, a note released while the pedal is down is held).
  // Everything else (note-ons above all) is dropped. The words given must hold the first of those
  // words that end sound taken since the last Clear, in their order, and nothing taken before it.
  // Answers how many words there are now: when they do not all fit, the oldest settings are left out,
  // with a warning, and a pedal's let-up only when nothing else is left. Afterwards the state is as if
  // it had taken just the words it wrote, so that another rewrite before the next Clear starts from
  // them.
  int RewriteForRestart(PackedMidiEvent* words, int count, int capacity);

 private:
  static constexpr int kChannels = 16;
  // Per channel: the 128 controllers, the program, the pressure, the bend and the two pedals' let-ups.
  static constexpr int kSlotsPerChannel = 133;
  static constexpr int kSlots = kChannels * kSlotsPerChannel;

  struct Setting {
    std::uint32_t word = 0;
    // When it came, counted in settings taken and in the words before it that end sound and have no
    // slot: 64 bits that never wrap.
    std::uint64_t stamp = 0;
    std::uint64_t releasesBefore = 0;
  };

  std::array<Setting, kSlots> settings_{};
  std::bitset<kSlots> kept_;
  std::uint64_t taken_ = 0;
  std::uint64_t releases_ = 0;
};

}  // namespace Ombix::Kelvane
