/*
 * A wxWidgets panel that lets the user pick an audio system, a driver, a sample rate, a buffer
 * size and a left and right output channel from an IDriverInfo model. The constructor builds the
 * controls and sizers, connects the model's signals so that each one refills the matching
 * controls, and fills them once. FillRatesAndOutputs also refills the driver box, the output boxes
 * and the buffer sizes, and resets its record of which output boxes were shown and touched.
 * Picking another system or driver stores the output pair unconfirmed first. Apply stores it
 * confirmed, then configures and starts the driver with the chosen rate and the slider's entry in
 * bufferSizes_.
 */
#include "host/ui/AudioDevicePanel.h"

#include "host/core/IDriverInfo.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <algorithm>
#include <boost/bind/bind.hpp>
#include <cmath>
#include <string>

namespace Ombix::Kelvane {

namespace {

// These ids route combo box and button events through the event table; RateBoxId has no entry
// there, and the output boxes use wxID_ANY with Bind instead.
enum ControlId { SystemBoxId = 1001, DriverBoxId = 1002, RateBoxId = 1003, ConfigButtonId = 1004 };

const char* const outputConfigName = "Stereo Output";
// This entry is always entry 0 of each output box, so entry = channel + 1, and entry 0 stands for
// channel -1.
const char* const disabledOutput = "<disabled>";
// Used by Apply when no rate entry is selected or the selection lies past the model's list.
constexpr double fallbackRate = 44100.0;

// A drop-down list whose text field only shows the chosen entry.
wxComboBox* MakeListBox(wxWindow* parent, int id, const wxString& text) {
  auto* box = new wxComboBox(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                             wxDefaultValidator, "comboBox");
  box->SetEditable(false);
  return box;
}

wxStaticText* MakeLabel(wxWindow* parent, const wxString& text, const wxSize& size = wxDefaultSize) {
  return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, size, 0, "staticText");
}

// Rounds to a whole number: 48000.4 gives "48000".
wxString FormatRate(double rate) {
  return wxString::Format("%.0f", rate);
}

// A slider cannot offer more sizes than this one by one: a driver with a fine step and a large
// maximum gets its first sizes step by step and the rest in doublings.
constexpr long long maxStepSizes = 1024;

// The size after size in a list that starts at minimum and steps by granularity: one step while the
// list is short, else the first size on the driver's steps at or above twice size.
long long NextStepSize(long long size, long long minimum, long long granularity) {
  // Example with minimum 32 and granularity 1: sizes 32 to 1055 come one by one (1024 of them); at
  // 1055 the count reaches 1024, so the next is 32 + (2110 - 32) = 2110, then 4220. The ceiling
  // division keeps each doubled size on the grid minimum + k * granularity, and max with stepped
  // always moves forward by at least one step.
  const long long stepped = size + granularity;
  if ((size - minimum) / granularity + 1 < maxStepSizes) {
    return stepped;
  }
  const long long doubled = minimum + (2 * size - minimum + granularity - 1) / granularity * granularity;
  return std::max(stepped, doubled);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(AudioDevicePanel, wxPanel)
  EVT_COMBOBOX(SystemBoxId, AudioDevicePanel::OnAudioSystemSelected)
  EVT_COMBOBOX(DriverBoxId, AudioDevicePanel::OnAudioDriverSelected)
  EVT_SCROLL(AudioDevicePanel::OnScroll)
  EVT_BUTTON(ConfigButtonId, AudioDevicePanel::OnConfigPanel)
wxEND_EVENT_TABLE()
    // clang-format on

    AudioDevicePanel::AudioDevicePanel(wxWindow* parent, IDriverInfo* model)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      model_(model) {
  systemBox_ = MakeListBox(this, SystemBoxId, "");
  driverBox_ = MakeListBox(this, DriverBoxId, "");
  auto* configButton = new wxButton(this, ConfigButtonId, "Config Panel", wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
  rateBox_ = MakeListBox(this, RateBoxId, "");
  // The range 0 to 4 is replaced by FillBufferSizes, which the constructor reaches through
  // FillRatesAndOutputs.
  bufferSlider_ = new wxSlider(this, wxID_ANY, 0, 0, 4, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                               wxDefaultValidator, "slider");
  // Both unit labels take the config button's width, so the slider's and the rate box's right
  // edges line up with the driver box's.
  const wxSize labelSize(configButton->GetSize().x, -1);
  samplesLabel_ = MakeLabel(this, "  Samples", labelSize);
  wxStaticText* hzLabel = MakeLabel(this, "  Hz", labelSize);

  auto* settings = new wxFlexGridSizer(2, 5, 5);
  settings->AddGrowableCol(1);
  settings->Add(MakeLabel(this, "Driver:   "), 0, wxALIGN_CENTER_VERTICAL, 0);
  settings->Add(systemBox_, 1, wxEXPAND | wxALL, 0);
  auto* deviceRow = new wxBoxSizer(wxHORIZONTAL);
  deviceRow->Add(driverBox_, 1, wxEXPAND | wxALL, 0);
  deviceRow->Add(configButton, 0, 0, 0);
  settings->Add(MakeLabel(this, "Device:   "), 0, wxALIGN_CENTER_VERTICAL, 0);
  settings->Add(deviceRow, 1, wxEXPAND | wxALL, 0);
  auto* rateRow = new wxBoxSizer(wxHORIZONTAL);
  rateRow->Add(rateBox_, 1, wxEXPAND | wxALL, 0);
  rateRow->Add(hzLabel, 0, wxALIGN_CENTER_VERTICAL, 0);
  settings->Add(MakeLabel(this, "Sample Rate:   "), 0, wxALIGN_CENTER_VERTICAL, 0);
  settings->Add(rateRow, 1, wxEXPAND | wxALL, 0);
  auto* bufferRow = new wxBoxSizer(wxHORIZONTAL);
  bufferRow->Add(bufferSlider_, 1, wxEXPAND | wxALL, 0);
  bufferRow->Add(samplesLabel_, 0, wxALIGN_CENTER_VERTICAL, 0);
  settings->Add(MakeLabel(this, "Buffer Size:   "), 0, wxALIGN_CENTER_VERTICAL, 0);
  settings->Add(bufferRow, 1, wxEXPAND | wxALL, 0);

  auto* outputs = new wxFlexGridSizer(2, 5, 5);
  outputs->AddGrowableCol(1);
  // A spacer fills the first column, so the "Outputs:" heading sits above the boxes.
  outputs->Add(5, 5);
  outputs->Add(MakeLabel(this, "Outputs:"), 0, wxALIGN_CENTER_VERTICAL);
  leftBox_ = MakeListBox(this, wxID_ANY, disabledOutput);
  outputs->Add(MakeLabel(this, "Left:"), 0, wxALIGN_CENTER_VERTICAL);
  outputs->Add(leftBox_, 1, wxEXPAND | wxALL, 5);
  rightBox_ = MakeListBox(this, wxID_ANY, disabledOutput);
  outputs->Add(MakeLabel(this, "Right:"), 0, wxALIGN_CENTER_VERTICAL);
  outputs->Add(rightBox_, 1, wxEXPAND | wxALL, 5);

  const std::array<wxComboBox*, 2> outputBoxes = {leftBox_, rightBox_};
  for (std::size_t side = 0; side < outputBoxes.size(); ++side) {
    // Any selection marks its side as picked, even one that repeats the shown entry;
    // StoreOutputPair then treats that side as changed. Skip lets the event go on to other
    // handlers.
    outputBoxes[side]->Bind(wxEVT_COMBOBOX, [this, side](wxCommandEvent& event) {
      picked_[side] = true;
      event.Skip();
    });
  }

  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(settings, 1, wxEXPAND | wxALL, 5);
  main->Add(outputs, 0, wxEXPAND | wxALL, 2);
  SetSizer(main);

  // Bound to this trackable panel: the connections end with it.
  model_->SystemListChanged.connect(boost::bind(&AudioDevicePanel::FillAudioSystems, this));
  model_->DriverListChanged.connect(boost::bind(&AudioDevicePanel::FillAudioDrivers, this));
  model_->DriverChanged.connect(boost::bind(&AudioDevicePanel::FillRatesAndOutputs, this));
  // Fill order: systems, drivers, then rates, which refill the drivers again and go on to outputs
  // and buffer sizes.
  FillAudioSystems();
  FillAudioDrivers();
  FillRatesAndOutputs();
}

void AudioDevicePanel::FillAudioSystems() {
  systemBox_->Clear();
  for (const std::string& name : model_->GetAudioSystems()) {
    systemBox_->Append(name);
  }
  // Set after the entries, so the model's name shows even when it is not among them.
  systemBox_->SetValue(model_->GetAudioSystemName());
}

void AudioDevicePanel::FillAudioDrivers() {
  driverBox_->Clear();
  const std::string current = model_->GetAudioDriverName();
  // The text is set first; if no listed name matches, it stays shown with no selection.
  driverBox_->SetValue(current);
  for (const std::string& name : model_->GetAudioDrivers()) {
    const int index = driverBox_->Append(name);
    if (name == current) {
      driverBox_->SetSelection(index);
    }
  }
}

void AudioDevicePanel::FillRatesAndOutputs() {
  const double current = model_->GetSampleRate();
  rateBox_->Clear();
  rateBox_->SetValue(FormatRate(current));
  for (const double rate : model_->GetSampleRates()) {
    const int index = rateBox_->Append(FormatRate(rate));
    // Rates are doubles, so they match within 0.01; should several match, the last one is
    // selected.
    if (std::fabs(rate - current) <= 0.01) {
      rateBox_->SetSelection(index);
    }
  }
  // The driver box is refilled here too, since this runs on DriverChanged.
  FillAudioDrivers();

  for (wxComboBox* box : {leftBox_, rightBox_}) {
    box->Clear();
    // Entry 0 is the disabled entry, then the outputs in the model's order, so entry i + 1 is
    // channel i.
    box->Append(disabledOutput);
    for (const std::string& name : model_->GetOutputNames()) {
      box->Append(name);
    }
  }
  std::vector<int> channels;
  model_->LoadOutputConfig(outputConfigName, channels);
  if (channels.size() >= 2) {
    // Channel -1 selects entry 0; a channel outside the box also falls back to entry 0. With two
    // outputs (three entries), channel 3 gives entry 4, which is not below 3, so entry 0.
    const auto select = [](wxComboBox* box, int channel) {
      const int entry = channel + 1;
      box->SetSelection(entry >= 0 && entry < static_cast<int>(box->GetCount()) ? entry : 0);
    };
    select(leftBox_, channels[0]);
    select(rightBox_, channels[1]);
  }
  const int outputCount = static_cast<int>(model_->GetOutputNames().size());
  // Without a stored pair, left defaults to the first output and right to the second, each to
  // disabled when there are too few: with one output, left gets entry 1 and right entry 0.
  if (leftBox_->GetSelection() == wxNOT_FOUND) {
    leftBox_->SetSelection(outputCount >= 1 ? 1 : 0);
  }
  if (rightBox_->GetSelection() == wxNOT_FOUND) {
    rightBox_->SetSelection(outputCount >= 2 ? 2 : 0);
  }
  // These snapshots let StoreOutputPair tell the user's changes apart. shownOutputs_ keeps the
  // stored numbers as loaded, including ones the boxes clamped to entry 0; without a stored pair
  // it derives them from the entries.
  shownEntries_ = {leftBox_->GetSelection(), rightBox_->GetSelection()};
  picked_ = {false, false};
  storedPairShown_ = channels.size() >= 2;
  shownOutputs_ = storedPairShown_ ? channels : std::vector<int>{shownEntries_[0] - 1, shownEntries_[1] - 1};
  FillBufferSizes();
}

void AudioDevicePanel::FillBufferSizes() {
  bufferSizes_.clear();
  // Negative granularity lists powers of two from minimum to maximum; positive steps through
  // NextStepSize; zero lists the minimum alone through the fallback below. With granularity -1,
  // minimum 64 and maximum 512: 64, 128, 256, 512.
  const long long granularity = model_->GetBufferGranularity();
  const long long minimum = model_->GetMinBufferSize();
  const long long maximum = model_->GetMaxBufferSize();
  // Counted in 64 bits, so a driver that reports a maximum near the top of int cannot make the
  // count wrap around and never end.
  if (granularity < 0) {
    for (long long size = 1; size <= maximum; size *= 2) {
      if (size >= minimum) {
        bufferSizes_.push_back(static_cast<int>(size));
      }
    }
  } else if (granularity > 0) {
    for (long long size = minimum; size <= maximum; size = NextStepSize(size, minimum, granularity)) {
      bufferSizes_.push_back(static_cast<int>(size));
    }
  }
  // Also reached when minimum exceeds maximum, so the slider always has at least one entry.
  if (bufferSizes_.empty()) {
    bufferSizes_.push_back(static_cast<int>(minimum));
  }

  const int current = model_->GetBufferSize();
  // Past the steps the list skips sizes the driver takes; its current one is offered all the same.
  if (granularity > 0 && current >= minimum && current <= maximum && (current - minimum) % granularity == 0) {
    // lower_bound keeps the list ascending: with minimum 32, granularity 1 and current 1500, it
    // goes between 1055 and 2110.
    const auto at = std::lower_bound(bufferSizes_.begin(), bufferSizes_.end(), current);
    if (at == bufferSizes_.end() || *at != current) {
      bufferSizes_.insert(at, current);
    }
  }
  // When the current size is not in the list, the slider stays at entry 0; otherwise the loop
  // moves it to the matching index.
  bufferSlider_->SetValue(0);
  bufferSlider_->SetRange(bufferSlider_->GetMin(), static_cast<int>(bufferSizes_.size()) - 1);
  for (std::size_t i = 0; i < bufferSizes_.size(); ++i) {
    if (bufferSizes_[i] == current) {
      bufferSlider_->SetValue(static_cast<int>(i));
    }
  }
  // A single size leaves nothing to choose, so the slider is disabled.
  bufferSlider_->Enable(bufferSizes_.size() >= 2);
  UpdateBufferLabel();
}

void AudioDevicePanel::UpdateBufferLabel() {
  const int index = bufferSlider_->GetValue();
  // An index off the list shows 0 samples.
  const int size = index >= 0 && index < static_cast<int>(bufferSizes_.size()) ? bufferSizes_[index] : 0;
  samplesLabel_->SetLabel(wxString::Format("  %d Samples", size));
}

void AudioDevicePanel::OnScroll(wxScrollEvent&) {
  UpdateBufferLabel();
}

void AudioDevicePanel::StoreOutputPair(bool confirmed) {
  // Starting from shownOutputs_, a side left untouched keeps its stored number as loaded, while a
  // changed side gets entry - 1, so disabled stores -1.
  std::vector<int> channels = shownOutputs_;
  // The first outputs shown for a set of fewer than two channels are a proposal that OK takes; another
  // driver picked leaves it untaken.
  bool changed = confirmed && !storedPairShown_;
  const std::array<const wxComboBox*, 2> outputBoxes = {leftBox_, rightBox_};
  for (std::size_t side = 0; side < outputBoxes.size(); ++side) {
    const int entry = outputBoxes[side]->GetSelection();
    if (picked_[side] || entry != shownEntries_[side]) {
      channels[side] = entry - 1;
      changed = true;
    }
  }
  // A stored pair the user left as it was keeps its text as written, a field in it that is no channel
  // number too.
  if (changed) {
    model_->SetOutputConfig(outputConfigName, channels);
  }
}

void AudioDevicePanel::OnAudioSystemSelected(wxCommandEvent& event) {
  // The pair is stored first, while the boxes still show the outputs of the current driver.
  StoreOutputPair(false);
  model_->SelectAudioSystemByName(event.GetString().ToStdString());
}

void AudioDevicePanel::OnAudioDriverSelected(wxCommandEvent& event) {
  StoreOutputPair(false);
  model_->SelectAudioDriverByName(event.GetString().ToStdString());
}

void AudioDevicePanel::OnConfigPanel(wxCommandEvent&) {
  model_->ShowAudioConfigPanel();
}

void AudioDevicePanel::Apply() {
  StoreOutputPair(true);
  const int index = bufferSlider_->GetValue();
  // The same guard as UpdateBufferLabel: an index off the list configures size 0.
  const int size = index >= 0 && index < static_cast<int>(bufferSizes_.size()) ? bufferSizes_[index] : 0;
  double rate = fallbackRate;
  const int entry = rateBox_->GetSelection();
  const std::vector<double>& rates = model_->GetSampleRates();
  // The rate box's entries were appended in the order of GetSampleRates, so its selection indexes
  // that list.
  if (entry != wxNOT_FOUND && entry < static_cast<int>(rates.size())) {
    rate = rates[entry];
  }
  model_->ConfigureDriver(rate, size);
  model_->StartDriver();
}

}  // namespace Ombix::Kelvane
