// The frame and its window: class sharing, painting, mouse messages, modal and focus views, idle.
#include "plugin/gui/CFocusWindowMessages.h"
#include "plugin/gui/FrameWindowClass.h"
#include "plugin/gui/ToolkitModule.h"
#include "plugin/gui/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace Gui;
using GuiTest::RecordingView;
using GuiTest::Rgb;
using GuiTest::windowPixel;

// Pixel values read back with windowPixel; each is expected where a view or the background was
// painted in the CColor of the same name (kRedCColor, kBlueCColor, kGreenCColor).
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};

// A focus view that draws menu items and colours an edit field, as an option menu and a text edit do.
class NativeWindowView : public RecordingView, public CFocusWindowMessages {
 public:
  // A 10 by 10 view at the origin; its place only matters for WM_CTLCOLOREDIT and the owner-drawn
  // menu messages, which go to the focus view wherever it lies.
  NativeWindowView() : RecordingView(CRect(0, 0, 10, 10)) {}
  // The brush is created in its field initializer and returned by colourEditField, so it must live
  // as long as the view.
  ~NativeWindowView() override { DeleteObject(brush); }

  // The width is 40 only when a draw context is passed, so a measured width of 40 shows that the
  // frame supplied one.
  bool getMenuItemSize(const char* itemText, CDrawContext* context, CPoint& size) override {
    measured = itemText;
    size = CPoint(context ? 40 : 0, 17);
    return true;
  }
  // Records every argument so the test can check how the frame turns a DRAWITEMSTRUCT into the
  // view's item id, state and rect.
  bool drawMenuItem(const char* itemText, long itemId, long itemState, CDrawContext*,
                    const CRect& rect) override {
    drawn = itemText;
    id = itemId;
    state = itemState;
    itemRect = rect;
    return true;
  }
  HBRUSH colourEditField(HDC) override { return brush; }

  std::string measured;
  std::string drawn;
  // -1 marks that drawMenuItem was never called.
  long id = -1;
  long state = -1;
  CRect itemRect;
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
};

// True while a window class of FrameWindowClass's name is registered in the toolkit module.
bool classRegistered() {
  WNDCLASSA info;
  return GetClassInfoA(toolkitModule(), FrameWindowClass::name(), &info) != 0;
}

// Each test gets a 200 by 100 parent window and a frame that fills it. parent is declared before
// frame, so its handle exists when the frame is built. The destructor deletes the frame before the
// parent is destroyed. Tests that delete the frame themselves set it to nullptr, which makes this
// delete do nothing.
class FrameTest : public testing::Test {
 protected:
  ~FrameTest() override { delete frame; }

  // The returned pointer is kept to read what the view recorded.
  RecordingView* add(const CRect& size, CColor color = kRedCColor) {
    auto* view = new RecordingView(size, color);
    frame->addView(view);
    return view;
  }
  // Invalidates the whole client area without erasing. UpdateWindow then sends WM_PAINT at once,
  // so drawing is finished when this returns.
  void paint() {
    InvalidateRect(window(), nullptr, FALSE);
    UpdateWindow(window());
  }
  HWND window() const { return frame->getWindowHandle(); }

  GuiTest::ParentWindow parent{200, 100};
  CFrame* frame = new CFrame(CRect(0, 0, 200, 100), parent.handle(), nullptr);
};

TEST_F(FrameTest, MakesAVisibleChildWindowOfItsSize) {
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(GetParent(window()), parent.handle());
  char title[32] = {0};
  GetWindowTextA(window(), title, sizeof(title));
  EXPECT_STREQ(title, "Window");
  char className[64] = {0};
  GetClassNameA(window(), className, sizeof(className));
  char expected[64];
  // The expected class name is "Plugin" followed by the module handle printed with %p, so the name
  // depends on the module.
  snprintf(expected, sizeof(expected), "Plugin%p", static_cast<void*>(toolkitModule()));
  EXPECT_STREQ(className, expected);
  const LONG style = GetWindowLongA(window(), GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  RECT rect;
  GetClientRect(window(), &rect);
  EXPECT_EQ(rect.right, 200);
  EXPECT_EQ(rect.bottom, 100);
  EXPECT_TRUE(frame->isOpen());
  EXPECT_TRUE(frame->isDropActive());
  EXPECT_EQ(frame->getFrame(), frame);
}

// The class is registered while any frame lives and unregistered with the last one: the count goes
// 2, then 1 with the class still registered, then 0 with it gone.
TEST_F(FrameTest, TwoFramesShareOneWindowClass) {
  GuiTest::ParentWindow otherParent{100, 100, 300, 300, GuiTest::ParentWindow::kOwn};
  auto* second = new CFrame(CRect(0, 0, 100, 100), otherParent.handle(), nullptr);
  EXPECT_EQ(FrameWindowClass::useCount(), 2);
  // Cleared so that the fixture's destructor does not delete it a second time.
  delete frame;
  frame = nullptr;
  EXPECT_TRUE(classRegistered());
  delete second;
  EXPECT_EQ(FrameWindowClass::useCount(), 0);
  EXPECT_FALSE(classRegistered());
}

// With a null parent no window is made. Switching drop on fails, but switching it off succeeds.
// initFrame fails. idle and draw with a null view must return without touching a window.
TEST_F(FrameTest, WithoutAParentWindowThereIsNoWindow) {
  CFrame orphan(CRect(0, 0, 10, 10), static_cast<HWND>(nullptr), nullptr);
  EXPECT_EQ(orphan.getWindowHandle(), nullptr);
  EXPECT_FALSE(orphan.setDropActive(true));
  EXPECT_TRUE(orphan.setDropActive(false));
  EXPECT_FALSE(orphan.initFrame(nullptr));
  orphan.idle();
  orphan.draw(static_cast<CView*>(nullptr));
}

TEST_F(FrameTest, PaintDrawsBackgroundAndChildrenIntoTheWindow) {
  frame->setBackgroundColor(kBlueCColor);
  add(CRect(20, 10, 60, 50));
  paint();
  // The view covers 20,10 to 60,50 with exclusive right and bottom edges: 59,49 is red and 60,50
  // is background blue.
  EXPECT_EQ(windowPixel(window(), 20, 10), kRed);
  EXPECT_EQ(windowPixel(window(), 59, 49), kRed);
  EXPECT_EQ(windowPixel(window(), 60, 50), kBlue);
  EXPECT_EQ(windowPixel(window(), 0, 0), kBlue);
  EXPECT_EQ(windowPixel(window(), 199, 99), kBlue);
}

TEST_F(FrameTest, IdleRedrawsOnlyAfterTheFirstPaintAndOnlyDirtyViews) {
  RecordingView* a = add(CRect(0, 0, 10, 10));
  RecordingView* b = add(CRect(20, 0, 30, 10), kGreenCColor);
  // Before the first paint, idle draws nothing even though both views are new.
  frame->idle();
  EXPECT_EQ(a->draws, 0);
  paint();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);
  frame->idle();
  EXPECT_EQ(a->draws, 1);
  b->color = kBlueCColor;
  b->setDirty(true);
  frame->idle();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 2);
  // An idle redraw clears the dirty flag, and the new colour reaches the window at 25,5, inside b.
  EXPECT_FALSE(b->isDirty());
  EXPECT_EQ(windowPixel(window(), 25, 5), kBlue);

  // The answers, false here and true when switched back, match the setting before each call. While
  // updates are disabled, idle leaves a dirty view undrawn until they are enabled again.
  EXPECT_FALSE(frame->setUpdatesDisabled(true));
  b->setDirty(true);
  frame->idle();
  EXPECT_EQ(b->draws, 2);
  EXPECT_TRUE(frame->setUpdatesDisabled(false));
  frame->idle();
  EXPECT_EQ(b->draws, 3);
}

TEST_F(FrameTest, InvalidateFlagsTheChildrenThatOverlapIncludingEdges) {
  RecordingView* a = add(CRect(0, 0, 10, 10));
  RecordingView* b = add(CRect(50, 50, 60, 60));
  paint();
  // The rectangle touches a only at its corner 10,10 (a spans 0 to 10), yet a is flagged; b at
  // 50,50 is not.
  frame->invalidate(CRect(10, 10, 20, 20));
  EXPECT_TRUE(a->isDirty());
  EXPECT_FALSE(b->isDirty());
}

TEST_F(FrameTest, DrawingOneViewDrawsTheWholeFrameForAStranger) {
  RecordingView* a = add(CRect(0, 0, 10, 10));
  RecordingView* b = add(CRect(20, 0, 30, 10));
  // Drawing a child draws only that child. A view the frame does not hold is not drawn itself;
  // instead every child is drawn once more. redraw on a child goes through the frame and draws
  // that child alone.
  frame->draw(a);
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 0);
  RecordingView stranger(CRect(0, 0, 5, 5));
  frame->draw(&stranger);
  EXPECT_EQ(stranger.draws, 0);
  EXPECT_EQ(a->draws, 2);
  EXPECT_EQ(b->draws, 1);
  a->redraw();
  EXPECT_EQ(a->draws, 3);
}

// A left press carries its own buttons and keys, so that the view acts on it even when the button is
// already up by the time the message is handled; the right and middle buttons are read live.
TEST_F(FrameTest, ButtonMessagesReachTheViewUnderThePoint) {
  struct Case {
    UINT message;
    WPARAM keys;
    bool altHeld;
    long buttons;  // what reaches the view; for a live reading only the mouse buttons are compared
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, false, kLButton},
      {WM_LBUTTONDOWN, 0, false, kLButton},  // sent by a program that does not fill the keys
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, false, kLButton | kShift | kControl},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, false, kLButton | kRButton | kMButton},
      {WM_LBUTTONDOWN, MK_LBUTTON, true, kLButton | kAlt},
      {WM_RBUTTONDOWN, MK_RBUTTON, false, 0},  // read live: nothing is held
      {WM_MBUTTONDOWN, MK_MBUTTON, false, 0},
  };
  RecordingView* view = add(CRect(30, 20, 80, 60));
  // The live keyboard state is saved once. Each case sets Alt in a copy and restores the saved
  // state right after sending, so Alt never stays set for later cases or tests.
  BYTE keyState[256];
  GetKeyboardState(keyState);
  for (const Case& c : cases) {
    BYTE state[256];
    std::copy(std::begin(keyState), std::end(keyState), state);
    // 0x80 is the high bit that marks a key as down in the keyboard state array.
    state[VK_MENU] = c.altHeld ? 0x80 : 0;
    SetKeyboardState(state);
    // 40,25 lies inside the view (30..80, 20..60).
    SendMessageA(window(), c.message, c.keys, MAKELPARAM(40, 25));
    SetKeyboardState(keyState);
    ASSERT_FALSE(view->clicks.empty());
    EXPECT_EQ(view->clicks.back(), CPoint(40, 25));
    // For a left press every bit is compared. For right and middle presses only the mouse buttons
    // are compared, since the keys are read live.
    const long mask = c.message == WM_LBUTTONDOWN ? -1 : (kLButton | kRButton | kMButton);
    EXPECT_EQ(view->clickButtons.back() & mask, c.buttons) << "message " << c.message << ", keys " << c.keys;
  }
  // 5,5 lies outside the view, so the count of clicks stays at the number of cases.
  SendMessageA(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(view->clicks.size(), std::size(cases));
}

TEST_F(FrameTest, WheelMessageGoesToTheViewUnderTheCursor) {
  RecordingView* view = add(CRect(0, 0, 200, 100));
  RECT rect;
  GetWindowRect(window(), &rect);
  // The wheel handler finds its view from the cursor position, not from lParam (sent as 0), so the
  // cursor is put inside the window in screen coordinates.
  SetCursorPos(rect.left + 10, rect.top + 10);
  // -240 reaches the view as -2.0, one unit per 120 of wheel delta.
  SendMessageA(window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
  EXPECT_EQ(view->wheels, std::vector<float>{-2.0f});
}

TEST_F(FrameTest, AClickRemovesTheFocusViewBeforeItIsDispatched) {
  RecordingView* focus = add(CRect(100, 0, 120, 20));
  RecordingView* target = add(CRect(0, 0, 20, 20));
  focus->setWantsFocus(true);
  frame->setFocusView(focus);
  EXPECT_EQ(frame->getFocusView(), focus);
  // The click at 5,5 hits target, not the focus view. Focus is dropped first: the focus view gets
  // looseFocus and is marked dirty, and the click is still delivered.
  SendMessageA(window(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(frame->getFocusView(), nullptr);
  EXPECT_EQ(focus->events, std::vector<std::string>{"looseFocus"});
  EXPECT_TRUE(focus->isDirty());
  EXPECT_EQ(target->clicks.size(), 1u);
}

TEST_F(FrameTest, SettingTheSameFocusViewAgainKeepsItsFocus) {
  RecordingView* view = add(CRect(0, 0, 20, 20));
  frame->setFocusView(view);
  // Setting the current focus view again sends it neither a lose nor a gain event.
  frame->setFocusView(view);
  EXPECT_TRUE(view->events.empty());
}

TEST_F(FrameTest, ModalViewTakesEveryWheelAndOnlyItsOwnClicks) {
  RecordingView* below = add(CRect(0, 0, 200, 100));
  auto* modal = new RecordingView(CRect(50, 20, 100, 60));
  auto* other = new RecordingView(CRect(0, 0, 10, 10));
  EXPECT_TRUE(frame->setModalView(modal));
  // While a modal view is set, another cannot replace it; only a view that is set becomes a child.
  EXPECT_FALSE(frame->setModalView(other));
  EXPECT_EQ(frame->getModalView(), modal);
  EXPECT_TRUE(frame->isChild(modal));
  EXPECT_FALSE(frame->isChild(other));

  // 5,5 is outside the modal view and reaches neither view; 60,30 is inside it.
  SendMessageA(window(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageA(window(), WM_LBUTTONDOWN, 0, MAKELPARAM(60, 30));
  EXPECT_TRUE(below->clicks.empty());
  EXPECT_EQ(modal->clicks.size(), 1u);
  // The wheel at 5,5 still goes to the modal view, which is also the current view, and focus
  // cannot advance.
  EXPECT_TRUE(frame->onWheel(nullptr, CPoint(5, 5), 1.0f));
  EXPECT_EQ(modal->wheels.size(), 1u);
  EXPECT_TRUE(below->wheels.empty());
  EXPECT_EQ(frame->getCurrentView(), modal);
  EXPECT_FALSE(frame->advanceNextFocusView(nullptr));

  EXPECT_TRUE(frame->setModalView(nullptr));
  EXPECT_FALSE(frame->isChild(modal));
  // After clearing, only the reference from new remains, so forget releases both views.
  EXPECT_EQ(modal->getNbReference(), 1);
  modal->forget();
  other->forget();
}

TEST_F(FrameTest, OwnerDrawnMenuItemsAndEditColoursGoToTheFocusView) {
  auto* view = new NativeWindowView;
  frame->addView(view);
  char text[] = "Entry";
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  measure.itemData = reinterpret_cast<ULONG_PTR>(text);
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_MENU;
  draw.itemID = 12;
  draw.itemState = ODS_CHECKED | ODS_SELECTED;
  draw.rcItem = RECT{0, 20, 50, 37};
  draw.hDC = GetDC(window());
  draw.itemData = reinterpret_cast<ULONG_PTR>(text);

  // Without a focus view nothing is asked, and an edit field keeps the system's colours.
  EXPECT_EQ(SendMessageA(window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), TRUE);
  EXPECT_TRUE(view->measured.empty());
  frame->setFocusView(view);
  EXPECT_EQ(SendMessageA(window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), TRUE);
  EXPECT_EQ(view->measured, "Entry");
  // A width of 40 shows that the frame passed a draw context.
  EXPECT_EQ(measure.itemWidth, 40u);
  EXPECT_EQ(measure.itemHeight, 17u);
  EXPECT_EQ(SendMessageA(window(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)), TRUE);
  EXPECT_EQ(view->drawn, "Entry");
  EXPECT_EQ(view->id, 12);
  // The frame converts the Windows ODS flags to the view's own state values: checked plus selected
  // arrives as 1 + 4.
  EXPECT_EQ(view->state, 1 + 4);
  // The item's bottom grows by one, from 37 to 38.
  EXPECT_EQ(view->itemRect, CRect(0, 20, 50, 38));
  EXPECT_EQ(SendMessageA(window(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(draw.hDC), 0),
            reinterpret_cast<LRESULT>(view->brush));
  ReleaseDC(window(), draw.hDC);
}

TEST_F(FrameTest, TabWithoutAFocusableViewLeavesTheKeyUnhandled) {
  add(CRect(0, 0, 10, 10));
  VstKeyCode tab{0, 2, 0};
  // With no view wanting focus, the tab key finds nothing to move to: -1 and still no focus view.
  // A plain key up is also left unhandled.
  EXPECT_EQ(frame->onKeyDown(tab), -1);
  EXPECT_EQ(frame->getFocusView(), nullptr);
  VstKeyCode letter{'a', 0, 0};
  EXPECT_EQ(frame->onKeyUp(letter), -1);
}

TEST_F(FrameTest, CursorTypesAndTheDefaultCursor) {
  const HCURSOR before = GetCursor();
  // Wait and hand map to system cursors. Copy leaves the cursor as it was. After the vertical-size
  // cursor is set, deleting the frame brings back the cursor from before.
  frame->setCursor(kCursorWait);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  frame->setCursor(kCursorHand);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  frame->setCursor(kCursorCopy);
  EXPECT_EQ(GetCursor(), before);
  frame->setCursor(kCursorVSize);
  delete frame;
  frame = nullptr;
  EXPECT_EQ(GetCursor(), before);
}

TEST_F(FrameTest, PositionAndSizeComeFromTheHostsWindows) {
  RECT parentRect;
  GetWindowRect(parent.handle(), &parentRect);
  long x = -1;
  long y = -1;
  // Position and size are the parent's screen rectangle, not the frame's own. Moving the frame is
  // refused.
  EXPECT_TRUE(frame->getPosition(x, y));
  EXPECT_EQ(x, parentRect.left);
  EXPECT_EQ(y, parentRect.top);
  EXPECT_EQ(frame->getOuterWindow(), parent.handle());
  CRect size;
  EXPECT_TRUE(frame->getSize(size));
  EXPECT_EQ(size, CRect(parentRect.left, parentRect.top, parentRect.right, parentRect.bottom));
  EXPECT_FALSE(frame->setPosition(1, 1));
}

TEST_F(FrameTest, DropRegistrationCanBeSwitchedOffAndOn) {
  EXPECT_TRUE(frame->setDropActive(false));
  EXPECT_FALSE(frame->isDropActive());
  // Switching drop off while it is already off still succeeds.
  EXPECT_TRUE(frame->setDropActive(false));
  EXPECT_TRUE(frame->setDropActive(true));
  EXPECT_TRUE(frame->isDropActive());
}

}  // namespace
