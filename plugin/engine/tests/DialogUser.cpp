/*
 * Answers file dialogs and questions from a background thread. For each step, run polls the
 * creating thread's windows for the next visible, enabled window of class "#32770", then posts a
 * button, a cancel, or a typed path with OK. Only the first dialog found is read for its owner,
 * file types and initial name. After the last step, any such dialog still open is cancelled until
 * the destructor stops the thread.
 */
#include "DialogUser.h"

namespace {

// Control ids of the standard file dialog: the file-type list and the file-name field (an edit in
// some versions, a combo box with an edit in others).
constexpr int fileTypeList = 0x470;
constexpr int fileNameEdit = 0x480;
constexpr int fileNameCombo = 0x47C;

struct Search {
  HWND skip;
  HWND found;
};

// Returns FALSE to stop the enumeration at the first match; a dialog disabled by a modal question
// on top of it is passed over, as is skip.
BOOL CALLBACK findWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != "#32770" || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
      window == search->skip) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

DialogUser::DialogUser(std::vector<DialogStep> steps)
    : dialogThread_(GetCurrentThreadId()), steps_(std::move(steps)) {
  // The thread starts in the body, after dialogThread_ and steps_ are set, since run reads both.
  thread_ = std::thread([this] { run(); });
}

DialogUser::~DialogUser() {
  // Ends both wait loops and the cancelling loop; join then waits for run to notice it.
  stop_ = true;
  thread_.join();
}

HWND DialogUser::waitForWindow(HWND skip) {
  // Polls every 50 ms up to 1200 times, about 60 seconds, and gives up early once stop_ is set.
  for (int wait = 0; wait < 1200 && !stop_; ++wait) {
    Search search{skip, nullptr};
    EnumThreadWindows(dialogThread_, findWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(50);
  }
  return nullptr;
}

void DialogUser::run() {
  HWND last = nullptr;
  for (const DialogStep& step : steps_) {
    const HWND window = waitForWindow(last);
    // If no dialog appears in time, the remaining steps are dropped; stepsTaken_ then tells how
    // many found a window.
    if (!window) return;
    Sleep(200);
    if (stepsTaken_ == 0) readFirstDialog(window);
    ++stepsTaken_;
    // A button goes out as WM_COMMAND with its id. A path goes into both name controls, since a
    // given dialog has only one of them.
    if (step.button != 0) {
      PostMessageA(window, WM_COMMAND, step.button, 0);
    } else if (step.path.empty()) {
      PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    } else {
      SetDlgItemTextA(window, fileNameCombo, step.path.c_str());
      SetDlgItemTextA(window, fileNameEdit, step.path.c_str());
      PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    // The next step skips this window, so a dialog that is still closing is not answered twice.
    last = window;
  }
  // Waits up to 400 × 50 ms, 20 seconds, for the last answered window to close, then cancels any
  // dialog it finds every 500 ms until the destructor runs.
  for (int wait = 0; wait < 400 && !stop_ && IsWindow(last); ++wait) Sleep(50);
  while (!stop_) {
    Search search{nullptr, nullptr};
    EnumThreadWindows(dialogThread_, findWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) PostMessageA(search.found, WM_COMMAND, IDCANCEL, 0);
    Sleep(500);
  }
}

void DialogUser::readFirstDialog(HWND dialog) {
  sawDialog_ = true;
  dialogOwner_ = GetWindow(dialog, GW_OWNER);
  ownerEnabled_ = dialogOwner_ && IsWindowEnabled(dialogOwner_);
  const HWND list = GetDlgItem(dialog, fileTypeList);
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    char text[256] = {};
    // An entry of 256 characters or more is kept as an empty string, so positions in fileTypes_
    // still match the list; a count of zero or less gives no entries.
    if (SendMessageA(list, CB_GETLBTEXTLEN, item, 0) < LRESULT{sizeof text}) {
      SendMessageA(list, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
    }
    fileTypes_.push_back(text);
  }
  char name[MAX_PATH] = {};
  // A zero length, from a missing or empty edit, falls back to the combo box's text.
  if (!GetDlgItemTextA(dialog, fileNameEdit, name, MAX_PATH))
    GetDlgItemTextA(dialog, fileNameCombo, name, MAX_PATH);
  initialName_ = name;
}
