#include "host/ui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace Ombix::Kelvane {
namespace {

// Whether the close command of the message box on show is disabled, as LookAtTheBox found it before it
// ended the box.
bool closeDisabled = false;

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR, DWORD) {
  const HWND box = FindWindowW(L"#32770", L"Question");
  if (box == nullptr) return;
  const UINT state = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
  closeDisabled = state != 0xFFFFFFFF && (state & (MF_DISABLED | MF_GRAYED)) != 0;
  EndDialog(box, IDOK);
}

// A message box whose close command Wine would take as Cancel: a question with Yes and No, or Abort,
// Retry and Ignore, has none to take, as on Windows, so that neither its close button nor a request to close
// the program answers it; one that offers Cancel keeps it.
TEST(MessageBoxes, OnlyAQuestionWithNoCancelIgnoresItsCloseButton) {
  KeepQuestionsOpen();
  const struct {
    UINT style;
    bool disabled;
  } cases[] = {{MB_YESNO, true},
               {MB_YESNO | MB_ICONQUESTION, true},
               {MB_ABORTRETRYIGNORE, true},
               {MB_YESNOCANCEL, false},
               {MB_OKCANCEL, false},
               {MB_OK, false}};
  for (const auto& c : cases) {
    closeDisabled = !c.disabled;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, LookAtTheBox);
    MessageBoxW(nullptr, L"Replace it?", L"Question", c.style);
    KillTimer(nullptr, timer);
    EXPECT_EQ(closeDisabled, c.disabled) << "style " << c.style;
  }
}

}  // namespace
}  // namespace Ombix::Kelvane
