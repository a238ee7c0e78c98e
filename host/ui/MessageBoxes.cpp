#include "host/ui/MessageBoxes.h"

#include "host/ui/OpenQuestion.h"

#include <windows.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

namespace Ombix::Kelvane {

namespace {

std::function<int(const std::string&, const std::string&, long)>& Answerer() {
  static std::function<int(const std::string&, const std::string&, long)> answerer;
  return answerer;
}

// Whether the dialog shows a button of the id given.
bool ShowsButton(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  return button != nullptr && (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Once a dialog has set up its buttons, and before it shows, disables the close command of its system
// menu when it asks Yes or No, or Abort, Retry or Ignore, and offers no Cancel, which closing would
// mean: Wine then leaves the window's close button and close requests alone.
LRESULT CALLBACK DisableCloseOfQuestion(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_INITDIALOG &&
      (ShowsButton(message->hwnd, IDNO) || ShowsButton(message->hwnd, IDABORT)) &&
      !ShowsButton(message->hwnd, IDCANCEL)) {
    EnableMenuItem(GetSystemMenu(message->hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessage(const std::string& text, const std::string& caption, long style) {
  const OpenQuestion open;
  if (Answerer()) {
    return Answerer()(text, caption, style);
  }
  return wxMessageBox(text, caption, style, nullptr);
}

int Ask(wxDialog& dialog) {
  const OpenQuestion open;
  return dialog.ShowModal();
}

void SetMessageAnswerer(std::function<int(const std::string&, const std::string&, long)> answerer) {
  Answerer() = std::move(answerer);
}

void KeepQuestionsOpen() {
  SetWindowsHookExW(WH_CALLWNDPROCRET, DisableCloseOfQuestion, nullptr, GetCurrentThreadId());
}

}  // namespace Ombix::Kelvane
