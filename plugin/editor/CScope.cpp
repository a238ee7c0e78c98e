/*
 * Draws a scope view: one vertical line per pixel column from the values given by setValues, over
 * an optional background bitmap. Over these it draws text lines holding a tip or help, a status
 * line and a limiter banner. Everything is drawn into an offscreen context of the scope's size and
 * then copied to the frame's context in one step. The texts live in fixed buffers of textCapacity;
 * they are written through snprintf, which cuts long text and turns null into an empty line. Each
 * draw raises redrawCount, and the text lines and the status are drawn only while it stays below
 * lineDrawCount and statusDrawCount. A click toggles the text and picks a new tip.
 */
#include "plugin/editor/CScope.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "plugin/editor/ScopeTexts.h"
#include "plugin/gui/CBitmap.h"
#include "plugin/gui/COffscreenContext.h"

using namespace Gui;

namespace {

constexpr CColor textColor{210, 210, 210, 255};
constexpr CColor shadowColor{40, 40, 40, 255};
constexpr CColor limiterColor{243, 92, 93, 255};
constexpr long textHeight = 9;
constexpr long bannerHeight = 20;
constexpr std::int32_t tipFirstLine = 2;
constexpr std::int32_t tipClearedLines = 6;

// A rectangle with its edges in increasing order, so a narrow view still gives a valid one.
CRect ordered(long left, long top, long right, long bottom) {
  // For example, with width 8, ordered(5, 0, width - 5, 20) gives left 3 and right 5 instead of an
  // inverted rectangle.
  return CRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void copyText(char* target, const char* text) {
  // The text is cut to textCapacity - 1 characters and always terminated.
  std::snprintf(target, CScope::textCapacity, "%s", text ? text : "");
}

// The text in its shadow colour one pixel right of and below where it is drawn, then in its own colour.
void drawShadowedString(CDrawContext& context, const char* text, const CRect& shadow, const CRect& place) {
  context.setFontColor(shadowColor);
  context.drawString(text, shadow, 0, kLeftText);
  context.setFontColor(textColor);
  context.drawString(text, place, 0, kLeftText);
}

}  // namespace

// The width is capped at maxColumns. When there is a bitmap, both dimensions come from it rather
// than from size.
CScope::CScope(const CRect& size, CBitmap* background)
    : CView(size),
      pScopeBitmap(background),
      width(std::min<std::int32_t>(background ? background->getWidth() : size.width(), maxColumns)),
      height(background ? background->getHeight() : size.height()) {
  setMouseEnabled(true);
  // A tip is prepared at once, so the first draw already has text.
  showRandomTip();
  status[0] = '\0';
}

void CScope::setValues(const std::int32_t* columnValues, std::uint8_t curveMode) {
  // Exactly width values are copied, so the caller's array must hold at least that many.
  std::copy(columnValues, columnValues + width, values);
  mode = curveMode;
}

void CScope::setTipLine(std::int8_t line, const char* text) {
  // A line number out of range is ignored.
  if (line >= 0 && line < lineCount) copyText(lines[line], text);
}

void CScope::setTitle(const char* text) {
  copyText(title, text);
}

void CScope::setStatus(const char* name, float value) {
  // -1 clears the status. Any other value prints with two decimals, so a name "Gain" with value
  // 0.5 gives "Gain : 0.50".
  if (value == -1.0f) {
    status[0] = '\0';
  } else {
    std::snprintf(status, textCapacity, "%s : %1.2f", name ? name : "", static_cast<double>(value));
  }
}

void CScope::setStatusText(const char* text) {
  copyText(status, text);
}

bool CScope::fitsStatusLine(const char* text) {
  // A 1 by 1 context is enough, as only the text's width is measured. With width 100, the text may
  // take 89 pixels.
  COffscreenContext context(getFrame(), 1, 1, kBlackCColor);
  context.setFont(kNormalFontSmaller, textHeight, 0);
  // The box drawStatus writes in runs from 5 to width - 5; left-aligned text leaves its first pixel.
  return context.getStringWidth(text) <= (width - 5) - (5 + 1);
}

void CScope::showRandomTip() {
  copyText(lines[0], title);
  clearLines(tipClearedLines);
  // The generator is seeded from the time at every call, so tips shown within the same second come
  // out the same.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  writeLines(tipFirstLine, ScopeTexts::tip(std::rand() % ScopeTexts::tipCount));
}

void CScope::showHelp(std::int8_t topic) {
  clearLines(tipClearedLines);
  copyText(lines[0], "");
  if (topic >= 0 && topic < ScopeTexts::helpTopicCount) writeLines(0, ScopeTexts::help(topic));
}

void CScope::clearLines(std::int32_t count) {
  for (std::int32_t line = 1; line < count; ++line) lines[line][0] = '\0';
}

void CScope::writeLines(std::int32_t first, const char* const* texts) {
  // A null entry ends the texts, and lineCount also ends the loop, so a longer text is cut.
  for (std::int32_t i = 0; texts[i] && first + i < lineCount; ++i) copyText(lines[first + i], texts[i]);
}

void CScope::mouse(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {
  showText = !showText;
  showRandomTip();
}

void CScope::draw(CDrawContext* context) {
  ++redrawCount;
  COffscreenContext offscreen(getFrame(), width, height, kBlackCColor);
  if (pScopeBitmap) pScopeBitmap->draw(&offscreen, CRect(0, 0, width, height));

  for (std::int32_t i = 0; i < width; ++i) {
    // The grey rises by one per column from 100 at the left and reaches 255 at column 155.
    const std::uint8_t grey = static_cast<std::uint8_t>(std::min(100 + i, 255));
    offscreen.setFrameColor(CColor{grey, grey, grey, 255});
    // top is clamped at 0, so a value above height fills the column. A value of -12 or below gives
    // top >= height + 12 and draws nothing; with height 100 and value -20, top is 120, so the
    // column is skipped.
    const long top = std::max<long>(0, static_cast<long>(height) - values[i]);
    if (top < height + 12) {
      offscreen.moveTo(CPoint(i, height));
      offscreen.lineTo(CPoint(i, top));
    }
  }

  // While the limiter is on, its banner takes the place of the text lines.
  if (limiter) {
    drawLimiter(offscreen);
  } else if (showText && redrawCount < lineDrawCount) {
    drawTextLines(offscreen);
  }
  if (redrawCount < statusDrawCount) drawStatus(offscreen);

  offscreen.copyFrom(context, size, CPoint(0, 0));
  setDirty(false);
}

void CScope::drawTextLines(CDrawContext& context) {
  context.setFont(kNormalFontSmaller, textHeight, 0);
  for (std::int32_t k = 0; k < lineCount; ++k) {
    // Each line sits 12 pixels below the one before it, starting at y 16; the shadow is offset one
    // pixel right and down.
    const long y = 16 + 12 * k;
    drawShadowedString(context, lines[k], ordered(6, y, width - 4, y + 15),
                       ordered(5, y - 1, width - 5, y + 14));
  }
}

void CScope::drawLimiter(CDrawContext& context) {
  context.setFont(kNormalFontBig, bannerHeight, 0);
  context.setFontColor(limiterColor);
  context.drawString("LIMITER!", ordered(5, 0, width - 5, height), 0, kCenterText);
}

void CScope::drawStatus(CDrawContext& context) {
  context.setFont(kNormalFontSmaller, textHeight, 0);
  drawShadowedString(context, status, ordered(6, height - 19, width - 4, height + 1),
                     ordered(5, height - 20, width - 5, height));
}
