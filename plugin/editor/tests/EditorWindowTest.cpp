#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "plugin/engine/tests/ZintaraFixture.h"
#include "plugin/framework/ERect.h"
#include "plugin/framework/EffectFlags.h"
#include "plugin/framework/EffectOpcodes.h"
#include "tests/support/InputKeys.h"

namespace {

constexpr int panelWidth = 632;
constexpr int panelHeight = 373;

// Pixels of a window or bitmap as 0x00RRGGBB, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool sameArea(const Picture& other, RECT area) const {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (at(x, y) != other.at(x, y)) return false;
    return true;
  }
};

Picture readBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
  Picture picture{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GetDIBits(dc, bitmap, 0, height, picture.pixels.data(), &info, DIB_RGB_COLORS);
  for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
  return picture;
}

Picture capture(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  HDC windowDc = GetDC(window);
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  Picture picture = readBitmap(memory, bitmap, client.right, client.bottom);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, windowDc);
  return picture;
}

// The picture as a 24-bit BMP file, for looking at the editor by eye.
void save(const Picture& picture, const std::string& path) {
  const int stride = (picture.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = picture.width;
  info.biHeight = picture.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + stride * picture.height;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  std::vector<char> row(stride, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.at(x, y);
      row[x * 3] = static_cast<char>(pixel & 0xFF);
      row[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
    }
    out.write(row.data(), stride);
  }
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class EditorWindow : public ZintaraFixture {
 protected:
  void SetUp() override {
    ZintaraFixture::SetUp();
    parent = CreateWindowA("STATIC", "editor host", WS_OVERLAPPEDWINDOW, 0, 0, 700, 450, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    // Shown without taking the focus from windows of other tests on the same display.
    ShowWindow(parent, SW_SHOWNOACTIVATE);
  }
  void TearDown() override {
    host.reset();
    DestroyWindow(parent);
  }

  HWND openEditor() {
    EXPECT_EQ(host->dispatch(effEditOpen, 0, 0, parent), 1);
    const HWND editor = GetWindow(parent, GW_CHILD);
    EXPECT_NE(editor, nullptr);
    settle();
    return editor;
  }

  // Lets the editor idle and paint as a host does between blocks.
  void settle() {
    for (int i = 0; i < 6; ++i) {
      host->dispatch(effEditIdle);
      pumpMessages();
    }
  }

  // A full-size picture as the plug-in holds it in its resources: the panel (128) or the splash (132).
  Picture panelResource(int id = 128) const {
    const HMODULE module = GetModuleHandleA(pluginPath.c_str());
    const HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    HDC screen = GetDC(nullptr);
    Picture picture = readBitmap(screen, bitmap, panelWidth, panelHeight);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return picture;
  }

  // A left click at a point of the panel: the button goes down in the input state (where the controls
  // read it, without clicking any other window of the display), the frame window gets its button
  // message, and the button comes up again.
  void click(HWND editor, int x, int y) {
    Testing::sendKeys({VK_LBUTTON}, true);
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Testing::sendKeys({VK_LBUTTON}, false);
    settle();
  }

  // Keys for the window's thread, queued behind what is already waiting: a menu that a press opens
  // reads them in its own loop.
  static void queueKeys(HWND editor, const std::vector<WPARAM>& keys) {
    for (const WPARAM key : keys) {
      PostMessageA(editor, WM_KEYDOWN, key, 0);
      PostMessageA(editor, WM_KEYUP, key, 0);
    }
  }

  // A left press held by the hand at a point of the panel: the cursor lies there and the button is
  // down in the input state when the frame window gets its message. While a control follows the mouse
  // in its own loop, each idle pass that it gives the host moves the cursor to the next point of the
  // path, and the pass after the path lets the button go.
  void heldPress(HWND editor, POINT at, const std::vector<POINT>& path = {},
                 const std::vector<WPARAM>& keys = {}) {
    queueKeys(editor, keys);
    SetCursorPos(onScreen(editor, at).x, onScreen(editor, at).y);
    size_t pass = 0;
    bool held = true;
    host->onIdle = [&] {
      if (!held) return;
      if (pass < path.size()) {
        const POINT next = onScreen(editor, path[pass++]);
        SetCursorPos(next.x, next.y);
      } else {
        Testing::sendKeys({VK_LBUTTON}, false);
        held = false;
      }
    };
    Testing::sendKeys({VK_LBUTTON}, true);
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    if (held) Testing::sendKeys({VK_LBUTTON}, false);
    host->onIdle = nullptr;
    settle();
  }

  // A quick click at a point of the panel, as a tap on a touchpad or a script sends it: the press and
  // the release wait in the queue together and reach the window when the button is up again.
  void quickClick(HWND editor, POINT at, const std::vector<WPARAM>& keys = {}) {
    SetCursorPos(onScreen(editor, at).x, onScreen(editor, at).y);
    PostMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    queueKeys(editor, keys);
    settle();
  }

  static POINT onScreen(HWND editor, POINT point) {
    ClientToScreen(editor, &point);
    return point;
  }

  HWND parent = nullptr;
};

TEST_F(EditorWindow, TheEffectHasAnEditorOf632By373BeforeItOpens) {
  EXPECT_TRUE(host->effect()->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  EXPECT_EQ(host->dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, panelWidth);
  EXPECT_EQ(rect->bottom - rect->top, panelHeight);
}

TEST_F(EditorWindow, OpensItsPanelInTheParentWindowAndClosesIt) {
  // Some sound first, so the filters have their current settings for the response curve.
  std::vector<float> left(512);
  std::vector<float> right(512);
  float* outputs[] = {left.data(), right.data()};
  for (int block = 0; block < 20; ++block)
    host->effect()->processReplacing(host->effect(), nullptr, outputs, 512);
  const HWND editor = openEditor();
  RECT client;
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, panelWidth);
  EXPECT_EQ(client.bottom, panelHeight);

  const Picture shown = capture(editor);
  const char* folder = std::getenv("ZINTARA_EDITOR_SCREENSHOT");
  if (folder) save(shown, std::string(folder));
  const Picture panel = panelResource();
  // Plain panel where no control lies, and the preset-file buttons, which show the panel under them.
  EXPECT_TRUE(shown.sameArea(panel, RECT{8, 40, 50, 70}));
  for (const RECT button : {RECT{264, 322, 296, 334}, RECT{264, 340, 296, 352}, RECT{299, 322, 331, 334},
                            RECT{299, 340, 331, 352}}) {
    EXPECT_TRUE(shown.sameArea(panel, button)) << button.left << "," << button.top;
  }
  // A knob draws its handle over the panel.
  EXPECT_FALSE(shown.sameArea(panel, RECT{122, 11, 162, 51}));

  host->dispatch(effEditClose);
  pumpMessages();
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

TEST_F(EditorWindow, AHostParameterChangeMovesTheKnobAtTheNextIdle) {
  host->setParameter(1, 0.0f);
  const HWND editor = openEditor();
  const Picture before = capture(editor);
  host->setParameter(1, 1.0f);
  settle();
  const Picture after = capture(editor);
  EXPECT_FALSE(after.sameArea(before, RECT{122, 11, 162, 51}));
  EXPECT_TRUE(after.sameArea(before, RECT{8, 40, 50, 70}));
  host->dispatch(effEditClose);
}

// A click on the key of step 1 (at 59, 275 in the panel).
TEST_F(EditorWindow, AClickOnAStepKeyTogglesItsStepThroughTheHost) {
  const HWND editor = openEditor();
  const float before = host->getParameter(31);
  host->clearCalls();
  click(editor, 59 + 7, 275 + 7);
  EXPECT_FLOAT_EQ(host->getParameter(31), before == 0.0f ? 1.0f : 0.0f);
  EXPECT_GE(host->countCalls(0), 1);   // audioMasterAutomate
  EXPECT_GE(host->countCalls(43), 1);  // the edit gesture begins
  EXPECT_GE(host->countCalls(44), 1);  // and ends
  host->dispatch(effEditClose);
}

TEST_F(EditorWindow, AClickOnTheLogoShowsTheSplashPictureUntilTheNextClick) {
  const HWND editor = openEditor();
  const RECT middle{150, 80, 480, 290};
  click(editor, 550, 340);
  EXPECT_TRUE(capture(editor).sameArea(panelResource(132), middle));
  click(editor, 300, 200);
  settle();
  EXPECT_TRUE(capture(editor).sameArea(panelResource(128), RECT{8, 40, 50, 70}));
  EXPECT_FALSE(capture(editor).sameArea(panelResource(132), middle));
  host->dispatch(effEditClose);
}

// The PROG rocker (50, 321, 20 by 35: the upper half steps down, the lower half up) and the PATCH menu
// (80, 331, 123 by 13), where End and Return choose the last of the 159 programs.
TEST_F(EditorWindow, APressOnTheProgramControlsActsWhetherHeldOrQuick) {
  struct Case {
    const char* control;
    POINT at;
    std::vector<WPARAM> keys;
    VstIntPtr program;
  };
  const Case cases[] = {
      {"rocker, upper half", {60, 328}, {}, 9},
      {"rocker, lower half", {60, 350}, {}, 11},
      {"PATCH menu", {140, 337}, {VK_END, VK_RETURN}, 158},
  };
  const HWND editor = openEditor();
  for (const Case& c : cases) {
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(std::string(c.control) + (quick ? ", quick click" : ", held press"));
      host->dispatch(effSetProgram, 0, 10);
      settle();
      if (quick) {
        quickClick(editor, c.at, c.keys);
      } else {
        heldPress(editor, c.at, {}, c.keys);
      }
      EXPECT_EQ(host->dispatch(effGetProgram), c.program);
    }
  }
  host->dispatch(effEditClose);
}

// The big knob of parameter 1 (122, 11, 40 by 40) is dragged linearly: 200 pixels to the right or
// upwards cover its whole range.
TEST_F(EditorWindow, AKnobFollowsAHeldDragAndStaysAtAQuickClick) {
  host->setParameter(1, 0.5f);
  const HWND editor = openEditor();
  heldPress(editor, {150, 31}, {{155, 26}, {160, 21}});
  EXPECT_NEAR(host->getParameter(1), 0.6f, 1e-5f);

  host->setParameter(1, 0.5f);
  settle();
  for (const POINT at : {POINT{130, 40}, POINT{155, 20}, POINT{142, 31}}) {
    quickClick(editor, at);
    EXPECT_FLOAT_EQ(host->getParameter(1), 0.5f) << at.x << "," << at.y;
  }
  host->dispatch(effEditClose);
}

TEST_F(EditorWindow, ReopensWithAFreshPanelAndIdlesOnlyWhileOpen) {
  for (int round = 0; round < 3; ++round) {
    openEditor();
    host->dispatch(effEditClose);
    pumpMessages();
    host->dispatch(effEditIdle);  // an idle after close does nothing
  }
  const HWND editor = openEditor();
  EXPECT_TRUE(capture(editor).sameArea(panelResource(), RECT{8, 40, 50, 70}));
  host->dispatch(effEditClose);
}

}  // namespace
