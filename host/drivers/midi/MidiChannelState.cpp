#include "host/drivers/midi/MidiChannelState.h"

#include <algorithm>

#include "common/logging/Logger.h"

namespace Ombix::Kelvane {

namespace {

// Where in its channel's slots each kept word goes: a controller at its number, then these.
constexpr int kNoSlot = -1;
constexpr int kProgramSlot = 128;
constexpr int kPressureSlot = 129;
constexpr int kBendSlot = 130;

bool SetsParameterByNumber(std::uint32_t controller) {
  return controller == 6 || controller == 38 || (controller >= 96 && controller <= 101);
}

int ChannelSlot(PackedMidiEvent word) {
  switch (word & 0xF0u) {
    case 0xB0u: {
      const auto controller = static_cast<std::uint32_t>((word >> 8) & 0x7Fu);
      return SetsParameterByNumber(controller) ? kNoSlot : static_cast<int>(controller);
    }
    case 0xC0u:
      return kProgramSlot;
    case 0xD0u:
      return kPressureSlot;
    case 0xE0u:
      return kBendSlot;
    default:
      return kNoSlot;
  }
}

PackedMidiEvent AtTheStart(PackedMidiEvent word) {
  return PackMidiEvent(static_cast<std::uint32_t>(word), 0);
}

}  // namespace

void MidiChannelState::Take(PackedMidiEvent word) {
  static_assert(kBendSlot + 1 == kSlotsPerChannel);
  const int channelSlot = ChannelSlot(word);
  const int slot =
      channelSlot == kNoSlot ? kNoSlot : static_cast<int>(word & 0x0Fu) * kSlotsPerChannel + channelSlot;
  if (ReleasesNotes(word)) {
    // Handed over in its place among the words given; a pedal let up is its pedal's latest word.
    if (slot != kNoSlot) kept_.reset(slot);
    ++releases_;
    return;
  }
  if (slot == kNoSlot) return;
  settings_[slot] = {static_cast<std::uint32_t>(word & 0xFFFFFFu), taken_++, releases_};
  kept_.set(slot);
}

void MidiChannelState::Clear() {
  kept_.reset();
  releases_ = 0;
}

int MidiChannelState::RewriteForRestart(PackedMidiEvent* words, int count, int capacity) const {
  const int releases = static_cast<int>(
      std::remove_if(words, words + count, [](PackedMidiEvent word) { return !ReleasesNotes(word); }) -
      words);
  // The kept slots in the order in which their words came.
  std::array<int, kSlots> order;
  int settings = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (kept_[slot]) order[settings++] = slot;
  }
  std::sort(order.begin(), order.begin() + settings,
            [this](int a, int b) { return settings_[a].stamp < settings_[b].stamp; });
  const int leftOut = std::max(0, settings - std::max(0, capacity - releases));
  if (leftOut > 0) Common::Logging::theLogger.Warning("MIDI buffer overflow!");
  // Merged from the back, where nothing is left to read: a setting goes after the releases that came
  // before it.
  const int end = std::min(capacity, releases + settings - leftOut);
  int next = end;
  int release = std::min(releases, end);
  for (int setting = settings; setting > leftOut;) {
    const Setting& latest = settings_[order[setting - 1]];
    if (release > 0 && latest.releasesBefore < static_cast<std::uint64_t>(release)) {
      words[--next] = words[--release];
    } else {
      words[--next] = latest.word;
      --setting;
    }
  }
  std::transform(words, words + end, words, AtTheStart);
  return end;
}

}  // namespace Ombix::Kelvane
