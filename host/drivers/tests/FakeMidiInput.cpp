/*
 * Plays the part of WinMM's MIDI inputs for the tests. Open records each device's callback and
 * instance and hands out a handle of the device's index plus one, which Find turns back into the
 * index. Start, Stop and Close only set flags that the tests read. Send fires the recorded
 * callback as WinMM would, and only for a running device.
 */
#include "host/drivers/tests/FakeMidiInput.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Testing {

bool FakeMidiInput::ProductName(unsigned device, std::string& name) {
  // An empty name reports failure; the driver then lists the device with an empty name.
  if (devices[device].name.empty()) return false;
  name = devices[device].name;
  return true;
}

MMRESULT FakeMidiInput::Open(HMIDIIN* handle, unsigned device, DWORD_PTR callback, DWORD_PTR instance) {
  Device& d = devices[device];
  // A device that refuses to open keeps a zero callback, so a test can tell that the driver never
  // got as far as Open.
  if (!d.opens) return MMSYSERR_ALLOCATED;
  d.callback = callback;
  d.instance = instance;
  *handle = reinterpret_cast<HMIDIIN>(static_cast<std::uintptr_t>(device + 1));
  return MMSYSERR_NOERROR;
}

MMRESULT FakeMidiInput::Start(HMIDIIN handle) {
  Device& d = Find(handle);
  if (!d.starts) return MMSYSERR_ERROR;
  d.running = true;
  return MMSYSERR_NOERROR;
}

MMRESULT FakeMidiInput::Stop(HMIDIIN handle) {
  Find(handle).running = false;
  return MMSYSERR_NOERROR;
}

MMRESULT FakeMidiInput::Close(HMIDIIN handle) {
  Find(handle).closed = true;
  return MMSYSERR_NOERROR;
}

void FakeMidiInput::Send(unsigned k, DWORD shortMessage, UINT kind) {
  const Device& d = devices[k];
  // ASSERT_TRUE returns from Send when it fails, so a message to a device that is not started
  // never reaches the callback.
  ASSERT_TRUE(d.running);
  // Casts the recorded callback back to the WinMM input callback's signature.
  reinterpret_cast<void(CALLBACK*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(d.callback)(
      nullptr, kind, d.instance, shortMessage, 0);
}

FakeMidiInput::Device& FakeMidiInput::Find(HMIDIIN handle) {
  return devices[reinterpret_cast<std::uintptr_t>(handle) - 1];
}

}  // namespace Testing
