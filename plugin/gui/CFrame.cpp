/*
 * Sits between a Win32 child window and the view tree: it creates that window inside the host's
 * window, turns its paint, mouse, wheel, owner-drawn menu and edit-colour messages into calls on
 * the views, and redraws dirty views when idle is called. The window finds the frame through the
 * pointer kept in its GWLP_USERDATA slot, and the window class is acquired before the window is
 * made and released when it goes. Focus and a single modal view decide which view gets keys,
 * clicks and wheel turns. Resizing goes through the host's sizeWindow when it offers it, else
 * through the frame's own walk up the parent windows.
 */
#include "plugin/gui/CFrame.h"

#include "plugin/framework/AudioEffectExtended.h"
#include "plugin/gui/AEffGUIEditor.h"
#include "plugin/gui/BlendFunctions.h"
#include "plugin/gui/CDrawContext.h"
#include "plugin/gui/CDropTarget.h"
#include "plugin/gui/CFocusWindowMessages.h"
#include "plugin/gui/COffscreenContext.h"
#include "plugin/gui/FrameWindowClass.h"
#include "plugin/gui/ToolkitModule.h"

#include <ole2.h>

#include <cstdlib>
#include <cstring>

namespace Gui {

namespace {

// getOuterWindow stops climbing at a parent whose width or height differs from the frame window's
// by more than this.
constexpr long kOuterWindowSlack = 60;  // a parent this much larger holds more than the editor
// resizeWindowChain gives up once the size added by enclosing windows exceeds this in either
// direction.
constexpr long kWindowChainSlack = 80;  // extra size beyond which the window chain is left alone
constexpr unsigned char kTabKey = 2;    // VST virtual key of Tab

long widthOf(const RECT& rect) {
  return rect.right - rect.left;
}
long heightOf(const RECT& rect) {
  return rect.bottom - rect.top;
}

void resizeWindow(HWND window, long width, long height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The buttons and modifier keys of a left-button-down message: the left button is down for this press
// even when the hand has already let it go (a tap, or a click that waited in a busy queue); the message
// carries the other buttons, Shift and Ctrl, and the key state of the message's time tells Alt.
long buttonsOfLeftPress(WPARAM wParam) {
  // Example: wParam with MK_RBUTTON and MK_SHIFT set gives kLButton | kRButton | kShift = 1 + 4 +
  // 8 = 13.
  long buttons = kLButton;
  if (wParam & MK_MBUTTON) buttons |= kMButton;
  if (wParam & MK_RBUTTON) buttons |= kRButton;
  if (wParam & MK_SHIFT) buttons |= kShift;
  if (wParam & MK_CONTROL) buttons |= kControl;
  if (GetKeyState(VK_MENU) & 0x8000) buttons |= kAlt;
  return buttons;
}

}  // namespace

// Setting pParentFrame to itself lets views reach the frame through their parents. The blend
// functions are loaded before the window is created, and initFrame makes the window at once.
CFrame::CFrame(const CRect& size, HWND pSystemWindow, AEffGUIEditor* pEditor)
    : CViewContainer(size, nullptr, nullptr), pEditor(pEditor), pSystemWindow(pSystemWindow) {
  pParentFrame = this;
  loadBlendFunctions();
  initFrame(pSystemWindow);
}

// No window is made here; open() is the path that creates it later.
CFrame::CFrame(const CRect& size, const char* /*title*/, AEffGUIEditor* pEditor, long /*style*/)
    : CViewContainer(size, nullptr, nullptr), pEditor(pEditor), pSystemWindow(nullptr) {
  pParentFrame = this;
  bOpenFlag = false;
  bAddedWindow = true;
  loadBlendFunctions();
}

CFrame::~CFrame() {
  // The modal view is taken out of the container first, without forget. If setCursor never saved a
  // cursor, the current one is taken, so restoring it changes nothing.
  setModalView(nullptr);
  if (!defaultCursorSaved) defaultCursor = GetCursor();
  SetCursor(defaultCursor);
  if (bDropActive && pHwnd) {
    RevokeDragDrop(pHwnd);
    pDropTarget = nullptr;
  }
  bDropActive = false;
  if (pFrameContext) pFrameContext->forget();
  if (pBackBuffer) pBackBuffer->forget();
  if (hMsimg32) {
    // FreeLibrary only drops this frame's reference. The shared entry points are cleared only once
    // the module is really gone, because another load may still keep them valid.
    FreeLibrary(hMsimg32);
    // The entry points must not outlive the library.
    if (!GetModuleHandleA("msimg32.dll")) {
      alphaBlendFunction = nullptr;
      transparentBltFunction = nullptr;
    }
  }
  if (pHwnd) {
    // Clearing the user data first makes windowProcedure hand WM_DESTROY and later messages to
    // DefWindowProcA, so none of them reach a half-destroyed frame. The release matches the
    // acquire in initFrame.
    SetWindowLongPtrA(pHwnd, GWLP_USERDATA, 0);
    DestroyWindow(pHwnd);
    FrameWindowClass::release();
  }
  if (bAddedWindow && bOpenFlag) pSystemWindow = nullptr;
}

void CFrame::loadBlendFunctions() {
  alphaBlendFunction = nullptr;
  transparentBltFunction = nullptr;
  // Each frame takes its own reference to the library. Either pointer stays null when the library
  // or its export is missing, so callers have to check before blending.
  hMsimg32 = LoadLibraryA("msimg32.dll");
  if (!hMsimg32) return;
  alphaBlendFunction =
      reinterpret_cast<AlphaBlendFunction>(reinterpret_cast<void*>(GetProcAddress(hMsimg32, "AlphaBlend")));
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExA(&version) && version.dwPlatformId >= VER_PLATFORM_WIN32_NT)
    transparentBltFunction = reinterpret_cast<TransparentBltFunction>(
        reinterpret_cast<void*>(GetProcAddress(hMsimg32, "TransparentBlt")));
}

bool CFrame::initFrame(HWND parentWindow) {
  // Refuses a null parent and a second window. The class is released again when creation fails, so
  // acquire and release stay paired.
  if (!parentWindow || pHwnd) return false;
  if (!FrameWindowClass::acquire(&CFrame::windowProcedure)) return false;
  pHwnd = CreateWindowExA(0, FrameWindowClass::name(), "Window",
                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, size.width(),
                          size.height(), parentWindow, nullptr, toolkitModule(), nullptr);
  if (!pHwnd) {
    FrameWindowClass::release();
    return false;
  }
  // Messages sent during CreateWindowExA arrive before this is set and fall through to
  // DefWindowProcA.
  SetWindowLongPtrA(pHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Drop registration needs the window, so it can only happen here.
  setDropActive(true);
  return true;
}

bool CFrame::open(CPoint* /*position*/) {
  if (!bAddedWindow) return false;
  // A second open only brings the window two levels up to the top and reports false.
  if (bOpenFlag) {
    HWND grandparent = pHwnd ? GetParent(GetParent(pHwnd)) : nullptr;
    if (grandparent) BringWindowToTop(grandparent);
    return false;
  }
  bOpenFlag = initFrame(pSystemWindow);
  return bOpenFlag;
}

bool CFrame::close() {
  // Only forgets the system window; the child window stays until destruction.
  if (!bAddedWindow || !bOpenFlag || !pSystemWindow) return false;
  pSystemWindow = nullptr;
  return true;
}

bool CFrame::isTypeOf(const char* type) const {
  return std::strcmp(type, "CFrame") == 0 || CViewContainer::isTypeOf(type);
}

void CFrame::setViewSize(const CRect& rect) {
  // Only the width and height are used, and setSize refuses while the frame is closed.
  setSize(rect.width(), rect.height());
}

// Drawing.

void CFrame::draw(CDrawContext* context) {
  // idle skips all work until this flag has been cleared by a first draw.
  bFirstDraw = false;
  if (!context) context = pFrameContext;
  if (context) CViewContainer::draw(context);
}

void CFrame::drawRect(CDrawContext* context, const CRect& update) {
  bFirstDraw = false;
  CDrawContext* owned = nullptr;
  // Without a context, a temporary one over the window's own device context is made and forgotten
  // at the end.
  if (!context) context = owned = new CDrawContext(this, nullptr, pHwnd);
  const CRect oldClip = context->getLocalClipRect();
  // The update area is limited by the caller's clip, and the old clip is put back afterwards so
  // the caller's context is left as it was.
  context->setClipRect(CRect(update).bound(oldClip));
  if (update.width() > 0 && update.height() > 0) CViewContainer::drawRect(context, update);
  context->setClipRect(oldClip);
  if (owned) owned->forget();
}

void CFrame::draw(CView* view) {
  // Nothing can be drawn with neither a window nor a frame context. remember() balances the final
  // forget() for a borrowed context, while a new one is freed by it.
  if (!pHwnd && !pFrameContext) return;
  CDrawContext* context = pFrameContext;
  if (context)
    context->remember();
  else
    context = new CDrawContext(this, nullptr, pHwnd);
  // Only a direct child is drawn alone; any other view redraws the whole frame.
  if (view && isChild(view))
    view->draw(context);
  else
    draw(context);
  context->forget();
}

void CFrame::idle() {
  // Redraws happen only when the frame is open, has been drawn once and has something dirty.
  if (!bOpenFlag || bFirstDraw || !isDirty()) return;
  CDrawContext* context = pFrameContext;
  if (context)
    context->remember();
  else
    context = new CDrawContext(this, nullptr, pHwnd);
  update(context);
  context->forget();
}

void CFrame::update(CDrawContext* context) {
  if (!bOpenFlag || bUpdatesDisabled || !context) return;
  // A dirty frame is redrawn whole. Otherwise the modal view is updated first, then each child
  // with the clip narrowed to its own rectangle.
  if (bDirty) {
    draw(context);
    bDirty = false;
    return;
  }
  const CRect oldClip = context->getLocalClipRect();
  if (pModalView && pModalView->isDirty()) pModalView->update(context);
  for (CCView* node = pFirstView; node; node = node->pNext) {
    CRect childSize;
    node->pView->getViewSize(childSize);
    context->setClipRect(childSize.bound(oldClip));
    node->pView->update(context);
  }
  context->setClipRect(oldClip);
}

void CFrame::invalidate(const CRect& rect) {
  // Only direct children overlapping the rectangle are marked dirty. Nothing is painted until
  // update runs.
  for (CCView* node = pFirstView; node; node = node->pNext) {
    CRect childSize;
    node->pView->getViewSize(childSize);
    if (childSize.rectOverlap(rect)) node->pView->setDirty(true);
  }
}

bool CFrame::setUpdatesDisabled(bool disabled) {
  // Returns the old state so a caller can restore it after a batch of changes.
  const bool previous = bUpdatesDisabled;
  bUpdatesDisabled = disabled;
  return previous;
}

// Mouse, keys and wheel.

void CFrame::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!context) context = pFrameContext;
  // Any click clears the focus first. A buttons value of -1 means the context reads the buttons
  // held now.
  if (pFocusView) setFocusView(nullptr);
  if (buttons == -1 && context) buttons = context->getMouseButtons();
  if (pModalView) {
    // While a modal view is open, clicks outside it are swallowed.
    if (pModalView->hitTest(where, buttons)) pModalView->mouse(context, where, buttons);
    return;
  }
  CViewContainer::mouse(context, where, buttons);
}

long CFrame::onKeyDown(VstKeyCode& keyCode) {
  // -1 means not handled. The key passes from the focus view to the modal view, and an unhandled
  // Tab then moves focus, backwards with Shift; 1 is returned when focus moved.
  long result = pFocusView ? pFocusView->onKeyDown(keyCode) : -1;
  if (result == -1 && pModalView) result = pModalView->onKeyDown(keyCode);
  if (result == -1 && keyCode.virt == kTabKey)
    result = advanceNextFocusView(pFocusView, (keyCode.modifier & MODIFIER_SHIFT) != 0) ? 1 : -1;
  return result;
}

long CFrame::onKeyUp(VstKeyCode& keyCode) {
  long result = pFocusView ? pFocusView->onKeyUp(keyCode) : -1;
  if (result == -1 && pModalView) result = pModalView->onKeyUp(keyCode);
  return result;
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, float distance) {
  // The plain wheel is treated as the vertical axis.
  return onWheel(context, where, kMouseWheelAxisY, distance);
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance) {
  // A modal view takes every wheel turn, wherever the cursor is.
  CView* target = pModalView ? pModalView : getViewAt(where, false);
  if (!target) return false;
  CDrawContext* owned = nullptr;
  if (!context) context = owned = new CDrawContext(this, nullptr, pHwnd);
  const bool taken = target->onWheel(context, where, axis, distance);
  if (owned) owned->forget();
  return taken;
}

CView* CFrame::getCurrentView() const {
  return pModalView ? pModalView : CViewContainer::getCurrentView();
}

// Focus and modal view.

bool CFrame::advanceNextFocusView(CView* oldFocus, bool reverse) {
  // Focus does not move while a modal view is open.
  if (pModalView) return false;
  if (!oldFocus) oldFocus = pFocusView;
  if (!oldFocus) return CViewContainer::advanceNextFocusView(nullptr, reverse);
  if (isChild(oldFocus)) {
    // When no later view takes the focus, the focus is cleared and false is returned, so onKeyDown
    // reports the Tab as unhandled.
    if (CViewContainer::advanceNextFocusView(oldFocus, reverse)) return true;
    setFocusView(nullptr);
    return false;
  }
  // The focus lies deeper: each enclosing container first, then the frame after the enclosing child.
  CView* child = oldFocus;
  CView* parent = oldFocus->getParentView();
  // The climb stops at the frame or at a parent that is not a container.
  while (parent && parent != this && parent->isTypeOf("CViewContainer")) {
    if (static_cast<CViewContainer*>(parent)->advanceNextFocusView(child, reverse)) return true;
    child = parent;
    parent = parent->getParentView();
  }
  return CViewContainer::advanceNextFocusView(child, reverse);
}

void CFrame::setFocusView(CView* view) {
  CView* previous = pFocusView;
  pFocusView = view;
  // Both the new and the old view are marked dirty when they want focus, so the focus mark is
  // redrawn. looseFocus is called only when the focus really changes.
  if (view && view->wantsFocus()) view->setDirty(true);
  if (previous && previous != view) {
    previous->looseFocus(nullptr);
    if (previous->wantsFocus()) previous->setDirty(true);
  }
}

bool CFrame::setModalView(CView* view) {
  // Only one modal view at a time: setting another while one is open fails, and null closes the
  // current one. The closed view is removed without forget.
  if (view && pModalView) return false;
  if (CView* closed = pModalView) {
    pModalView = nullptr;
    CViewContainer::removeView(closed, false);
  }
  pModalView = view;
  if (view) addView(view);
  return true;
}

void CFrame::removeView(CView* view, bool withForget) {
  // Routing the modal view through setModalView keeps pModalView from dangling. That view is then
  // removed without forget, whatever withForget says.
  if (view && view == pModalView) {
    setModalView(nullptr);
    return;
  }
  CViewContainer::removeView(view, withForget);
}

// Editor connections.

void CFrame::doIdleStuff() {
  if (pEditor) pEditor->doIdleStuff();
}

unsigned long CFrame::getTicks() const {
  return pEditor ? pEditor->getTicks() : 0;
}

long CFrame::getKnobMode() const {
  return AEffGUIEditor::getKnobMode();
}

void CFrame::beginEdit(long index) {
  if (pEditor) pEditor->beginEdit(index);
}

void CFrame::endEdit(long index) {
  if (pEditor) pEditor->endEdit(index);
}

// Window geometry.

bool CFrame::setPosition(long /*x*/, long /*y*/) {
  return false;
}

HWND CFrame::getOuterWindow() const {
  RECT frameRect;
  if (!pHwnd || !GetWindowRect(pHwnd, &frameRect)) return nullptr;
  // Example: a frame window of 400x300 in a parent of 420x330 differs by 20 and 30, within 60, so
  // the climb goes on. A parent of 500x300 differs by 100, so the current window is returned.
  for (HWND window = pHwnd; window; window = GetParent(window)) {
    HWND parent = GetParent(window);
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION || !parent) return window;
    RECT parentRect;
    GetWindowRect(parent, &parentRect);
    if (std::labs(widthOf(parentRect) - widthOf(frameRect)) > kOuterWindowSlack ||
        std::labs(heightOf(parentRect) - heightOf(frameRect)) > kOuterWindowSlack)
      return window;
  }
  return nullptr;
}

bool CFrame::getPosition(long& x, long& y) const {
  if (!bOpenFlag) return false;
  HWND outer = getOuterWindow();
  if (!outer) return false;
  RECT outerRect;
  GetWindowRect(outer, &outerRect);
  POINT corner{outerRect.left, outerRect.top};
  // The corner is given in the client coordinates of the outer window's parent, or in screen
  // coordinates when the outer window has no parent.
  if (HWND parent = GetParent(outer)) ScreenToClient(parent, &corner);
  x = corner.x;
  y = corner.y;
  return true;
}

bool CFrame::getSize(CRect& rect) const {
  return getSize(&rect);
}

bool CFrame::getSize(CRect* rect) const {
  // Reports the parent window's rectangle, not the frame's own, in the client coordinates of the
  // parent's parent.
  if (!bOpenFlag || !pHwnd || !rect) return false;
  HWND parent = GetParent(pHwnd);
  RECT parentRect;
  if (!parent || !GetWindowRect(parent, &parentRect)) return false;
  POINT corner{parentRect.left, parentRect.top};
  if (HWND grandparent = GetParent(parent)) ScreenToClient(grandparent, &corner);
  *rect = CRect(corner.x, corner.y, corner.x + widthOf(parentRect), corner.y + heightOf(parentRect));
  return true;
}

bool CFrame::setSize(long width, long height) {
  // Nothing happens while closed or at an unchanged size. The back buffer is dropped because it
  // was sized for the old frame.
  if (!bOpenFlag || (width == size.width() && height == size.height())) return false;
  if (pBackBuffer) pBackBuffer->forget();
  pBackBuffer = nullptr;

  auto* effect = dynamic_cast<AudioEffectX*>(pEditor ? pEditor->getEffect() : nullptr);
  // canHostDo takes a non-const char*, hence the writable array.
  char capability[] = "sizeWindow";
  if (effect && effect->canHostDo(capability) != 0 && effect->sizeWindow(width, height)) {
    size = CRect(size.left, size.top, size.left + width, size.top + height);
    if (pHwnd) resizeWindow(pHwnd, width, height);
  } else if (resizeWindowChain(width, height)) {
    size = CRect(0, 0, width, height);
  }
  // Whichever way the window was resized, the cached image must match the new size.
  setDirty(true);
  if (bDrawInOffscreen && pOffscreenContext) {
    pOffscreenContext->forget();
    makeOffscreenContext();
  }
  return true;
}

bool CFrame::resizeWindowChain(long width, long height) {
  size.right = size.left + width;
  size.bottom = size.top + height;
  // The walk stops once the accumulated width equals exactly this border, which is taken as
  // reaching a framed window.
  const long frameBorder = 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
  long extraWidth = 0;
  long extraHeight = 0;
  HWND window = pHwnd;
  while (extraWidth != frameBorder && window) {
    HWND parent = GetParent(window);
    if (!parent) break;
    char className[32] = {0};
    GetClassNameA(parent, className, sizeof(className));
    // Windows inside an MDI client area are left at their size.
    if (std::strcmp(className, "MDIClient") == 0) break;
    RECT windowRect;
    RECT parentRect;
    GetWindowRect(window, &windowRect);
    GetWindowRect(parent, &parentRect);
    // Each window gets the requested size plus what the levels below added. Example: for 500 wide,
    // the frame is set to 500; a parent of 410 around a 400-wide frame adds 10, so the parent is
    // set to 510 on the next pass.
    resizeWindow(window, width + extraWidth, height + extraHeight);
    extraWidth += widthOf(parentRect) - widthOf(windowRect);
    extraHeight += heightOf(parentRect) - heightOf(windowRect);
    // More than 80 extra pixels means a larger container, so the windows above are left alone and
    // false is returned.
    if (extraWidth > kWindowChainSlack || extraHeight > kWindowChainSlack) return false;
    // A parent smaller than its child must not shrink the next level.
    if (extraWidth < 0) extraWidth = 0;
    if (extraHeight < 0) extraHeight = 0;
    window = parent;
  }
  // The window where the walk stopped is sized too, by the same rule.
  if (window) resizeWindow(window, width + extraWidth, height + extraHeight);
  return true;
}

bool CFrame::getCurrentLocation(CPoint& where) {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  RECT windowRect{0, 0, 0, 0};
  if (pHwnd) GetWindowRect(pHwnd, &windowRect);
  where = CPoint(cursor.x - windowRect.left, cursor.y - windowRect.top);
  return true;
}

void CFrame::setCursor(CCursorType type) {
  // The cursor in use at the first call becomes the default, which unknown types and the
  // destructor restore.
  if (!defaultCursorSaved) {
    defaultCursor = GetCursor();
    defaultCursorSaved = true;
  }
  const char* shape = nullptr;
  switch (type) {
    case kCursorWait:
      shape = IDC_WAIT;
      break;
    case kCursorHSize:
      shape = IDC_SIZEWE;
      break;
    case kCursorVSize:
      shape = IDC_SIZENS;
      break;
    case kCursorSizeAll:
      shape = IDC_SIZEALL;
      break;
    case kCursorNESWSize:
      shape = IDC_SIZENESW;
      break;
    case kCursorNWSESize:
      shape = IDC_SIZENWSE;
      break;
    case kCursorNotAllowed:
      shape = IDC_NO;
      break;
    case kCursorHand:
      shape = IDC_HAND;
      break;
    default:
      break;
  }
  SetCursor(shape ? LoadCursorA(nullptr, shape) : defaultCursor);
}

// Drag and drop.

bool CFrame::setDropActive(bool active) {
  // Switching off while inactive succeeds without work. An active registration is revoked before
  // registering again.
  if (!bDropActive && !active) return true;
  if (!pHwnd) return false;
  if (bDropActive) RevokeDragDrop(pHwnd);
  pDropTarget = nullptr;
  bDropActive = false;
  if (!active) return true;
  auto* target = new CDropTarget(this);
  target->AddRef();
  const bool registered = RegisterDragDrop(pHwnd, target) == S_OK;
  target->Release();  // OLE keeps its own reference while registered; a failed target goes here
  if (!registered) return false;
  pDropTarget = target;
  bDropActive = true;
  return true;
}

// The window.

LRESULT CFrame::paint(HWND window) {
  PAINTSTRUCT paintInfo;
  HDC deviceContext = BeginPaint(window, &paintInfo);
  const CRect update(paintInfo.rcPaint.left, paintInfo.rcPaint.top, paintInfo.rcPaint.right,
                     paintInfo.rcPaint.bottom);
  // With a back buffer, the update area is drawn into it and then copied onto the paint device
  // context; otherwise it is drawn straight onto a context around that device context.
  if (pBackBuffer) {
    drawRect(pBackBuffer, update);
    CDrawContext windowContext(this, deviceContext, window);
    pBackBuffer->copyFrom(&windowContext, update, CPoint(update.left, update.top));
  } else {
    auto* context = new CDrawContext(this, deviceContext, window);
    drawRect(context, update);
    context->forget();
  }
  EndPaint(window, &paintInfo);
  return 0;
}

LRESULT CFrame::measureItem(MEASUREITEMSTRUCT* item) {
  auto* target = dynamic_cast<CFocusWindowMessages*>(pFocusView);
  if (target) {
    CDrawContext context(this, nullptr, pHwnd);
    CPoint itemSize;
    // The item data is read as the menu item's text. The size is written only when the focused
    // view answers.
    if (target->getMenuItemSize(reinterpret_cast<const char*>(item->itemData), &context, itemSize)) {
      item->itemWidth = static_cast<UINT>(itemSize.h);
      item->itemHeight = static_cast<UINT>(itemSize.v);
    }
  }
  return TRUE;
}

LRESULT CFrame::drawItem(DRAWITEMSTRUCT* item) {
  auto* target = dynamic_cast<CFocusWindowMessages*>(pFocusView);
  if (target) {
    long state = 0;
    // State bits are 1 for checked, 2 for grayed or disabled and 4 for selected; a checked,
    // selected item gives 5. The item rectangle is grown by one pixel at the bottom.
    if (item->itemState & ODS_CHECKED) state |= 1;
    if (item->itemState & (ODS_GRAYED | ODS_DISABLED)) state |= 2;
    if (item->itemState & ODS_SELECTED) state |= 4;
    const CRect rect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom + 1);
    CDrawContext context(this, item->hDC, nullptr);
    target->drawMenuItem(reinterpret_cast<const char*>(item->itemData), static_cast<long>(item->itemID),
                         state, &context, rect);
  }
  return TRUE;
}

LRESULT CFrame::colourEditField(HDC deviceContext) {
  auto* target = dynamic_cast<CFocusWindowMessages*>(pFocusView);
  // The brush handle goes back as the message result; 0 leaves the colouring to the default
  // handling.
  return target ? reinterpret_cast<LRESULT>(target->colourEditField(deviceContext)) : 0;
}

LRESULT CALLBACK CFrame::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!frame) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      CDrawContext context(frame, nullptr, window);
      CPoint where(LOWORD(lParam), HIWORD(lParam));
      // The right and middle buttons are still read from the input state.
      const long buttons = message == WM_LBUTTONDOWN ? buttonsOfLeftPress(wParam) : -1;
      context.setPressButtons(buttons);
      frame->mouse(&context, where, buttons);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      {
        CDrawContext context(frame, nullptr, window);
        CPoint where;
        frame->getCurrentLocation(where);
        // One notch is 120 units, read as signed: 240 gives 2.0 and -120 gives -1.0. The inner
        // scope frees the context before the message is passed on to DefWindowProcA.
        const float distance = static_cast<short>(HIWORD(wParam)) / 120.0f;
        frame->onWheel(&context, where, distance);
      }
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_PAINT:
      // With no update region, the message goes on to DefWindowProcA.
      if (GetUpdateRect(window, nullptr, FALSE)) return frame->paint(window);
      break;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Only owner-drawn menu items that carry data are handled here.
      if (item && item->CtlType == ODT_MENU && item->itemData) return frame->measureItem(item);
      break;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlType == ODT_MENU && item->itemData) return frame->drawItem(item);
      break;
    }
    case WM_CTLCOLOREDIT:
      if (frame->pFocusView) {
        if (LRESULT brush = frame->colourEditField(reinterpret_cast<HDC>(wParam))) return brush;
      }
      break;
    case WM_DESTROY:
      // Reached only when something else destroys the window, since the destructor clears the user
      // data first. Afterwards idle and update do nothing and open cannot reuse the system window.
      frame->setOpenFlag(false);
      frame->pSystemWindow = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace Gui
