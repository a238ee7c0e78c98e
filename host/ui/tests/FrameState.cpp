// Prints the state of a running host program's main window, for the checks that work its windows
// from outside, as a window manager does: frame_state <program file name, e.g. quillam.exe>
// One line: "maximised=0|1 minimised=0|1 window=<size> maximum=<size> inner=<size> client=<size>
// scrollbars=<bars>", sizes as <width>x<height>: the frame's outer size; the largest it answers to be resized
// to; its size inside its caption and borders (the client area with the menu bar), which a window manager's
// frame holds in their place; its client area; and which scroll bars (none, horizontal, vertical, both) the
// editor panel shows, the child window at the top left of the client area.
// Fails when no such program runs or it shows no main window within a minute.
#include "host/ui/tests/ProgramWindows.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

// The id of the first running process with the file name given, in any case; 0 when none runs.
DWORD FindProcess(const std::string& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return 0;
  }
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && found == 0;
       more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, name.c_str()) == 0) {
      found = entry.th32ProcessID;
    }
  }
  CloseHandle(snapshot);
  return found;
}

const char* ScrollBars(HWND panel) {
  const LONG style = GetWindowLongA(panel, GWL_STYLE);
  const bool horizontal = (style & WS_HSCROLL) != 0;
  const bool vertical = (style & WS_VSCROLL) != 0;
  if (horizontal && vertical) return "both";
  if (horizontal) return "horizontal";
  return vertical ? "vertical" : "none";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_state <program file name>\n");
    return 2;
  }
  const DWORD process = FindProcess(argv[1]);
  const HWND frame = process != 0 ? Testing::WaitForWindow(process, nullptr) : nullptr;
  if (frame == nullptr) {
    std::fprintf(stderr, "frame_state: no main window of %s\n", argv[1]);
    return 1;
  }
  RECT window{};
  GetWindowRect(frame, &window);
  MINMAXINFO limits{};
  SendMessageTimeoutA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits), SMTO_ABORTIFHUNG, 10000,
                      nullptr);
  RECT decorations{};
  AdjustWindowRectEx(&decorations, GetWindowLongA(frame, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), FALSE,
                     GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  RECT client{};
  GetClientRect(frame, &client);
  const HWND panel = ChildWindowFromPointEx(frame, POINT{0, 0}, CWP_SKIPINVISIBLE);
  const long width = window.right - window.left;
  const long height = window.bottom - window.top;
  std::printf(
      "maximised=%d minimised=%d window=%ldx%ld maximum=%ldx%ld inner=%ldx%ld client=%ldx%ld scrollbars=%s\n",
      IsZoomed(frame) ? 1 : 0, IsIconic(frame) ? 1 : 0, width, height, limits.ptMaxTrackSize.x,
      limits.ptMaxTrackSize.y, width - (decorations.right - decorations.left),
      height - (decorations.bottom - decorations.top), client.right, client.bottom,
      panel != nullptr && panel != frame ? ScrollBars(panel) : "none");
  return 0;
}
