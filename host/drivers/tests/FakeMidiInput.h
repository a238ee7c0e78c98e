#pragma once

#include <string>
#include <vector>

#include "host/drivers/midi/IMidiInput.h"

namespace Testing {

// MIDI input devices for the tests, which have no WinMM inputs: remembers each open device's callback
// so that a test can send short messages through it, from any thread, as WinMM does.
class FakeMidiInput : public Ombix::Kelvane::IMidiInput {
 public:
  struct Device {
    std::string name;
    bool opens = true;
    bool starts = true;
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    bool running = false;
    bool closed = false;
  };

  unsigned DeviceCount() override { return static_cast<unsigned>(devices.size()); }
  bool ProductName(unsigned device, std::string& name) override;
  MMRESULT Open(HMIDIIN* handle, unsigned device, DWORD_PTR callback, DWORD_PTR instance) override;
  MMRESULT Start(HMIDIIN handle) override;
  MMRESULT Stop(HMIDIIN handle) override;
  MMRESULT Close(HMIDIIN handle) override;

  // What WinMM does when device k receives a message.
  void Send(unsigned k, DWORD shortMessage, UINT kind = MIM_DATA);

  std::vector<Device> devices;

 private:
  Device& Find(HMIDIIN handle);
};

}  // namespace Testing
