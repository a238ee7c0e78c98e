#include "host/drivers/midi/WinMidiDriver.h"

#include <algorithm>
#include <atomic>
#include <bitset>

#include "common/logging/Logger.h"
#include "common/system/threading/ScopedLock.h"
#include "host/drivers/midi/WinMmMidiInput.h"

namespace Ombix::Kelvane {

namespace {

using Common::System::Threading::ScopedLock;

constexpr int firstRealDevice = 2;

// Device 0, "All", which receives every event of every device.
std::atomic<MidiInDeviceInfo*> allDevice{nullptr};

// The input service that UseMidiInput named; none for WinMM's.
std::atomic<IMidiInput*> chosenInput{nullptr};

// The latest word in [first, last) of the given kind; last when there is none.
template <typename Kind>
PackedMidiEvent* Latest(PackedMidiEvent* first, PackedMidiEvent* last, Kind kind) {
  for (PackedMidiEvent* word = last; word != first;) {
    if (kind(*--word)) return word;
  }
  return last;
}

// What a release of one key or pedal releases among its channel's 130: the key's number, then the
// sustain and the sostenuto pedal; -1 for any other word (All Notes Off and the like end every key).
int ReleasedKeyOrPedal(PackedMidiEvent word) {
  const auto number = static_cast<int>((word >> 8) & 0x7Fu);
  if (LetsPedalUp(word)) return number == 64 ? 128 : 129;
  const std::uint32_t status = word & 0xF0u;
  return (status == 0x80u || status == 0x90u) && ReleasesNotes(word) ? number : -1;
}

// The latest release in [first, last) that a later one of the same key or pedal on the same channel
// follows, which ends all that it ended; last when there is none.
PackedMidiEvent* LatestReleaseFollowedByAnother(PackedMidiEvent* first, PackedMidiEvent* last) {
  std::bitset<16 * 130> releasedLater;
  for (PackedMidiEvent* word = last; word != first;) {
    const int released = ReleasedKeyOrPedal(*--word);
    if (released < 0) continue;
    const std::size_t at = (*word & 0x0Fu) * 130 + static_cast<std::size_t>(released);
    if (releasedLater[at]) return word;
    releasedLater.set(at);
  }
  return last;
}

// Appends under the device's lock; false when a word was dropped. A full half keeps a word that ends
// sound all the same: its latest controller, pressure or bend word (else its latest note-on, which
// leaves no note hanging when lost, else its latest release that a later one of the same key or pedal
// follows) makes room, and the words after it move up, so that the order stays the order of arrival.
bool Append(MidiInDeviceInfo& device, PackedMidiEvent word) {
  ScopedLock hold(&device.lock);
  device.settings.Take(word);
  PackedMidiEvent* const half = device.events[device.currentHalf];
  int& count = device.counts[device.currentHalf];
  if (count < MidiInDeviceInfo::capacity) {
    half[count++] = word;
    return true;
  }
  if (!ReleasesNotes(word)) return false;
  PackedMidiEvent* const end = half + count;
  PackedMidiEvent* dropped = Latest(half, end, IsContinuousControl);
  if (dropped == end) dropped = Latest(half, end, StartsNote);
  if (dropped == end) dropped = LatestReleaseFollowedByAnother(half, end);
  if (dropped != end) {
    if (MidiChannelState::HasItsOwnPlace(*dropped)) {
      device.settings.ForgetRelease(
          static_cast<std::uint64_t>(std::count_if(half, dropped, MidiChannelState::HasItsOwnPlace)));
    }
    std::copy(dropped + 1, end, dropped);
    *(end - 1) = word;
  }
  return false;
}

void ClearHalves(MidiInDeviceInfo& device) {
  ScopedLock hold(&device.lock);
  device.open = false;
  device.currentHalf = 0;
  device.counts[0] = device.counts[1] = 0;
  device.settings.Clear();
}

}  // namespace

IMidiDriver* CreateMidiDriver() {
  static WinMmMidiInput system;
  IMidiInput* const chosen = chosenInput;
  return new WinMidiDriver(chosen ? *chosen : system);
}

void UseMidiInput(IMidiInput* input) {
  chosenInput = input;
}

WinMidiDriver::WinMidiDriver(IMidiInput& input) : m_input(input) {
  const unsigned realDevices = m_input.DeviceCount();
  m_devices.push_back(std::make_unique<MidiInDeviceInfo>("All", 0, m_timer));
  m_devices.push_back(std::make_unique<MidiInDeviceInfo>("None", 1, m_timer));
  for (unsigned k = 0; k < realDevices; ++k) {
    std::string name;
    if (!m_input.ProductName(k, name)) name.clear();
    m_devices.push_back(
        std::make_unique<MidiInDeviceInfo>(name, firstRealDevice + static_cast<int>(k), m_timer));
  }
  allDevice = m_devices[0].get();
  for (int i = 0; i < DeviceCount(); ++i) SetDeviceOpen(i, true);
}

WinMidiDriver::~WinMidiDriver() {
  for (auto& device : m_devices)
    if (device->open) Close(*device);
  MidiInDeviceInfo* all = m_devices[0].get();
  allDevice.compare_exchange_strong(all, nullptr);
  m_devices.clear();
  Sleep(100);
}

std::string WinMidiDriver::DeviceName(int index) {
  return index >= 0 && index < DeviceCount() ? m_devices[index]->name : "";
}

void WinMidiDriver::SetDeviceOpen(int index, bool open) {
  if (index < firstRealDevice || index >= DeviceCount()) return;
  MidiInDeviceInfo& device = *m_devices[index];
  if (!open) {
    if (device.open) Close(device);
    return;
  }
  if (device.open) return;
  HMIDIIN handle = nullptr;
  const auto system = static_cast<unsigned>(index - firstRealDevice);
  if (m_input.Open(&handle, system, reinterpret_cast<DWORD_PTR>(&WinMidiDriver::MidiInCallback),
                   reinterpret_cast<DWORD_PTR>(&device)) != MMSYSERR_NOERROR)
    return;
  if (m_input.Start(handle) != MMSYSERR_NOERROR) {
    m_input.Close(handle);
    return;
  }
  ScopedLock hold(&device.lock);
  device.handle = handle;
  device.open = true;
  device.timeBase = m_timer.ElapsedMs();
}

void WinMidiDriver::Close(MidiInDeviceInfo& device) {
  m_input.Stop(device.handle);
  m_input.Close(device.handle);
  ClearHalves(device);
}

void WinMidiDriver::Fetch(int index, int& count, PackedMidiEvent*& events) {
  if (index < 0 || index >= DeviceCount()) {
    count = 0;
    events = nullptr;
    return;
  }
  MidiInDeviceInfo& device = *m_devices[index];
  ScopedLock hold(&device.lock);
  device.timeBase = m_timer.ElapsedMs();
  events = device.events[device.currentHalf];
  count = device.counts[device.currentHalf];
  device.currentHalf = 1 - device.currentHalf;
  device.counts[device.currentHalf] = 0;
  device.settings.Clear();
}

void WinMidiDriver::DropStaleEvents() {
  for (auto& device : m_devices) {
    ScopedLock hold(&device->lock);
    int& count = device->counts[device->currentHalf];
    // The settings stay until a block fetches them: a start that no block follows (the driver
    // stopped again at once) hands them over at the next start.
    count = device->settings.RewriteForRestart(device->events[device->currentHalf], count,
                                               MidiInDeviceInfo::capacity);
    device->timeBase = m_timer.ElapsedMs();
  }
}

void CALLBACK WinMidiDriver::MidiInCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR first,
                                            DWORD_PTR) {
  if (message != MIM_DATA && message != MIM_MOREDATA) return;
  const auto shortMessage = static_cast<std::uint32_t>(first);
  if (shortMessage == 0 || (shortMessage & 0xFF) >= 0xF0) return;
  auto& device = *reinterpret_cast<MidiInDeviceInfo*>(instance);
  const double now = device.timer->ElapsedMs();
  double timeBase;
  {
    ScopedLock hold(&device.lock);
    timeBase = device.timeBase;
  }
  // A fetch between reading the clock and the time base may leave the clock behind: never negative.
  const double microseconds = std::min(now > timeBase ? (now - timeBase) * 1000.0 : 0.0, 4294967295.0);
  const PackedMidiEvent word = PackMidiEvent(shortMessage, static_cast<std::uint32_t>(microseconds));
  MidiInDeviceInfo* all = allDevice;
  bool dropped = all && !Append(*all, word);
  dropped = !Append(device, word) || dropped;
  if (dropped) Common::Logging::theLogger.Warning("MIDI buffer overflow!");
}

}  // namespace Ombix::Kelvane
