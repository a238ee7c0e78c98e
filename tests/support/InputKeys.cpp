#include "InputKeys.h"

#include <algorithm>
#include <chrono>

namespace Testing {

namespace {

bool allDown(const std::vector<WORD>& keys) {
  return std::all_of(keys.begin(), keys.end(),
                     [](WORD key) { return (GetAsyncKeyState(key) & 0x8000) != 0; });
}

}  // namespace

void sendKeys(const std::vector<WORD>& keys, bool down) {
  std::vector<INPUT> inputs(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[i].ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  }
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool holdKeysThrough(const std::vector<WORD>& keys, const std::function<void()>& action) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  do {
    sendKeys(keys, true);
    // Nothing but Wine's alignment with the X keyboard lets them up, and nothing puts them down again:
    // down before and after the action, they were down all through it.
    const bool downBefore = allDown(keys);
    action();
    const bool held = downBefore && allDown(keys);
    sendKeys(keys, false);
    if (held) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace Testing
