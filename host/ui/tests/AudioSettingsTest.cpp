#include "host/ui/AudioDevicePanel.h"
#include "host/ui/AudioMidiDialog.h"
#include "host/ui/tests/FakeDriverInfo.h"
#include "host/ui/tests/WxTestEnvironment.h"

#include "common/config/Configuration.h"
#include "host/core/DriverInfo.h"
#include "host/core/tests/FakeLogic.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <climits>

namespace Ombix::Kelvane {
namespace {

using Testing::FakeDriverInfo;

// The user picks an entry of a list box.
void Choose(wxComboBox* box, int entry) {
  box->SetSelection(entry);
  wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
  event.SetEventObject(box);
  event.SetString(box->GetString(entry));
  event.SetInt(entry);
  box->GetEventHandler()->ProcessEvent(event);
}

class AudioSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeDriverInfo::Driver big{"Big", {44100.0, 48000.0, 96000.0},         48000.0, 512, 64, 2048,
                               -1,    {"Out 1", "Out 2", "Out 3", "Out 4"}};
    FakeDriverInfo::Driver mono{"Mono", {}, 22050.0, 128, 64, 2048, 32, {"Only"}};
    FakeDriverInfo::Driver fixed{"Primary", {44100.0}, 44100.0, 1024, 1024, 4096, 0, {"Left", "Right"}};
    model.AddSystem("ASIO", {big, mono});
    model.AddSystem("DirectSound", {fixed});
    model.SelectAudioSystem(0);
    dialog = new AudioMidiDialog(nullptr, &model);
    panel = dialog->GetPanel();
  }
  void TearDown() override { dialog->Destroy(); }

  // What the dialog's OK button applies.
  void PressOk() { panel->Apply(); }
  std::vector<int> StoredPair(const std::string& driver) {
    return model.outputSets["ASIO/" + driver + "/Stereo Output"];
  }

  FakeDriverInfo model;
  AudioMidiDialog* dialog = nullptr;
  AudioDevicePanel* panel = nullptr;
};

TEST_F(AudioSettingsTest, ShowsTheModelsChoices) {
  EXPECT_EQ(2u, panel->GetSystemBox()->GetCount());
  EXPECT_EQ("ASIO", panel->GetSystemBox()->GetValue());
  EXPECT_EQ(wxNOT_FOUND, panel->GetSystemBox()->GetSelection());
  EXPECT_EQ(2u, panel->GetDriverBox()->GetCount());
  EXPECT_EQ(0, panel->GetDriverBox()->GetSelection());
  EXPECT_EQ(3u, panel->GetRateBox()->GetCount());
  EXPECT_EQ(1, panel->GetRateBox()->GetSelection());
  EXPECT_EQ("48000", panel->GetRateBox()->GetValue());
  const std::vector<int> sizes = {64, 128, 256, 512, 1024, 2048};
  EXPECT_EQ(sizes, panel->GetBufferSizes());
  EXPECT_EQ(3, panel->GetBufferSlider()->GetValue());
  EXPECT_TRUE(panel->GetBufferSlider()->IsEnabled());
  EXPECT_EQ("  512 Samples", panel->GetSamplesLabel()->GetLabel());
  // A driver never set up plays on its first two outputs.
  EXPECT_EQ(5u, panel->GetLeftOutputBox()->GetCount());
  EXPECT_EQ("<disabled>", panel->GetLeftOutputBox()->GetString(0));
  EXPECT_EQ(1, panel->GetLeftOutputBox()->GetSelection());
  EXPECT_EQ(2, panel->GetRightOutputBox()->GetSelection());
}

TEST_F(AudioSettingsTest, OpensAtItsMinimumSize) {
  EXPECT_EQ(wxSize(500, 280), dialog->GetMinSize());
  EXPECT_EQ(wxSize(500, 280), dialog->GetSize());
  EXPECT_EQ("Audio Settings", dialog->GetTitle());
}

TEST_F(AudioSettingsTest, ADriverWithOneOutputAndAStepGranularity) {
  Choose(panel->GetDriverBox(), 1);
  EXPECT_EQ("Mono", panel->GetDriverBox()->GetValue());
  EXPECT_EQ(1, panel->GetLeftOutputBox()->GetSelection());
  EXPECT_EQ("Only", panel->GetLeftOutputBox()->GetStringSelection());
  EXPECT_EQ(0, panel->GetRightOutputBox()->GetSelection());
  const std::vector<int>& sizes = panel->GetBufferSizes();
  ASSERT_EQ(63u, sizes.size());
  EXPECT_EQ(64, sizes.front());
  EXPECT_EQ(96, sizes[1]);
  EXPECT_EQ(2048, sizes.back());
  EXPECT_EQ(2, panel->GetBufferSlider()->GetValue());
  // No rate list: the current rate as text only, and OK falls back to 44100.
  EXPECT_EQ(0u, panel->GetRateBox()->GetCount());
  EXPECT_EQ("22050", panel->GetRateBox()->GetValue());
  PressOk();
  ASSERT_EQ(1u, model.configured.size());
  EXPECT_DOUBLE_EQ(44100.0, model.configured[0].first);
  EXPECT_EQ(128, model.configured[0].second);
  EXPECT_EQ(std::vector<int>({0, -1}), StoredPair("Mono"));
}

TEST_F(AudioSettingsTest, ADriverWithoutARangeOffersOneSize) {
  Choose(panel->GetSystemBox(), 1);
  EXPECT_EQ("Primary", panel->GetDriverBox()->GetValue());
  EXPECT_EQ(std::vector<int>({1024}), panel->GetBufferSizes());
  EXPECT_FALSE(panel->GetBufferSlider()->IsEnabled());
  EXPECT_EQ("  1024 Samples", panel->GetSamplesLabel()->GetLabel());
}

TEST_F(AudioSettingsTest, SwitchingTheDriverAndBackRestoresTheOutputPair) {
  panel->GetLeftOutputBox()->SetSelection(4);
  panel->GetRightOutputBox()->SetSelection(3);
  Choose(panel->GetDriverBox(), 1);
  EXPECT_EQ(std::vector<int>({3, 2}), StoredPair("Big"));
  Choose(panel->GetDriverBox(), 0);
  EXPECT_EQ(4, panel->GetLeftOutputBox()->GetSelection());
  EXPECT_EQ(3, panel->GetRightOutputBox()->GetSelection());
}

TEST_F(AudioSettingsTest, MovingTheSliderUpdatesTheLabelAtOnce) {
  for (const wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED}) {
    panel->GetBufferSlider()->SetValue(type == wxEVT_SCROLL_THUMBTRACK ? 5 : 0);
    wxScrollEvent scroll(type, panel->GetBufferSlider()->GetId());
    scroll.SetEventObject(panel->GetBufferSlider());
    panel->GetBufferSlider()->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(type == wxEVT_SCROLL_THUMBTRACK ? "  2048 Samples" : "  64 Samples",
              panel->GetSamplesLabel()->GetLabel());
  }
}

TEST_F(AudioSettingsTest, OkConfiguresAndStartsTheDriver) {
  panel->GetRateBox()->SetSelection(2);
  panel->GetBufferSlider()->SetValue(1);
  panel->GetRightOutputBox()->SetSelection(0);
  PressOk();
  ASSERT_EQ(1u, model.configured.size());
  EXPECT_DOUBLE_EQ(96000.0, model.configured[0].first);
  EXPECT_EQ(128, model.configured[0].second);
  EXPECT_EQ(1, model.driverStarts);
  EXPECT_EQ(std::vector<int>({0, -1}), StoredPair("Big"));
}

TEST_F(AudioSettingsTest, ConfigPanelButtonOpensTheDriversOwnPanel) {
  wxCommandEvent click(wxEVT_BUTTON, 1004);
  panel->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(1, model.configPanelShown);
}

// An output box the user leaves as it is.
constexpr int kUntouched = -2;

struct OutputPickCase {
  std::vector<int> stored;
  int left;  // the entry the user picks, or kUntouched
  int right;
  std::vector<int> expected;  // stored after OK
};

// The dialog opened on the model, the entries picked in the output boxes (left, right; kUntouched for
// none) and OK pressed.
void PickOutputsAndPressOk(IDriverInfo& model, int left, int right) {
  auto* dialog = new AudioMidiDialog(nullptr, &model);
  AudioDevicePanel* panel = dialog->GetPanel();
  const std::pair<wxComboBox*, int> picks[] = {{panel->GetLeftOutputBox(), left},
                                               {panel->GetRightOutputBox(), right}};
  for (const auto& [box, entry] : picks) {
    if (entry != kUntouched) Choose(box, entry);
  }
  panel->Apply();
  dialog->Destroy();
}

// A stored pair may name outputs today's device lacks ("<disabled>" shows them): OK keeps them
// until the user picks another entry in that box, "<disabled>" too.
TEST(AudioSettingsOutputs, OkChangesTheStoredPairOnlyByWhatTheUserPicks) {
  const OutputPickCase cases[] = {
      {{6, 7}, kUntouched, kUntouched, {6, 7}},   {{6, 7}, 2, kUntouched, {1, 7}},
      {{6, 7}, kUntouched, 0, {6, -1}},           {{6, 7}, 1, 2, {0, 1}},
      {{-1, 5}, kUntouched, kUntouched, {-1, 5}}, {{1, 0}, kUntouched, kUntouched, {1, 0}},
      {{1, 0}, 0, kUntouched, {-1, 0}},           {{0, 9, 3}, 2, kUntouched, {1, 9, 3}},
      {{}, kUntouched, kUntouched, {0, 1}},       {{}, kUntouched, 0, {0, -1}},
  };
  for (const OutputPickCase& c : cases) {
    FakeDriverInfo model;
    model.AddSystem("ASIO", {{"Two", {44100.0}, 44100.0, 256, 64, 2048, -1, {"Out 1", "Out 2"}}});
    model.outputSets["ASIO/Two/Stereo Output"] = c.stored;
    model.SelectAudioSystem(0);
    PickOutputsAndPressOk(model, c.left, c.right);
    EXPECT_EQ(c.expected, model.outputSets["ASIO/Two/Stereo Output"])
        << testing::PrintToString(c.stored) << " " << c.left << " " << c.right;
  }
}

struct StoredTextCase {
  const char* stored;  // "Stereo Output" as a hand-edited settings file holds it
  int left;            // the entry the user picks, or kUntouched
  int right;
  const char* after;  // stored after OK, in the file saved then
};

// The real settings model over a settings file: OK leaves a stored text as it was written, also one
// with fields that are no channel number, until the user picks an entry; the first two outputs, shown
// for a set of fewer than two fields, are what OK stores.
TEST(AudioSettingsOutputs, OkKeepsAStoredTextAsWrittenUntilTheUserPicks) {
  const StoredTextCase cases[] = {
      {" ; 1", kUntouched, kUntouched, " ; 1"},
      {"x;y", kUntouched, kUntouched, "x;y"},
      {"1;", kUntouched, kUntouched, "1;"},
      {"0;1", kUntouched, kUntouched, "0;1"},
      {"x; 1", kUntouched, 1, "-1; 0"},
      {"0, 1", kUntouched, kUntouched, "0; 1"},
      {"", kUntouched, 0, "0; -1"},
  };
  const std::string path = Testing::makeTempFolder("ui_stored_outputs") + "Quillam.cfg";
  const std::string channels = "Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Output/Config<0>/Channels";
  for (const StoredTextCase& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      Common::Config::Configuration config(path);
      config.SetString("Drivers/DriverInfo/AudioSystem<0>/Name", "ASIO");
      config.SetString("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Name", "Two");
      config.SetString("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Output/Config<0>/Name", "Stereo Output");
      config.SetString(channels, c.stored);
      ASSERT_TRUE(config.Save());
    }
    Common::Config::Configuration config(path);
    Testing::FakeLogic logic;
    DriverInfo model(&logic, &config);
    model.OnAudioSystemListChanged({"ASIO"});
    model.OnAudioDriverListChanged(0, {"Two"});
    model.OnAudioDriverChanged(0, 44100.0, 256, {44100.0}, 64, 2048, -1, {}, {"Out 1", "Out 2"});
    PickOutputsAndPressOk(model, c.left, c.right);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(c.after, Common::Config::Configuration(path).GetString(channels, "?"));
  }
}

// Another driver picked in the dialog keeps the picks made for the one left behind, but nothing the
// user did not pick: a stored text of fewer than two fields, shown as the first two outputs, stays as
// it was written when the dialog is then cancelled.
TEST(AudioSettingsOutputs, AnotherDriverPickedLeavesAStoredTextThatTheUserDidNotTouch) {
  const std::string path = Testing::makeTempFolder("ui_switched_outputs") + "Quillam.cfg";
  const std::string channels = "Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Output/Config<0>/Channels";
  for (const char* stored : {"5", "0, 1", "x"}) {
    SCOPED_TRACE(stored);
    {
      Common::Config::Configuration config(path);
      config.SetString("Drivers/DriverInfo/AudioSystem<0>/Name", "ASIO");
      config.SetString("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Name", "Two");
      config.SetString("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/Output/Config<0>/Name", "Stereo Output");
      config.SetString(channels, stored);
      ASSERT_TRUE(config.Save());
    }
    Common::Config::Configuration config(path);
    Testing::FakeLogic logic;
    DriverInfo model(&logic, &config);
    model.OnAudioSystemListChanged({"ASIO"});
    model.OnAudioDriverListChanged(0, {"Two", "Other"});
    model.OnAudioDriverChanged(0, 44100.0, 256, {44100.0}, 64, 2048, -1, {}, {"Out 1", "Out 2"});
    auto* dialog = new AudioMidiDialog(nullptr, &model);
    Choose(dialog->GetPanel()->GetDriverBox(), 1);
    dialog->Destroy();  // cancelled
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(stored, Common::Config::Configuration(path).GetString(channels, "?"));
  }
}

TEST(AudioSettingsLimits, AHugeMaximumGivesAFiniteListOfSizes) {
  FakeDriverInfo model;
  FakeDriverInfo::Driver wide{"Wide", {44100.0}, 44100.0, 256, 64, INT_MAX, -1, {"A", "B"}};
  model.AddSystem("ASIO", {wide});
  model.SelectAudioSystem(0);
  auto* dialog = new AudioMidiDialog(nullptr, &model);
  const std::vector<int>& sizes = dialog->GetPanel()->GetBufferSizes();
  ASSERT_EQ(25u, sizes.size());
  EXPECT_EQ(64, sizes.front());
  EXPECT_EQ(1 << 30, sizes.back());
  dialog->Destroy();
}

struct StepCase {
  int maximum;
  int granularity;
  int current;
};

// A fine step up to a huge maximum: the sizes start step by step and go on in doublings, so the
// list stays short, ascends, stays on the driver's steps and still offers the current size.
TEST(AudioSettingsLimits, AFineStepUpToAHugeMaximumGivesAShortListWithTheCurrentSize) {
  const StepCase cases[] = {{20000000, 1, 256}, {20000000, 1, 100001}, {INT_MAX, 32, 64 + 32 * 5000}};
  for (const StepCase& c : cases) {
    FakeDriverInfo model;
    FakeDriverInfo::Driver fine{"Fine", {44100.0}, 44100.0,       c.current,
                                64,     c.maximum, c.granularity, {"A", "B"}};
    model.AddSystem("ASIO", {fine});
    model.SelectAudioSystem(0);
    auto* dialog = new AudioMidiDialog(nullptr, &model);
    AudioDevicePanel* panel = dialog->GetPanel();
    const std::vector<int>& sizes = panel->GetBufferSizes();
    EXPECT_LE(sizes.size(), 1100u) << c.maximum << " " << c.granularity;
    EXPECT_EQ(64, sizes.front());
    EXPECT_EQ(64 + c.granularity, sizes[1]);
    EXPECT_GT(2LL * sizes.back() + c.granularity, static_cast<long long>(c.maximum));
    for (std::size_t i = 1; i < sizes.size(); ++i) {
      ASSERT_LT(sizes[i - 1], sizes[i]) << i;
      ASSERT_EQ(0, (sizes[i] - 64) % c.granularity) << sizes[i];
      ASSERT_LE(sizes[i], c.maximum);
    }
    EXPECT_EQ(wxString::Format("  %d Samples", c.current), panel->GetSamplesLabel()->GetLabel());
    dialog->Destroy();
  }
}

}  // namespace
}  // namespace Ombix::Kelvane
