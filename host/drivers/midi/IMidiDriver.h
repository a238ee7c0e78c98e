#pragma once

#include <string>

#include "host/drivers/midi/PackedMidiEvent.h"

namespace Ombix::Kelvane {

// MIDI input from every device of the system, collected per device between two fetches. Devices 0
// "All" (every event of every device) and 1 "None" (never an event) come before the real ones.
class IMidiDriver {
 public:
  // The most events one fetch can return.
  virtual int Capacity() = 0;
  virtual int DeviceCount() = 0;
  // "" for an index out of range.
  virtual std::string DeviceName(int index) = 0;
  // Opens or closes a real device (index 2 and above).
  virtual void SetDeviceOpen(int index, bool open) = 0;
  // Hands over the events received since the last fetch of the device; they stay valid until the
  // next fetch of the same device. An invalid index gives no events.
  virtual void Fetch(int index, int& count, PackedMidiEvent*& events) = 0;
  // Drops what every device received since its last fetch, but for the messages that end sound
  // (ReleasesNotes) and the latest value of each channel's controllers, program, pressure and bend
  // (MidiChannelState), which its next fetch hands over in the order they came, at the start of that
  // block. For a new start of the audio: nothing played while no block ran sounds late, no note is
  // left hanging, and the instrument plays on as the wheels, pedals and knobs were left.
  virtual void DropStaleEvents() = 0;
  virtual ~IMidiDriver() = default;
};

class IMidiInput;

// The host's MIDI driver over the MIDI input service (WinMM's unless UseMidiInput named another);
// owned by the caller.
IMidiDriver* CreateMidiDriver();

// The MIDI input service of the drivers that CreateMidiDriver makes from now on, for a system whose
// WinMM offers no inputs (as under test); nullptr goes back to WinMM's. It outlives those drivers.
void UseMidiInput(IMidiInput* input);

}  // namespace Ombix::Kelvane
