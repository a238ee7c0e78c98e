#include "host/drivers/midi/MidiChannelState.h"

#include <algorithm>

#include "common/logging/Logger.h"

namespace Ombix::Kelvane {

namespace {

// Where in its channel's slots each kept word goes: a controller at its number, then these.
constexpr int kNoSlot = -1;
constexpr int kResetSlot = 120;
constexpr int kProgramSlot = 121;
constexpr int kPressureSlot = 122;
constexpr int kBendSlot = 123;
constexpr int kLetUpSlot = 124;  // the sustain pedal's, then the sostenuto pedal's at 125
constexpr int kPedals = 2;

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

int ControllerSlot(std::uint32_t controller) {
  if (controller == kResetAllControllers) return kResetSlot;
  if (controller >= 120 || SetsParameterByNumber(controller)) return kNoSlot;
  return static_cast<int>(controller);
}

int Slot(PackedMidiEvent word) {
  switch (Status(word)) {
    case 0xB0u:
      return ControllerSlot(Controller(word));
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
  return Slot(word) != kNoSlot;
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
  static_assert(kLetUpSlot + kPedals == kSlotsPerChannel);
  int slot = Slot(word);
  if (slot == kNoSlot) return;
  const int first = ChannelOf(word) * kSlotsPerChannel;
  const auto setting = static_cast<std::uint32_t>(word & 0xFFFFFFu);
  if (slot == kResetSlot) {
    // The pedals' let-ups go too: the reset lets the pedals up itself.
    for (int i = first; i < first + kSlotsPerChannel; ++i) {
      if (kept_[i] && !SurvivesReset(words_[i])) kept_.reset(i);
    }
  }
  const int pedal = PedalOf(setting);
  if (pedal != kNoPedal && ReleasesNotes(setting)) {
    // A let-up has a slot of its own, so that a down after it is handed over after it; as the
    // pedal's latest word it replaces an earlier down.
    kept_.reset(first + slot);
    slot = kLetUpSlot + pedal;
  }
  words_[first + slot] = setting;
  stamps_[first + slot] = taken_++;
  kept_.set(first + slot);
}

void MidiChannelState::Clear() {
  kept_.reset();
}

int MidiChannelState::RewriteForRestart(PackedMidiEvent* words, int count, int capacity) const {
  PackedMidiEvent* const releases = std::remove_if(
      words, words + count, [](PackedMidiEvent word) { return !ReleasesNotes(word) || Kept(word); });
  PackedMidiEvent* const end = words + std::min(capacity, static_cast<int>(releases - words));
  std::transform(words, end, words,
                 [](PackedMidiEvent word) { return PackMidiEvent(static_cast<std::uint32_t>(word), 0); });
  // The kept slots in the order in which their words came.
  std::array<int, kSlots> order;
  int settings = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (kept_[slot]) order[settings++] = slot;
  }
  std::sort(order.begin(), order.begin() + settings,
            [this](int a, int b) { return stamps_[a] < stamps_[b]; });
  const int room = static_cast<int>(words + capacity - end);
  if (settings > room) Common::Logging::theLogger.Warning("MIDI buffer overflow!");
  const int written = std::min(settings, room);
  std::transform(order.begin(), order.begin() + written, end,
                 [this](int slot) { return PackedMidiEvent{words_[slot]}; });
  return static_cast<int>(end - words) + written;
}

}  // namespace Ombix::Kelvane
