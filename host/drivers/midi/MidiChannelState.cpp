#include "host/drivers/midi/MidiChannelState.h"

#include <algorithm>

#include "common/logging/Logger.h"

namespace Ombix::Kelvane {

namespace {

// Each setting has a place in the order in which RewriteForRestart writes a channel's settings.
constexpr int kNoPlace = -1;
constexpr int kResetPlace = 0;
constexpr int kBankPlace = 1;     // controller 0, then 32 at 2
constexpr int kProgramPlace = 3;  // then controllers 1 to 31 at 4 to 34, 33 to 119 at 35 to 121
constexpr int kPressurePlace = 122;
constexpr int kBendPlace = 123;

constexpr std::uint32_t kResetAllControllers = 121;

std::uint32_t Status(PackedMidiEvent word) {
  return word & 0xF0u;
}

std::uint32_t Controller(PackedMidiEvent word) {
  return (word >> 8) & 0x7Fu;
}

int ChannelOf(PackedMidiEvent word) {
  return static_cast<int>(word & 0x0Fu);
}

bool SetsParameterByNumber(std::uint32_t controller) {
  return controller == 6 || controller == 38 || (controller >= 96 && controller <= 101);
}

int ControllerPlace(std::uint32_t controller) {
  if (controller == kResetAllControllers) return kResetPlace;
  if (controller >= 120 || SetsParameterByNumber(controller)) return kNoPlace;
  if (controller == 0) return kBankPlace;
  if (controller == 32) return kBankPlace + 1;
  return static_cast<int>(controller < 32 ? controller + 3 : controller + 2);
}

int Place(PackedMidiEvent word) {
  switch (Status(word)) {
    case 0xB0u:
      return ControllerPlace(Controller(word));
    case 0xC0u:
      return kProgramPlace;
    case 0xD0u:
      return kPressurePlace;
    case 0xE0u:
      return kBendPlace;
    default:
      return kNoPlace;
  }
}

// What a Reset All Controllers leaves as it is: the program, the bank select, volume, pan, and the
// sound (70 to 79) and effect (91 to 95) controllers.
bool SurvivesReset(std::uint32_t word) {
  if (Status(word) == 0xC0u) return true;
  if (Status(word) != 0xB0u) return false;
  const std::uint32_t controller = Controller(word);
  return controller == 0 || controller == 32 || controller == 7 || controller == 10 ||
         (controller >= 70 && controller <= 79) || (controller >= 91 && controller <= 95);
}

bool Kept(PackedMidiEvent word) {
  return Place(word) != kNoPlace;
}

// The sustain (0) or sostenuto (1) pedal a controller word moves; kNoPedal for any other word.
constexpr int kNoPedal = -1;

int PedalOf(std::uint32_t word) {
  if (Status(word) != 0xB0u) return kNoPedal;
  const std::uint32_t controller = Controller(word);
  return controller == 64 ? 0 : controller == 66 ? 1 : kNoPedal;
}

}  // namespace

void MidiChannelState::Take(PackedMidiEvent word) {
  const int place = Place(word);
  if (place == kNoPlace) return;
  Channel& channel = channels_[ChannelOf(word)];
  const auto setting = static_cast<std::uint32_t>(word & 0xFFFFFFu);
  if (place == kResetPlace) {
    for (int i = 0; i < kSettings; ++i) {
      if (channel.kept[i] && !SurvivesReset(channel.words[i])) channel.kept.reset(i);
    }
    // The reset lets the pedals up itself.
    channel.wasLetUp.reset();
  }
  const int pedal = PedalOf(setting);
  if (pedal != kNoPedal && ReleasesNotes(setting)) {
    channel.letUp[pedal] = setting;
    channel.wasLetUp.set(pedal);
  }
  channel.words[place] = setting;
  channel.kept.set(place);
}

void MidiChannelState::Clear() {
  for (Channel& channel : channels_) {
    channel.kept.reset();
    channel.wasLetUp.reset();
  }
}

int MidiChannelState::RewriteForRestart(PackedMidiEvent* words, int count, int capacity) const {
  PackedMidiEvent* const releases = std::remove_if(
      words, words + count, [](PackedMidiEvent word) { return !ReleasesNotes(word) || Kept(word); });
  PackedMidiEvent* const end = words + std::min(capacity, static_cast<int>(releases - words));
  std::transform(words, end, words,
                 [](PackedMidiEvent word) { return PackMidiEvent(static_cast<std::uint32_t>(word), 0); });
  PackedMidiEvent* written = end;
  const auto put = [&written, words, capacity](std::uint32_t word) {
    if (written == words + capacity) return false;
    *written++ = word;
    return true;
  };
  for (const Channel& channel : channels_) {
    for (int i = 0; i < kSettings; ++i) {
      if (!channel.kept[i]) continue;
      const std::uint32_t word = channel.words[i];
      const int pedal = PedalOf(word);
      const bool letUpFirst = pedal != kNoPedal && channel.wasLetUp[pedal] && !ReleasesNotes(word);
      if ((letUpFirst && !put(channel.letUp[pedal])) || !put(word)) {
        Common::Logging::theLogger.Warning("MIDI buffer overflow!");
        return capacity;
      }
    }
  }
  return static_cast<int>(written - words);
}

}  // namespace Ombix::Kelvane
