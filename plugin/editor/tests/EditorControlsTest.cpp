/*
 * Drives the plugin's editor in a real Win32 window and checks what it shows and what it tells the
 * effect and the host. The fixture creates a STATIC parent window and an OmAudio effect whose host
 * callback appends every call to the global hostCalls. It then opens the effect's editor on that
 * window. Tests move controls through the editor's valueChanged, change parameters through the
 * effect, call idle, or press preset buttons whose file dialogs DialogUser answers. They then
 * compare control values, effect parameters, scope text and the recorded host calls. panelRows
 * lists the 81 expected views in creation order, and the *Parts structs reach settings the GUI
 * classes keep protected.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "plugin/editor/CScope.h"
#include "plugin/editor/OmEditor.h"
#include "plugin/engine/OmAudio.h"
#include "plugin/engine/ParameterInfo.h"
#include "plugin/engine/ParameterMenu.h"
#include "plugin/engine/dsp/Random.h"
#include "plugin/engine/presets/PresetImage.h"
#include "plugin/engine/tests/DialogUser.h"
#include "plugin/framework/HostOpcodes.h"
#include "plugin/framework/VstEvents.h"
#include "plugin/gui/CBitmap.h"
#include "plugin/gui/CDrawContext.h"
#include "plugin/gui/CFrame.h"
#include "plugin/gui/CKickButton.h"
#include "plugin/gui/CKnob.h"
#include "plugin/gui/CMovieBitmap.h"
#include "plugin/gui/COnOffButton.h"
#include "plugin/gui/COptionMenu.h"
#include "plugin/gui/CRockerSwitch.h"
#include "plugin/gui/CSplashScreen.h"
#include "tests/support/InputKeys.h"
#include "tests/support/TestPaths.h"

using namespace Gui;

namespace {

// The part of one host call that the tests check: which opcode, and the index and float that came
// with it.
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  float opt;
};

// Written only by recordingHost and read by countCalls and by tests that look at the last or first
// entry; SetUp clears it after the editor opens, so a test counts only the calls its own body
// causes.
std::vector<HostCall> hostCalls;

// Records every call before answering; only the version query gets a non-zero answer (2400),
// everything else gets 0.
VstIntPtr recordingHost(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/,
                        void* /*ptr*/, float opt) {
  hostCalls.push_back({opcode, index, opt});
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Adds each comparison as 0 or 1, so three calls of which two match the opcode give 2.
int countCalls(VstInt32 opcode) {
  int count = 0;
  for (const HostCall& call : hostCalls) count += call.opcode == opcode;
  return count;
}

// The effect of this test program (which links the editor and its pictures) with its editor open in a
// real window.
class EditorControls : public ::testing::Test {
 protected:
  // The parent window must exist before open, and hostCalls is cleared last, so the calls made
  // while constructing the effect and opening the editor are not counted by any test.
  void SetUp() override {
    parent = CreateWindowA("STATIC", "editor host", WS_OVERLAPPEDWINDOW, 0, 0, 700, 450, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    effect = std::make_unique<OmAudio>(&recordingHost);
    editor = static_cast<OmEditor*>(effect->getEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->open(parent));
    hostCalls.clear();
  }
  // Closes the editor while the effect that handed it out still exists, and destroys the parent
  // last, after the editor's window inside it is gone.
  void TearDown() override {
    editor->close();
    effect.reset();
    DestroyWindow(parent);
  }

  // Gives nullptr for tags with no control, such as 47 (see OpenShowsTheEffectsValuesAndPrograms).
  CControl* control(int tag) const { return editor->getParameterControl(tag); }
  // An unchecked cast: use it only with tags whose control the panel builds as a COptionMenu.
  COptionMenu* menu(int tag) const { return static_cast<COptionMenu*>(control(tag)); }

  // A button of the editor's own as the user presses (1) and releases (0) it.
  void press(CControl& button) {
    // A kick button sends 1 on press and 0 on release; both transitions go through valueChanged,
    // so code that acts on either one runs.
    button.setValue(1.0f);
    editor->valueChanged(nullptr, &button);
    button.setValue(0.0f);
    editor->valueChanged(nullptr, &button);
  }
  // A temporary rocker with the given tag and the editor as listener. Direction +1 steps up and -1
  // steps down, as the rocker tests show, and 0 is the release that follows.
  void rock(int tag, float direction) {
    CRockerSwitch rocker(CRect(0, 0, 20, 35), editor, tag, 35, nullptr, CPoint(0, 0), 2);
    rocker.setValue(direction);
    editor->valueChanged(nullptr, &rocker);
    rocker.setValue(0.0f);
    editor->valueChanged(nullptr, &rocker);
  }
  // The buffer starts zeroed, so the returned string ends within it even when getProgramName
  // writes nothing.
  std::string programName() {
    char name[programNameCapacity] = {};
    effect->getProgramName(name);
    return name;
  }

  // Parent of the editor's window; TearDown destroys it.
  HWND parent = nullptr;
  std::unique_ptr<OmAudio> effect;
  // Handed out by the effect; the fixture never deletes it, it only opens and closes it.
  OmEditor* editor = nullptr;
};

// The settings the controls keep to themselves, read through pointers to their members.
struct KnobParts : CKnob {
  // Naming pHandle through a derived struct passes the protected-access check, and the pointer
  // still has the type of a CKnob member. A test can therefore apply it to a plain CKnob from the
  // panel with .*, as in knob.*KnobParts::handleOf().
  static auto handleOf() { return &KnobParts::pHandle; }
  static auto offsetOf() { return &KnobParts::offset; }
};
struct MovieParts : CMovieBitmap {
  // Same pattern as KnobParts, for the lights' picture count, picture height and offset.
  static auto picturesOf() { return &MovieParts::subPixmaps; }
  static auto pictureHeightOf() { return &MovieParts::heightOfOneImage; }
  static auto offsetOf() { return &MovieParts::offset; }
};
struct RockerParts : CRockerSwitch {
  static auto pictureHeightOf() { return &RockerParts::heightOfOneImage; }
  static auto styleOf() { return &RockerParts::style; }
  static auto offsetOf() { return &RockerParts::offset; }
};
struct KickParts : CKickButton {
  static auto pictureHeightOf() { return &KickParts::heightOfOneImage; }
  static auto offsetOf() { return &KickParts::offset; }
};
struct SplashParts : CSplashScreen {
  static auto shownOf() { return &SplashParts::toDisplay; }
  static auto offsetOf() { return &SplashParts::offset; }
};

// StepKey and Light, like Kick and Preset, share a class but differ in the settings checked, so
// each gets its own kind.
enum class Kind { Scope, Rocker, StepKey, Light, Knob, Menu, Kick, Preset, Splash };

// One view of the panel in the order of creation (the drawing order).
struct ViewRow {
  Kind kind;
  // 0 for the scope and for the lights, which the editor builds without a tag.
  long tag;
  long left, top, width, height;
  long bitmap;  // resource id of the background, 0 for none
  long detail;  // knob: handle bitmap; menu: entry count; lights: initial value
  int grey;     // menus: the grey level (the LFO 1 destination menu is 74, 75, 75)
};

// Appends views in the frame's order, which the panel test checks index by index. The count is 1
// scope, 4 rockers, 16 step keys, 18 lights, 15 knobs, 16 parameter menus, 4 kick buttons, the
// program menu, the program rocker, 4 preset buttons and the splash. That makes 81.
std::vector<ViewRow> panelRows() {
  std::vector<ViewRow> rows;
  rows.push_back(
      {Kind::Scope, 0, 280, 12, 134, 106, 0, 0, 0});  // its size is that of bitmap 134, which it keeps
  // The four sync rockers, tags 102 to 105, each given as {tag, left, top} and 20 by 35 on bitmap
  // 130.
  for (const auto& r : {std::array<long, 3>{102, 83, 143}, {103, 83, 201}, {104, 333, 261}, {105, 509, 203}})
    rows.push_back({Kind::Rocker, r[0], r[1], r[2], 20, 35, 130, 0, 0});
  const long keyLefts[16] = {59, 74, 90, 106, 122, 138, 154, 169, 185, 201, 217, 233, 249, 265, 280, 296};
  // Key i carries tag 31 + i, so step 4 (i = 3) is tag 34 at left 106, as
  // ControlsSitOnTheirTruncatedPlaces expects.
  for (int i = 0; i < 16; ++i) rows.push_back({Kind::StepKey, 31 + i, keyLefts[i], 275, 14, 15, 135, 0, 0});
  const long lightLefts[16] = {62, 77, 93, 109, 125, 141, 156, 172, 188, 204, 220, 235, 251, 267, 283, 299};
  // The 16 step lights start at value 1; the two below start at 0.
  for (int i = 0; i < 16; ++i) rows.push_back({Kind::Light, 0, lightLefts[i], 259, 9, 12, 129, 1, 0});
  rows.push_back({Kind::Light, 0, 338, 155, 9, 12, 129, 0, 0});
  rows.push_back({Kind::Light, 0, 338, 214, 9, 12, 129, 0, 0});
  // Each knob as {tag, left, top}. Tags 1 and 4 are 40 by 40 with handle 131 and the others 26 by
  // 26 with handle 133; tag 29 therefore spans 492,266 to 518,292.
  const long knobs[15][3] = {{1, 122, 11},   {4, 122, 76},   {8, 463, 80},  {9, 556, 21},   {10, 556, 80},
                             {11, 46, 148},  {14, 236, 148}, {16, 46, 207}, {19, 236, 207}, {21, 385, 148},
                             {22, 431, 148}, {24, 503, 148}, {2, 189, 19},  {5, 189, 83},   {29, 492, 266}};
  for (const auto& k : knobs) {
    const bool big = k[0] == 1 || k[0] == 4;
    rows.push_back({Kind::Knob, k[0], k[1], k[2], big ? 40 : 26, big ? 40 : 26, 128, big ? 131 : 133, 0});
  }
  // Each menu as {tag, left, top, grey, entries}, an order that differs from ViewRow's. {0, 56,
  // 29, 114, 58} is tag 0 with grey 114 and 58 entries, all menus being 53 by 11.
  const long menus[16][5] = {
      {0, 56, 29, 114, 58},   {3, 56, 92, 107, 58},   {7, 446, 29, 56, 12},   {6, 217, 59, 100, 8},
      {25, 537, 156, 36, 18}, {23, 392, 218, 49, 17}, {15, 275, 155, 74, 18}, {20, 275, 213, 64, 18},
      {13, 174, 155, 92, 15}, {18, 174, 213, 78, 15}, {12, 110, 155, 92, 25}, {17, 110, 213, 78, 25},
      {26, 537, 213, 33, 12}, {27, 362, 272, 46, 25}, {30, 528, 272, 30, 21}, {28, 426, 272, 41, 20}};
  for (const auto& m : menus)
    rows.push_back({Kind::Menu, m[0], m[1], m[2], 53, 11, 0, m[4], static_cast<int>(m[3])});
  rows.push_back({Kind::Kick, 47, 436, 321, 33, 16, 136, 0, 0});
  rows.push_back({Kind::Kick, 106, 402, 321, 33, 16, 137, 0, 0});
  rows.push_back({Kind::Kick, 107, 333, 321, 33, 16, 139, 0, 0});
  rows.push_back({Kind::Kick, 108, 368, 321, 33, 16, 138, 0, 0});
  // The program menu: wider than the parameter menus, grey 55, with one entry for each of the 159
  // programs.
  rows.push_back({Kind::Menu, 109, 80, 331, 123, 13, 0, 159, 55});
  rows.push_back({Kind::Rocker, 110, 50, 321, 20, 35, 130, 0, 0});
  // The four preset buttons use bitmap 128, the frame's own background.
  for (const auto& b :
       {std::array<long, 3>{111, 264, 322}, {113, 264, 340}, {112, 299, 322}, {114, 299, 340}})
    rows.push_back({Kind::Preset, b[0], b[1], b[2], 32, 12, 128, 0, 0});
  rows.push_back({Kind::Splash, 152, 520, 312, 60, 60, 132, 0, 0});
  return rows;
}

// Every view of the open panel: class, place and size, tag, bitmap and the settings of its kind.
TEST_F(EditorControls, EveryViewOfThePanelWithItsPlaceTagAndBitmap) {
  const std::vector<ViewRow> rows = panelRows();
  CFrame* frame = editor->getFrame();
  // Both counts must match before the loop reads rows and views by the same index.
  ASSERT_EQ(rows.size(), 81u);
  ASSERT_EQ(frame->getNbViews(), 81);
  CRect whole;
  frame->getViewSize(whole);
  // The frame's size is that of its background bitmap 128.
  EXPECT_EQ(whole, CRect(0, 0, 632, 373));
  EXPECT_EQ(frame->getBackground()->getResourceID(), 128);
  for (long index = 0; index < 81; ++index) {
    const ViewRow& row = rows[index];
    SCOPED_TRACE(testing::Message() << "view " << index << " tag " << row.tag);
    CView* view = frame->getView(index);
    CRect place;
    view->getViewSize(place);
    EXPECT_EQ(place, CRect(row.left, row.top, row.left + row.width, row.top + row.height));
    // A view with no background counts as bitmap 0, matching the menus' rows.
    EXPECT_EQ(view->getBackground() ? view->getBackground()->getResourceID() : 0, row.bitmap);
    // The scope is not a CControl, so it is checked by class only and skipped before the tag and
    // listener checks.
    if (row.kind == Kind::Scope) {
      EXPECT_TRUE(typeid(*view) == typeid(CScope));
      continue;
    }
    // A view of the wrong kind gives nullptr here, and the ASSERT ends the test rather than
    // dereferencing it.
    auto* control = dynamic_cast<CControl*>(view);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getTag(), row.tag);
    EXPECT_EQ(control->getListener(), editor);
    switch (row.kind) {
      case Kind::Rocker: {
        ASSERT_TRUE(typeid(*view) == typeid(CRockerSwitch));
        auto& rocker = static_cast<CRockerSwitch&>(*view);
        // Pointers to protected members (see KnobParts) read settings that have no getter.
        EXPECT_EQ(rocker.*RockerParts::pictureHeightOf(), 35);
        EXPECT_EQ(rocker.*RockerParts::styleOf(), kRockerVertical);
        EXPECT_EQ(rocker.*RockerParts::offsetOf(), CPoint(0, 0));
        EXPECT_TRUE(view->getTransparency());
        EXPECT_EQ(view->getBackground()->getTransparentColor(), kGreenCColor);
        break;
      }
      case Kind::StepKey:
        ASSERT_TRUE(typeid(*view) == typeid(COnOffButton));
        EXPECT_EQ(static_cast<COnOffButton&>(*view).getStyle(), kPostListenerUpdate);
        EXPECT_TRUE(view->getTransparency());
        EXPECT_EQ(view->getBackground()->getTransparentColor(), kBlackCColor);
        break;
      case Kind::Light: {
        ASSERT_TRUE(typeid(*view) == typeid(CMovieBitmap));
        auto& light = static_cast<CMovieBitmap&>(*view);
        EXPECT_EQ(light.*MovieParts::picturesOf(), 2);
        EXPECT_EQ(light.*MovieParts::pictureHeightOf(), 11);
        EXPECT_EQ(light.*MovieParts::offsetOf(), CPoint(0, 0));
        EXPECT_TRUE(view->getTransparency());
        EXPECT_EQ(view->getBackground()->getTransparentColor(), kGreenCColor);
        break;
      }
      case Kind::Knob: {
        ASSERT_TRUE(typeid(*view) == typeid(CKnob));
        auto& knob = static_cast<CKnob&>(*view);
        EXPECT_EQ((knob.*KnobParts::handleOf())->getResourceID(), row.detail);
        // A knob's offset equals its own top-left corner, while rockers and lights keep 0,0.
        EXPECT_EQ(knob.*KnobParts::offsetOf(), CPoint(row.left, row.top));
        EXPECT_EQ(knob.getInsetValue(), 6);
        EXPECT_EQ(knob.getZoomFactor(), 8.0f);
        EXPECT_TRUE(view->getTransparency());
        break;
      }
      case Kind::Menu: {
        ASSERT_TRUE(typeid(*view) == typeid(COptionMenu));
        auto& menu = static_cast<COptionMenu&>(*view);
        EXPECT_EQ(menu.getNbEntries(), row.detail);
        // A parameter's menu offers the texts the effect shows for its entries.
        for (long k = 0; row.tag != 109 && k < menu.getNbEntries(); ++k) {
          char offered[256] = {};
          char shown[64] = {};
          menu.getEntry(k, offered);
          effect->formatParameterValue(static_cast<VstInt32>(row.tag), encodeMenuEntry(k), shown);
          EXPECT_STREQ(offered, shown) << "entry " << k;
        }
        EXPECT_EQ(menu.getStyle(), 0x404);
        EXPECT_EQ(menu.getNbItemsPerColumn(), 32);
        // All three channels take the row's grey level, except tag 15 whose green and blue are 75,
        // which gives (74, 75, 75, 255) for that menu.
        const auto level = static_cast<unsigned char>(row.grey);
        const CColor grey{level, static_cast<unsigned char>(row.tag == 15 ? 75 : level),
                          static_cast<unsigned char>(row.tag == 15 ? 75 : level), 255};
        EXPECT_EQ(menu.getBackColor(), grey);
        EXPECT_EQ(menu.getFrameColor(), grey);
        // Adds in uint8_t, wrapping modulo 256; the table's highest grey, 114, gives 254 without
        // wrapping, and 55 gives 195.
        const auto shifted = [](uint8_t c, int by) { return static_cast<uint8_t>(c + by); };
        EXPECT_EQ(menu.getFontColor(),
                  (CColor{shifted(grey.red, 140), shifted(grey.green, 140), shifted(grey.blue, 140), 255}));
        // Each channel halved with integer division, so 75 gives 37.
        EXPECT_EQ(menu.getShadowColor(),
                  (CColor{static_cast<uint8_t>(grey.red / 2), static_cast<uint8_t>(grey.green / 2),
                          static_cast<uint8_t>(grey.blue / 2), 255}));
        EXPECT_EQ(menu.getFont(), kNormalFontSmaller);
        EXPECT_NE(menu.getScheme(), nullptr);
        break;
      }
      case Kind::Kick:
      case Kind::Preset: {
        ASSERT_TRUE(typeid(*view) == typeid(CKickButton));
        auto& button = static_cast<CKickButton&>(*view);
        const bool preset = row.kind == Kind::Preset;
        // Preset buttons keep picture height 0 and an offset at their own corner and are
        // transparent; the other kick buttons have 16 and 0,0 and are opaque.
        EXPECT_EQ(button.*KickParts::pictureHeightOf(), preset ? 0 : 16);
        EXPECT_EQ(button.*KickParts::offsetOf(), preset ? CPoint(row.left, row.top) : CPoint(0, 0));
        EXPECT_EQ(view->getTransparency(), preset);
        break;
      }
      case Kind::Splash: {
        ASSERT_TRUE(typeid(*view) == typeid(CSplashScreen));
        auto& splash = static_cast<CSplashScreen&>(*view);
        // The splash shows an area as large as the whole frame, 632 by 373.
        EXPECT_EQ(splash.*SplashParts::shownOf(), CRect(0, 0, 632, 373));
        EXPECT_EQ(splash.*SplashParts::offsetOf(), CPoint(0, 0));
        EXPECT_EQ(splash.getBitmapTransparency(), 255);
        break;
      }
      case Kind::Scope:
        break;
    }
  }
}

TEST_F(EditorControls, OpenShowsTheEffectsValuesAndPrograms) {
  // The knobs' and step keys' values are the parameter values themselves.
  for (const int tag : {1, 2, 4, 5, 8, 9, 10, 11, 14, 16, 19, 21, 22, 24, 29}) {
    EXPECT_FLOAT_EQ(control(tag)->getValue(), effect->getParameter(tag)) << tag;
  }
  // A menu shows entry value * 100 - 0.005, truncated. For example 0.05 gives 4.995, so entry 4,
  // and 0.01 gives entry 0: entry k stands for (k + 1) / 100. The subtraction keeps 0.05f * 100
  // from reaching 5 when float rounding lands just above it.
  for (const int tag : {0, 3, 6, 7, 12, 13, 15, 17, 18, 20, 23, 25, 26, 27, 28, 30}) {
    EXPECT_EQ(menu(tag)->getCurrent(nullptr, true),
              static_cast<long>(effect->getParameter(tag) * 100.0f - 0.005f))
        << tag;
  }
  // 47 is the Random button's tag; the editor keeps no parameter control for it.
  EXPECT_EQ(editor->getParameterControl(47), nullptr);
  COptionMenu* programs = editor->getProgramMenu();
  EXPECT_EQ(programs->getNbEntries(), 159);
  char first[256] = {};
  programs->getEntry(0, first);
  EXPECT_STREQ(first, effect->programs[0].name);
  EXPECT_STREQ(editor->getScope()->getLine(1), "Version: v3.4");
}

TEST_F(EditorControls, EachMenuHoldsTheEntriesOfItsParameter) {
  const struct {
    int tag;
    long entries;
    const char* first;
  } cases[] = {{0, 58, "Bypass"}, {3, 58, "Bypass"}, {7, 12, "Bypass"}, {6, 8, "Bypass"},
               {25, 18, nullptr}, {23, 17, "off"},   {15, 18, nullptr}, {20, 18, "off"},
               {13, 15, "Tri"},   {18, 15, "Tri"},   {12, 25, "none"},  {17, 25, "none"},
               {26, 12, nullptr}, {27, 25, nullptr}, {30, 21, "off"},   {28, 20, nullptr}};
  // Entries whose first text is nullptr have only their count checked.
  for (const auto& c : cases) {
    EXPECT_EQ(menu(c.tag)->getNbEntries(), c.entries) << c.tag;
    char text[256] = {};
    menu(c.tag)->getEntry(0, text);
    if (c.first) {
      EXPECT_STREQ(text, c.first) << c.tag;
    }
  }
}

TEST_F(EditorControls, ControlsSitOnTheirTruncatedPlaces) {
  CRect place;
  control(34)->getViewSize(place);  // step 4
  EXPECT_EQ(place.left, 106);
  EXPECT_EQ(place.top, 275);
  // Step light index 3 sits under step 4's key, a few pixels right of its left edge.
  editor->getStepLed(3)->getViewSize(place);
  EXPECT_EQ(place.left, 109);
  EXPECT_EQ(place.width(), 9);
  EXPECT_EQ(place.height(), 12);
  control(1)->getViewSize(place);
  EXPECT_EQ(place, CRect(122, 11, 162, 51));
  control(29)->getViewSize(place);
  EXPECT_EQ(place, CRect(492, 266, 518, 292));
}

TEST_F(EditorControls, AKnobChangeSetsTheParameterThroughTheAutomatedPathAndExplainsItself) {
  // A gesture reaches the effect only through valueChanged; setValue alone changes just the
  // control.
  control(9)->setValue(0.25f);
  editor->valueChanged(nullptr, control(9));
  EXPECT_FLOAT_EQ(effect->getParameter(9), 0.25f);
  // Exactly one automate call, carrying the parameter index and the new value. learnTarget stays
  // -1 because no Shift and Ctrl were held.
  ASSERT_EQ(countCalls(audioMasterAutomate), 1);
  EXPECT_EQ(hostCalls[0].index, 9);
  EXPECT_FLOAT_EQ(hostCalls[0].opt, 0.25f);
  EXPECT_STREQ(editor->getScope()->getStatus(), "Volume : 0.25");
  EXPECT_STREQ(editor->getScope()->getLine(0), "Volume controls the");
  EXPECT_EQ(effect->learnTarget.load(), -1);

  control(1)->setValue(1.0f);
  editor->valueChanged(nullptr, control(1));
  // The status shows the value as the effect formats it, in Hz, not the control's 0 to 1 value.
  EXPECT_STREQ(editor->getScope()->getStatus(), "Cutoff in Hz : 20000.00");
  control(1)->setValue(0.0f);
  editor->valueChanged(nullptr, control(1));
  EXPECT_STREQ(editor->getScope()->getStatus(), "Cutoff in Hz : 50.69");
}

TEST_F(EditorControls, AStepKeySetsItsStep) {
  // Tag 33 is the key of step 3. Unlike a knob it leaves the status empty, though it still writes
  // help on the scope's first line.
  control(33)->setValue(1.0f);
  editor->valueChanged(nullptr, control(33));
  EXPECT_FLOAT_EQ(effect->getParameter(33), 1.0f);
  EXPECT_EQ(countCalls(audioMasterAutomate), 1);
  EXPECT_STREQ(editor->getScope()->getLine(0), "You can use the step");
  EXPECT_STREQ(editor->getScope()->getStatus(), "");
}

TEST_F(EditorControls, DeletingTheEffectWithTheEditorOpenRemovesItsWindow) {
  // Destroying the effect while its editor is open must remove the editor's child window. A new
  // effect and editor are made so TearDown has live objects to close and reset.
  effect.reset();
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
  effect = std::make_unique<OmAudio>(&recordingHost);
  editor = static_cast<OmEditor*>(effect->getEditor());
}

TEST_F(EditorControls, AHostChangeMovesTheControlWithoutDrawing) {
  // A host change moves the control and marks it dirty instead of drawing it at once.
  effect->setParameter(9, 0.75f);
  EXPECT_FLOAT_EQ(control(9)->getValue(), 0.75f);
  EXPECT_TRUE(control(9)->isDirty());
  // Parameter 40 is the key of step 10.
  effect->setParameter(40, 1.0f);
  EXPECT_FLOAT_EQ(control(40)->getValue(), 1.0f);
  effect->setParameter(0, 0.05f);
  EXPECT_EQ(menu(0)->getCurrent(nullptr, true), 4);
  effect->setParameter(0, 0.0f);
  EXPECT_EQ(menu(0)->getCurrent(nullptr, true), 0);
  // 0.9 would be entry 89, but menu 0 holds 58 entries.
  effect->setParameter(0, 0.9f);  // no such entry: the menu keeps its choice
  EXPECT_EQ(menu(0)->getCurrent(nullptr, true), 0);
  // Indexes with no control (the Random tag, one past the step keys and -1) are ignored and move
  // no other control.
  for (const int index : {47, 60, -1}) editor->setParameter(index, 0.3f);
  EXPECT_FLOAT_EQ(control(9)->getValue(), 0.75f);
}

TEST_F(EditorControls, AMenuChoiceSendsItsEntryValue) {
  // Entry 4 is sent as (4 + 1) / 100 = 0.05.
  menu(6)->setCurrent(4, true);
  editor->valueChanged(nullptr, menu(6));
  EXPECT_FLOAT_EQ(effect->getParameter(6), 0.05f);
  EXPECT_EQ(countCalls(audioMasterAutomate), 1);
  EXPECT_STREQ(editor->getScope()->getLine(0), "Routing controls the order");
}

TEST_F(EditorControls, SyncRockersStepTheirMenusAndStopAtTheEnds) {
  // 0.12 maps to entry 11, the last of menu 26's 12 entries, so rocker 105 cannot step it further
  // up.
  effect->setParameter(26, 0.12f);  // "BPM x0.25", the last of 12
  rock(105, 1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(26), 0.12f);
  rock(105, -1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(26), 0.11f);
  // At 0.0 the menu shows entry 0, since -0.005 truncates to 0. Rocker 102, stepping menu 12 down,
  // still writes entry 0's own value 0.01.
  effect->setParameter(12, 0.0f);
  rock(102, -1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(12), 0.01f);
  rock(102, 1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(12), 0.02f);
  EXPECT_EQ(menu(12)->getCurrent(nullptr, true), 1);
  EXPECT_STREQ(editor->getScope()->getLine(0), "LFO sync makes the LFOs");
}

TEST_F(EditorControls, ProgramRockerStepsAndStopsAtTheEnds) {
  // Below program 0 the rocker stays at 0.
  rock(110, -1.0f);
  EXPECT_EQ(effect->getProgram(), 0);
  rock(110, 1.0f);
  EXPECT_EQ(effect->getProgram(), 1);
  EXPECT_EQ(editor->getProgramMenu()->getCurrent(nullptr, true), 1);
  // The menu is moved without telling the editor, and the next rock starts from the menu's entry
  // 158, the last of 159, not from the effect's program 1.
  editor->getProgramMenu()->setCurrent(158, true);
  rock(110, 1.0f);
  EXPECT_EQ(effect->getProgram(), 158);
  EXPECT_GE(countCalls(audioMasterUpdateDisplay), 3);
}

TEST_F(EditorControls, RandomMakesANamedPatchAndLeavesTheLastParameter) {
  // 47 is both the Random button's tag and a parameter, which Random must leave at 0.7.
  effect->setParameter(47, 0.7f);
  CKickButton random(CRect(0, 0, 33, 16), editor, 47, 16, nullptr, CPoint(0, 0));
  press(random);
  EXPECT_EQ(programName(), "Random");
  EXPECT_FLOAT_EQ(effect->getParameter(47), 0.7f);
  // Random gives parameters 11 and 10 the value 1 and parameter 15 the value 0.155 every time,
  // whatever else it draws.
  EXPECT_FLOAT_EQ(effect->getParameter(11), 1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(15), 0.155f);
  EXPECT_FLOAT_EQ(effect->getParameter(10), 1.0f);
  // Each step is either off or on, and its key shows the new value.
  for (int tag = 31; tag <= 46; ++tag) {
    EXPECT_TRUE(effect->getParameter(tag) == 0.0f || effect->getParameter(tag) == 1.0f);
    EXPECT_FLOAT_EQ(control(tag)->getValue(), effect->getParameter(tag));
  }
  EXPECT_FLOAT_EQ(control(1)->getValue(), effect->getParameter(1));
  // The new patch reaches the host through two display updates and no automate calls.
  EXPECT_EQ(countCalls(audioMasterAutomate), 0);
  EXPECT_EQ(countCalls(audioMasterUpdateDisplay), 2);
}

TEST_F(EditorControls, DefaultSetsEveryValueOfItsTable) {
  CKickButton button(CRect(0, 0, 33, 16), editor, 106, 16, nullptr, CPoint(0, 0));
  press(button);
  EXPECT_EQ(programName(), "Default");
  EXPECT_FLOAT_EQ(effect->getParameter(2), 0.36146164f);
  EXPECT_FLOAT_EQ(effect->getParameter(8), 0.84343076f);
  // Parameter 25 is compared bit for bit, since EXPECT_FLOAT_EQ would also accept values a few
  // units in the last place away.
  std::uint32_t bits = 0;
  const float delayType = effect->getParameter(25);
  std::memcpy(&bits, &delayType, sizeof(bits));
  EXPECT_EQ(bits, 0x3DCCCCCBu);
  EXPECT_EQ(menu(25)->getCurrent(nullptr, true), 9);
  EXPECT_EQ(menu(15)->getCurrent(nullptr, true), 15);
  EXPECT_FLOAT_EQ(control(10)->getValue(), 1.0f);
}

TEST_F(EditorControls, PasteRestoresTheCopiedValuesAndName) {
  CKickButton paste(CRect(0, 0, 33, 16), editor, 108, 16, nullptr, CPoint(0, 0));
  const float before = effect->getParameter(1);
  // Before any copy, paste leaves every parameter as it was.
  press(paste);  // nothing copied yet: nothing changes
  EXPECT_FLOAT_EQ(effect->getParameter(1), before);

  CKickButton copy(CRect(0, 0, 33, 16), editor, 107, 16, nullptr, CPoint(0, 0));
  const std::string name = programName();
  press(copy);
  effect->setParameter(1, 0.123f);
  // Flips step 3, whichever state it was in.
  effect->setParameter(33, 1.0f - effect->getParameter(33));
  char other[] = "edited";
  effect->setProgramName(other);
  // Cleared so the count below holds only paste's calls: 48 automate calls.
  hostCalls.clear();
  press(paste);
  EXPECT_FLOAT_EQ(effect->getParameter(1), before);
  EXPECT_EQ(programName(), name);
  EXPECT_EQ(countCalls(audioMasterAutomate), 48);
}

TEST_F(EditorControls, IdleLightsTheStepAndFollowsProgramsAndTheResponse) {
  char name[] = "Renamed";
  // The rename applies to the current program, 0, before the switch to 3, so program menu entry 0
  // must show it.
  effect->setProgramName(name);
  effect->setProgram(3);
  effect->setParameter(6, 0.01f);  // routing "Bypass": a flat line
  // Step 5's light shows 0 and every other step light shows 1.
  effect->currentStep = 5;
  editor->idle();
  for (int step = 0; step < 16; ++step) {
    EXPECT_FLOAT_EQ(editor->getStepLed(step)->getValue(), step == 5 ? 0.0f : 1.0f) << step;
  }
  EXPECT_EQ(editor->getProgramMenu()->getCurrent(nullptr, true), 3);
  char entry[256] = {};
  editor->getProgramMenu()->getEntry(0, entry);
  EXPECT_STREQ(entry, "Renamed");
  // With routing Bypass each of the scope's 134 columns holds the same value, 52.
  for (int column = 0; column < 134; ++column) EXPECT_EQ(editor->getScope()->getValues()[column], 52);
  EXPECT_EQ(editor->getScope()->getMode(), 2);

  // The first LFO light takes the LFO's output at the next idle.
  effect->lfo1Output = 0.8f;
  editor->idle();
  EXPECT_FLOAT_EQ(editor->getLfoLed(0)->getValue(), 0.8f);
}

TEST_F(EditorControls, WhileTheSplashIsUpIdleOnlyWaits) {
  // Showing the splash takes only a value of 1 sent through valueChanged, and hiding it a value of
  // 0.
  CSplashScreen splash(CRect(520, 312, 580, 372), editor, 152, nullptr, CRect(0, 0, 632, 373), CPoint(0, 0));
  splash.setValue(1.0f);
  editor->valueChanged(nullptr, &splash);
  EXPECT_TRUE(editor->isSplashShown());
  effect->currentStep = 9;
  const auto start = std::chrono::steady_clock::now();
  editor->idle();
  // While the splash is up, idle takes at least 45 ms and leaves step 9's light off the
  // current-step value 0.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
  EXPECT_NE(editor->getStepLed(9)->getValue(), 0.0f);
  splash.setValue(0.0f);
  editor->valueChanged(nullptr, &splash);
  EXPECT_FALSE(editor->isSplashShown());
}

TEST_F(EditorControls, ReopeningBuildsAFreshPanelWithTheCurrentValues) {
  editor->close();
  // Closing drops the scope along with the rest of the panel.
  EXPECT_EQ(editor->getScope(), nullptr);
  // setParameter and idle on a closed editor touch nothing, and open builds the controls from the
  // effect's values, 0.125 rather than 0.5.
  editor->setParameter(9, 0.5f);  // closed: ignored
  editor->idle();
  effect->setParameter(9, 0.125f);
  ASSERT_TRUE(editor->open(parent));
  EXPECT_FLOAT_EQ(control(9)->getValue(), 0.125f);
}

// Menu values drawn by Random: each names an entry of its menu, for the sound and for the menu alike.
TEST_F(EditorControls, RandomMenuValuesNeverPassTheLastEntry) {
  CKickButton random(CRect(0, 0, 33, 16), editor, 47, 16, nullptr, CPoint(0, 0));
  const int menus[] = {0, 3, 6, 13, 17, 18, 20, 25, 26, 27, 28, 30};
  // Pressing Random draws from randomSeed. It is saved here and restored at the end, so later
  // tests draw the same numbers as they would without this one.
  const std::uint32_t seed = randomSeed.load();
  for (int patch = 0; patch < 20000; ++patch) {
    press(random);
    for (const int tag : menus) {
      const float value = effect->getParameter(tag);
      // The same truncation the menus use; ASSERT rather than EXPECT stops at the first bad value
      // instead of reporting thousands.
      const long shown = static_cast<long>(value * 100.0f - 0.005f);
      ASSERT_LT(shown, menu(tag)->getNbEntries()) << "parameter " << tag << " value " << value;
      ASSERT_EQ(menu(tag)->getCurrent(nullptr, true), shown) << "parameter " << tag << " value " << value;
      // decodeParameterEntry, as the sound reads the value, must also name an entry of the menu.
      ASSERT_LT(decodeParameterEntry(tag, value), menu(tag)->getNbEntries()) << "parameter " << tag;
    }
  }
  randomSeed = seed;
}

// A learned controller changes its parameter on the audio thread; the controls belong to the editor's
// thread and show the change at its next idle.
TEST_F(EditorControls, ChangesFromAnotherThreadReachTheControlsAtTheNextIdle) {
  effect->setParameter(9, 0.125f);
  effect->setParameter(6, 0.01f);
  // Joined before the checks, so the effect's values are final when read.
  std::thread([this] {
    effect->setParameter(9, 0.75f);
    effect->setParameter(6, 0.05f);
  }).join();
  EXPECT_FLOAT_EQ(effect->getParameter(9), 0.75f);
  // The effect holds the new values at once while the controls still show the old ones until idle.
  EXPECT_FLOAT_EQ(control(9)->getValue(), 0.125f);
  EXPECT_EQ(menu(6)->getCurrent(nullptr, true), 0);
  editor->idle();
  EXPECT_FLOAT_EQ(control(9)->getValue(), 0.75f);
  // 0.05 maps to routing entry 4.
  EXPECT_EQ(menu(6)->getCurrent(nullptr, true), 4);
}

// Controllers arrive on an audio thread while the host opens, idles and closes the editor. The controls
// belong to the editor's thread: whenever the editor is open, controllers change no control by
// themselves; the next idle shows what they did.
TEST_F(EditorControls, ControllersOnTheAudioThreadMeetOpeningAndClosing) {
  std::atomic<bool> done{false};
  std::atomic<int> sent{0};
  std::thread audio([this, &done, &sent] {
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    midi.byteSize = sizeof midi;
    // 0xB0 is a MIDI control change; the second byte picks the controller and the third carries
    // message % 128 as its value.
    midi.midiData[0] = static_cast<char>(0xB0);
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    // Sends until the main thread sets done, counting each message after processEvents returns.
    for (int message = 0; !done; ++message) {
      midi.midiData[1] = static_cast<char>(message % 2 == 0 ? 7 : 74);  // "Volume", "Cutoff"
      midi.midiData[2] = static_cast<char>(message % 128);
      effect->processEvents(&events);
      ++sent;
    }
  });
  // The two controls stay as they are while the audio thread changes both parameters once more: the
  // two messages after the one under way when the count is read.
  const auto expectUntouched = [&](const char* after, int round) {
    const float volume = control(1)->getValue();
    const float cutoff = control(9)->getValue();
    // Three more completed messages mean at least two whole messages, one of each controller, were
    // handled after the values were read.
    const int from = sent;
    while (sent < from + 3) std::this_thread::yield();
    EXPECT_FLOAT_EQ(control(1)->getValue(), volume) << after << " " << round;
    EXPECT_FLOAT_EQ(control(9)->getValue(), cutoff) << after << " " << round;
  };
  bool reopened = true;
  for (int round = 0; round < 40; ++round) {
    editor->close();
    // A failed open ends the loop, but the ASSERT waits until the audio thread is stopped and
    // joined.
    reopened = editor->open(parent);
    if (!reopened) break;
    expectUntouched("opened in round", round);
    editor->idle();
    expectUntouched("idled in round", round);
  }
  done = true;
  audio.join();
  ASSERT_TRUE(reopened);
  // After the thread stops, one idle brings both controls to the effect's values.
  editor->idle();
  EXPECT_FLOAT_EQ(control(9)->getValue(), effect->getParameter(9));
  EXPECT_FLOAT_EQ(control(1)->getValue(), effect->getParameter(1));
}

// Kick buttons, rockers and the program menu carry tags that name no parameter: their gestures stay
// in the editor.
TEST_F(EditorControls, OnlyParameterControlsTellTheHostOfTheirGestures) {
  CFrame* frame = editor->getFrame();
  // Kick buttons, rockers, the program menu, the splash and -1 send no begin or end edit.
  for (const long tag : {47L, 102L, 105L, 106L, 107L, 108L, 109L, 110L, 111L, 114L, 152L, -1L}) {
    frame->beginEdit(tag);
    frame->endEdit(tag);
  }
  EXPECT_EQ(countCalls(audioMasterBeginEdit), 0);
  EXPECT_EQ(countCalls(audioMasterEndEdit), 0);
  // Tags 0, 9 and 46 are parameters, each giving one begin and one end, so the last call recorded
  // is for 46.
  for (const long tag : {0L, 9L, 46L}) {
    frame->beginEdit(tag);
    frame->endEdit(tag);
  }
  ASSERT_EQ(countCalls(audioMasterBeginEdit), 3);
  ASSERT_EQ(countCalls(audioMasterEndEdit), 3);
  EXPECT_EQ(hostCalls.back().index, 46);
}

// A preset file that was not written whole, or that holds no preset of this instrument, is said on
// the status line by its name, for as long as a control's status; the effect and a file that was
// there stay as they were. A file written is not mentioned. A name too long for the line is shortened
// in its middle, so that the line shows its beginning and its extension.
TEST_F(EditorControls, APresetFileNotWrittenOrNotTakenIsNamedOnTheStatusLine) {
  const std::string files = Testing::makeTempFolder("editor-presets");
  // Read-only with content "old", so a save that answers Yes to replacing it still cannot write
  // it.
  std::ofstream(files + "locked.fxp") << "old";
  ASSERT_TRUE(SetFileAttributesA((files + "locked.fxp").c_str(), FILE_ATTRIBUTE_READONLY));
  // A folder named like the bank file, so the bank cannot be written there.
  ASSERT_TRUE(CreateDirectoryA((files + "folder.fxb").c_str(), nullptr));
  const std::string longName = "a folder with a name far too long for the status line";
  ASSERT_TRUE(CreateDirectoryA((files + longName + ".fxb").c_str(), nullptr));
  // A file that begins like a preset and holds nothing more.
  std::ofstream(files + "text.fxp") << "CcnK but no preset at all";
  std::ofstream(files + "empty.fxb").flush();
  // A bank whose first program is named otherwise, cut short in its third program.
  std::vector<unsigned char> bank = buildBankData(*effect);
  // Writes "Cut short" at byte 156 + 28 = 184 of the bank, then cuts it to 156 + 2 * 248 + 100 =
  // 752 bytes.
  std::strcpy(reinterpret_cast<char*>(bank.data() + 156 + 28), "Cut short");
  bank.resize(156 + 2 * 248 + 100);
  std::ofstream(files + "short.fxb", std::ios::binary)
      .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
  const std::string name = programName();
  const std::string firstName = effect->programs[0].name;
  // Read before the dialogs, so the end checks can show that no refused load changed the sound.
  const float cutoff = effect->getParameter(ParameterIndex::Cutoff1);

  struct Case {
    std::int32_t tag;
    std::vector<DialogStep> steps;
    const char* status;
  };
  const Case cases[] = {
      // Yes to replace a file that cannot be replaced.
      {EditorTag::SaveProgram,
       {DialogStep::type(files + "locked"), DialogStep::press(IDYES)},
       "Not saved : locked.fxp"},
      // A folder where the bank would be written.
      {EditorTag::SaveBank, {DialogStep::type(files + "folder")}, "Not saved : folder.fxb"},
      {EditorTag::LoadProgram, {DialogStep::type(files + "text.fxp")}, "Not loaded : text.fxp"},
      {EditorTag::LoadBank, {DialogStep::type(files + "empty.fxb")}, "Not loaded : empty.fxb"},
      {EditorTag::LoadBank, {DialogStep::type(files + "short.fxb")}, "Not loaded : short.fxb"},
      {EditorTag::SaveBank, {DialogStep::type(files + longName)}, nullptr},
      // Written: the status line keeps what it showed.
      {EditorTag::SaveProgram, {DialogStep::type(files + "written")}, "Volume : 0.50"},
  };
  CScope* scope = editor->getScope();
  for (const Case& c : cases) {
    scope->setStatus("Volume", 0.5f);
    // Set before every press; each press must leave the count at 0 and one idle must then bring it
    // to 1, for a failure and for a written file alike.
    scope->redrawCount = CScope::statusDrawCount;
    CKickButton button(CRect(0, 0, 32, 12), editor, c.tag, 12, nullptr, CPoint(0, 0));
    {
      // Leaves its block before the status is read, so the dialog has been answered and closed.
      DialogUser user(c.steps);
      press(button);
      EXPECT_EQ(user.stepsTaken(), static_cast<int>(c.steps.size())) << c.steps[0].path;
    }
    const std::string status = scope->getStatus();
    if (c.status != nullptr) {
      EXPECT_EQ(status, c.status);
    } else {
      // The long name arrives shortened: it starts with the action and the name's start, holds
      // "...", and ends in ".fxb".
      EXPECT_EQ(status.rfind("Not saved : a fo", 0), 0u) << status;
      EXPECT_NE(status.find("..."), std::string::npos) << status;
      EXPECT_EQ(status.substr(status.size() - std::min<std::size_t>(status.size(), 4)), ".fxb") << status;
    }
    EXPECT_TRUE(scope->fitsStatusLine(status.c_str())) << status;
    EXPECT_EQ(scope->redrawCount, 0) << status;
    // The idle's redraws show it until the status line's count runs out.
    editor->idle();
    EXPECT_EQ(scope->getStatus(), status);
    EXPECT_EQ(scope->redrawCount, 1) << status;
  }
  std::ifstream locked(files + "locked.fxp");
  // The refused save kept the locked file's old content.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(locked), std::istreambuf_iterator<char>()), "old");
  EXPECT_NE(GetFileAttributesA((files + "folder.fxb").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributesA((files + "written.fxp").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(programName(), name);
  // Neither the bank cut short nor the other refused loads changed the current program's name, the
  // first program's name or the cutoff.
  EXPECT_EQ(effect->programs[0].name, firstName);
  EXPECT_EQ(effect->getParameter(ParameterIndex::Cutoff1), cutoff);
  locked.close();
  // The attribute is reset once the stream is closed, leaving the file writable again.
  SetFileAttributesA((files + "locked.fxp").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A failure's text stays on the status line only until the next preset dialog: one that works or is
// cancelled takes it off (the line is left empty), one that fails too puts its own there. A control
// changed meanwhile has put its status in the failure's place, which the next dialog leaves alone.
TEST_F(EditorControls, AFailureTextGoesWhenALaterPresetDialogWorksOrIsCancelled) {
  const std::string files = Testing::makeTempFolder("editor-preset-sequences");
  std::ofstream(files + "locked.fxp") << "old";
  ASSERT_TRUE(SetFileAttributesA((files + "locked.fxp").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryA((files + "folder.fxp").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((files + "folder.fxb").c_str(), nullptr));
  std::ofstream(files + "text.fxp") << "CcnK but no preset at all";
  std::ofstream(files + "empty.fxb").flush();
  // Writes the bytes in binary mode so no byte is translated on the way.
  const auto writeFile = [&files](const char* name, const std::vector<unsigned char>& data) {
    std::ofstream(files + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  };
  // Good files built from the effect's own current state, which the loads of these cases must
  // take.
  writeFile("good.fxp", buildSinglePresetData(*effect));
  writeFile("good.fxb", buildBankData(*effect));

  // A press of a preset button and what the user does in its dialog; no steps: the volume knob turned.
  struct Action {
    std::int32_t tag;
    std::vector<DialogStep> steps;
  };
  const auto in = [&files](std::int32_t tag, const char* name) {
    return Action{tag, {DialogStep::type(files + name)}};
  };
  const Action saveLocked{EditorTag::SaveProgram,
                          {DialogStep::type(files + "locked"), DialogStep::press(IDYES)}};
  const Action refusedLoad = in(EditorTag::LoadProgram, "text.fxp");
  // No dialog steps: the action turns the volume control to 0.5 through valueChanged instead of
  // pressing a button.
  const Action turnVolume{ParameterIndex::Volume, {}};
  struct Case {
    const char* name;
    std::vector<Action> actions;
    const char* status;
  };
  const Case cases[] = {
      {"a failed save, then a good save", {saveLocked, in(EditorTag::SaveProgram, "saved")}, ""},
      {"a refused load, then a good load", {refusedLoad, in(EditorTag::LoadProgram, "good.fxp")}, ""},
      {"a failed bank save, then a good one",
       {in(EditorTag::SaveBank, "folder"), in(EditorTag::SaveBank, "saved")},
       ""},
      {"a refused bank load, then a good one",
       {in(EditorTag::LoadBank, "empty.fxb"), in(EditorTag::LoadBank, "good.fxb")},
       ""},
      {"a refused load, then a cancelled dialog",
       {refusedLoad, {EditorTag::LoadProgram, {DialogStep::type("")}}},
       ""},
      {"a failed save, then a failed save of another file",
       {saveLocked, in(EditorTag::SaveProgram, "folder")},
       "Not saved : folder.fxp"},
      {"a failed save, then a knob turned", {saveLocked, turnVolume}, "Volume : 0.50"},
      {"a failed save, a knob turned, then a good save",
       {saveLocked, turnVolume, in(EditorTag::SaveProgram, "saved again")},
       "Volume : 0.50"},
  };
  CScope* scope = editor->getScope();
  for (const Case& c : cases) {
    // Every case begins with an empty status line, so a leftover from the previous case cannot
    // pass.
    scope->setStatus("", -1.0f);
    for (const Action& action : c.actions) {
      if (action.steps.empty()) {
        control(action.tag)->setValue(0.5f);
        editor->valueChanged(nullptr, control(action.tag));
        continue;
      }
      CKickButton button(CRect(0, 0, 32, 12), editor, action.tag, 12, nullptr, CPoint(0, 0));
      DialogUser user(action.steps);
      press(button);
      EXPECT_EQ(user.stepsTaken(), static_cast<int>(action.steps.size())) << c.name;
    }
    EXPECT_STREQ(scope->getStatus(), c.status) << c.name;
  }
  SetFileAttributesA((files + "locked.fxp").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Learning is armed by a click with Shift and Ctrl held. The three go down in the input state, which
// sets what the controls read without clicking any window.
TEST_F(EditorControls, ShiftCtrlClickArmsMidiLearnAndKeepsTheStatus) {
  // A context on the parent window, passed so the click goes through the path a drawn control
  // takes.
  CDrawContext context(nullptr, nullptr, parent);
  // Runs the click while Shift, Ctrl and the left button are down in the input state, and reports
  // whether they stayed down throughout.
  const bool held = Testing::holdKeysThrough({VK_SHIFT, VK_CONTROL, VK_LBUTTON}, [&] {
    editor->getScope()->setStatus("Before", 1.0f);
    control(22)->setValue(0.6f);
    editor->valueChanged(&context, control(22));
  });
  ASSERT_TRUE(held) << "Shift, Ctrl and the left button were never held through the click";
  // Learning is armed for the clicked parameter, and the parameter still takes the new value.
  EXPECT_EQ(effect->learnTarget.load(), 22);
  EXPECT_FLOAT_EQ(effect->getParameter(22), 0.6f);
  EXPECT_STREQ(editor->getScope()->getLine(0), "Midi learn enabled!");
  // The scope's first line announces learning while the status keeps what it held before.
  EXPECT_STREQ(editor->getScope()->getStatus(), "Before : 1.00");
}

// A Shift+Ctrl click on the key of step 1 (59, 275, 14 by 15) that waited in a busy queue reaches the
// panel when the hand has let everything go: its message tells what was held, and learning is armed as
// for a click handled at once.
TEST_F(EditorControls, AShiftCtrlClickHandledAfterTheKeysWentUpArmsMidiLearn) {
  editor->getScope()->setStatus("Before", 1.0f);
  // Sent straight to the editor's window with the modifier flags inside the message while no key
  // is really down. 66,282 lies within step 1's key, 59 to 73 across and 275 to 290 down, so the
  // target is tag 31. SendMessageA returns only after the window handled it, so the checks follow
  // at once.
  SendMessageA(GetWindow(parent, GW_CHILD), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL,
               MAKELPARAM(66, 282));
  EXPECT_EQ(effect->learnTarget.load(), 31);
  EXPECT_STREQ(editor->getScope()->getLine(0), "Midi learn enabled!");
  EXPECT_STREQ(editor->getScope()->getStatus(), "Before : 1.00");
}

}  // namespace
