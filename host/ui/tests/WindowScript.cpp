/*
 * Drives this process's own windows from a second thread while the test's thread is held in a
 * modal loop. The constructor starts that thread on the steps. WaitFor, WaitUntilGone and
 * OwnedWindow poll the top-level windows of this process, and the static helpers post what a
 * click, a close box or a key becomes. Failures go into a list under a mutex, because the steps
 * call Fail on the script's thread while Finish reads the list on the test's thread. A wait in
 * vain posts cancel and close to the process's enabled visible windows, so the modal loop on the
 * test's thread can end.
 */
#include "host/ui/tests/WindowScript.h"

#include <dlgs.h>

namespace Testing {

namespace {

// What an enumeration looks for, a title or an owner; found stays null until a window matches.
struct Search {
  std::string title;
  HWND owner;
  HWND found;
};

// Windows of other processes and hidden windows of this one are passed over.
bool OwnVisibleWindow(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() && IsWindowVisible(window);
}

// Returning FALSE stops EnumWindows at the first match, so found holds the first shown window of
// this process, in enumeration order, whose whole title equals the one sought.
BOOL CALLBACK FindByTitle(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  if (!OwnVisibleWindow(window)) return TRUE;
  char title[512] = {};
  GetWindowTextA(window, title, sizeof title);
  if (search->title != title) return TRUE;
  search->found = window;
  return FALSE;
}

// The first shown window of this process whose owner is exactly owner wins; owner itself never
// matches.
BOOL CALLBACK FindOwned(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  if (window == search->owner || !OwnVisibleWindow(window) || GetWindow(window, GW_OWNER) != search->owner)
    return TRUE;
  search->found = window;
  return FALSE;
}

// Both messages go out, so that a dialog ends on IDCANCEL and any other window ends on WM_CLOSE. A
// window disabled by a modal dialog above it is skipped. Returning TRUE visits every window.
BOOL CALLBACK CancelEnabled(HWND window, LPARAM) {
  if (OwnVisibleWindow(window) && IsWindowEnabled(window)) {
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

struct ControlSearch {
  int id;
  HWND found;
};

// EnumChildWindows also walks nested children, so a button inside a panel is found by its id.
BOOL CALLBACK FindControl(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ControlSearch*>(parameter);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

// The window's control with the id: one of its own, else one inside a panel of it; null when none.
HWND Control(HWND window, int id) {
  // GetDlgItem sees only direct children; the deeper search runs only when it finds none.
  ControlSearch search{id, GetDlgItem(window, id)};
  if (search.found == nullptr) EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Checks at once and then every 20 ms. The unsigned tick difference stays right across a
// GetTickCount wrap, and a timeout of 15000 gives about 750 checks.
template <typename Found>
bool Poll(int timeoutMs, Found found) {
  const DWORD start = GetTickCount();
  while (!found()) {
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace

// The thread starts here and runs the steps with this object. thread_ is declared last, so lock_
// and failures_ exist before the steps can call Fail.
WindowScript::WindowScript(std::function<void(WindowScript&)> steps)
    : thread_([this, steps] { steps(*this); }) {}

// Joining here, when Finish was not called, keeps the steps from outliving the object they use.
WindowScript::~WindowScript() {
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> WindowScript::Finish() {
  // Join first, because the steps may still add failures until their thread ends.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> hold(lock_);
  return failures_;
}

HWND WindowScript::WaitFor(const std::string& title, int timeoutMs) {
  Search search{title, nullptr, nullptr};
  if (!Poll(timeoutMs, [&] {
        EnumWindows(FindByTitle, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      })) {
    Fail("no window \"" + title + "\" came");
    EnumWindows(CancelEnabled, 0);
    return nullptr;
  }
  return search.found;
}

bool WindowScript::WaitUntilGone(HWND window, int timeoutMs) {
  // A window that is only hidden counts as gone, just as a destroyed one does.
  if (Poll(timeoutMs, [&] { return !IsWindow(window) || !IsWindowVisible(window); })) return true;
  Fail("a window stayed open");
  EnumWindows(CancelEnabled, 0);
  return false;
}

HWND WindowScript::OwnedWindow(HWND owner, int timeoutMs) {
  Search search{"", owner, nullptr};
  // Unlike WaitFor, a wait in vain here records nothing and cancels nothing; the caller gets null.
  Poll(timeoutMs, [&] {
    EnumWindows(FindOwned, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

void WindowScript::CloseBox(HWND window) {
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WindowScript::PressKey(HWND window, WORD key, bool alt) {
  // Keys come through the input queue, as typed, to the focus of the window's thread.
  SetForegroundWindow(GetAncestor(window, GA_ROOT));
  std::vector<INPUT> keys;
  const auto add = [&keys](WORD code, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  };
  // Alt goes down before the key and up after it, so the window receives Alt plus the key.
  if (alt) add(VK_MENU, false);
  add(key, false);
  add(key, true);
  if (alt) add(VK_MENU, true);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

void WindowScript::PressButton(HWND window, int id) {
  // A button of a panel inside the window tells the panel, its own parent.
  const HWND button = Control(window, id);
  // The message carries the button's handle, as the button's own notification would. With no
  // button found, it goes to the window with a null handle.
  PostMessageA(button != nullptr ? GetParent(button) : window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

void WindowScript::TypeFileName(HWND dialog, const std::string& name) {
  // The explorer-style dialog's file name field, else the old style's.
  HWND field = GetDlgItem(dialog, cmb13);
  if (field == nullptr) field = GetDlgItem(dialog, edt1);
  SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void WindowScript::Fail(const std::string& what) {
  std::lock_guard<std::mutex> hold(lock_);
  failures_.push_back(what);
}

}  // namespace Testing
