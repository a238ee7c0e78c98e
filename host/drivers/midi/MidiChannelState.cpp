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
constexpr int kLetUpSlot = 131;  // the sustain pedal's, then the sostenuto pedal's at 132

constexpr std::uint32_t kSustain = 64;
constexpr std::uint32_t kSostenuto = 66;

bool SetsParameterByNumber(std::uint32_t controller) {
  return controller == 6 || controller == 38 || (controller >= 96 && controller <= 101);
}

// A controller word's slot in its channel: the pedals' let-ups have their own, and the channel-mode
// messages that end every note (All Sound Off, All Notes Off, Poly Mode On) have none.
int ControllerSlot(PackedMidiEvent word) {
  const auto controller = static_cast<std::uint32_t>((word >> 8) & 0x7Fu);
  if (SetsParameterByNumber(controller)) return kNoSlot;
  if (LetsPedalUp(word)) return controller == kSustain ? kLetUpSlot : kLetUpSlot + 1;
  return ReleasesNotes(word) ? kNoSlot : static_cast<int>(controller);
}

int ChannelSlot(PackedMidiEvent word) {
  switch (word & 0xF0u) {
    case 0xB0u:
      return ControllerSlot(word);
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
  static_assert(kLetUpSlot + 2 == kSlotsPerChannel);
  if (HasItsOwnPlace(word)) {
    ++releases_;
    return;
  }
  const int inChannel = ChannelSlot(word);
  if (inChannel == kNoSlot) return;
  const int first = static_cast<int>(word & 0x0Fu) * kSlotsPerChannel;
  // A pedal's let-up ends what it held: a down before it is no longer the pedal's latest word.
  if (inChannel >= kLetUpSlot) kept_.reset(first + (inChannel == kLetUpSlot ? kSustain : kSostenuto));
  settings_[first + inChannel] = {static_cast<std::uint32_t>(word & 0xFFFFFFu), taken_++, releases_};
  kept_.set(first + inChannel);
}

void MidiChannelState::ForgetRelease(std::uint64_t releasesBefore) {
  --releases_;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (kept_[slot] && settings_[slot].releasesBefore > releasesBefore) --settings_[slot].releasesBefore;
  }
}

bool MidiChannelState::HasItsOwnPlace(PackedMidiEvent word) {
  return ReleasesNotes(word) && ChannelSlot(word) == kNoSlot;
}

void MidiChannelState::Clear() {
  kept_.reset();
  releases_ = 0;
}

int MidiChannelState::RewriteForRestart(PackedMidiEvent* words, int count, int capacity) {
  const int releases = static_cast<int>(
      std::remove_if(words, words + count, [](PackedMidiEvent word) { return !HasItsOwnPlace(word); }) -
      words);
  // The kept slots in the order in which their words came.
  std::array<int, kSlots> order;
  int settings = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (kept_[slot]) order[settings++] = slot;
  }
  std::sort(order.begin(), order.begin() + settings,
            [this](int a, int b) { return settings_[a].stamp < settings_[b].stamp; });
  // When they do not all fit, the oldest settings are left out, and a pedal's let-up, which ends sound,
  // only when nothing else is left.
  int leftOut = std::max(0, releases + settings - capacity);
  if (leftOut > 0) Common::Logging::theLogger.Warning("MIDI buffer overflow!");
  for (const bool letUps : {false, true}) {
    int kept = 0;
    for (int setting = 0; setting < settings; ++setting) {
      if (leftOut > 0 && (order[setting] % kSlotsPerChannel >= kLetUpSlot) == letUps) {
        --leftOut;
      } else {
        order[kept++] = order[setting];
      }
    }
    settings = kept;
  }
  // Merged from the back, where nothing is left to read: a setting goes after the releases that came
  // before it.
  const int end = releases + settings;
  int next = end;
  int release = releases;
  for (int setting = settings; setting > 0;) {
    const Setting& latest = settings_[order[setting - 1]];
    if (release > 0 && latest.releasesBefore < static_cast<std::uint64_t>(release)) {
      words[--next] = words[--release];
    } else {
      words[--next] = latest.word;
      --setting;
    }
  }
  std::transform(words, words + end, words, AtTheStart);
  Clear();
  std::for_each(words, words + end, [this](PackedMidiEvent word) { Take(word); });
  return end;
}

}  // namespace Ombix::Kelvane
