// A plug-in with an editor that reports whatever size it is told to: the environment variable
// EDITOR_SIZE_PLUGIN_RECT holds its rectangle as "top left bottom right", read when the host asks.
// Empty, inverted and huge rectangles are all reported as they are. The editor is a real window of
// that size (none wide or high for an empty or inverted one) with a button in its bottom right
// corner; a click on the button sets the editor window's text to "clicked".

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "host/hosting/tests/plugins/TestEffect.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

using namespace Ombix::Kelvane;

const char* const editorClass = "EditorSizePluginEditor";
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 30;

TestPlugins::AEffect effect;
ERect rect;
HWND editor = nullptr;

void ReadRect() {
  char text[64] = {};
  int top = 0, left = 0, bottom = 0, right = 0;
  GetEnvironmentVariableA("EDITOR_SIZE_PLUGIN_RECT", text, sizeof text);
  std::sscanf(text, "%d %d %d %d", &top, &left, &bottom, &right);
  rect = ERect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
               static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)};
}

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    SetWindowTextA(window, "clicked");
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The editor window in the host's window, with its button; its class lives as long as it does, as the
// library may be unloaded and loaded again elsewhere.
void OpenEditor(HWND parent) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(&__ImageBase);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = EditorProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = editorClass;
  RegisterClassA(&windowClass);
  ReadRect();
  const int width = std::max(0, rect.right - rect.left);
  const int height = std::max(0, rect.bottom - rect.top);
  editor = CreateWindowExA(0, editorClass, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent, nullptr,
                           instance, nullptr);
  CreateWindowExA(0, "BUTTON", "Corner", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, width - buttonWidth,
                  height - buttonHeight, buttonWidth, buttonHeight, editor, nullptr, instance, nullptr);
}

void CloseEditor() {
  if (editor == nullptr) return;
  DestroyWindow(editor);
  editor = nullptr;
  UnregisterClassA(editorClass, reinterpret_cast<HINSTANCE>(&__ImageBase));
}

VstIntPtr Dispatch(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case effEditOpen:
      OpenEditor(static_cast<HWND>(ptr));
      return 1;
    case effEditClose:
      CloseEditor();
      return 0;
    case effEditGetRect:
      ReadRect();
      *static_cast<ERect**>(ptr) = &rect;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

extern "C" AEffect* VSTPluginMain(AudioMasterCallback) {
  TestPlugins::InitEffect(effect, Dispatch);
  effect.flags |= effFlagsIsSynth | effFlagsHasEditor;
  return &effect;
}
