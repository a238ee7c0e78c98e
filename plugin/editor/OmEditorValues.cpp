/*
 * Moves values both ways between the controls and the effect. Changes reaching setParameter on the
 * editor's thread go straight into a control; changes from other threads only set a bit, which
 * showMarkedParameters turns into control updates later. User changes come through valueChanged,
 * which writes parameters back to the effect, runs the button actions (sync and program stepping,
 * random, default, copy, paste, the preset-file dialogs) and finally puts the control's help and
 * status into the scope. Menu parameters are stored as (entry + 1) / 100, and the two converters
 * below map between a stored value and a menu entry.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "plugin/editor/CScope.h"
#include "plugin/editor/OmEditor.h"
#include "plugin/engine/OmAudio.h"
#include "plugin/engine/dsp/FastMath.h"
#include "plugin/engine/dsp/Random.h"
#include "plugin/engine/presets/PresetDialogs.h"
#include "plugin/gui/CDrawContext.h"
#include "plugin/gui/CFrame.h"
#include "plugin/gui/COptionMenu.h"

using namespace Gui;

namespace {

// Left button with Shift and Ctrl, nothing else: arms MIDI learn on a knob or step key.
constexpr long learnButtons = kLButton | kShift | kControl;
// The help topic shown while a knob or step key waits to learn a controller.
constexpr int8_t learnHelpTopic = 18;
// A value at or above this counts as a button's press and one below as its release; Random,
// Default and Paste act on the release.
constexpr float pressed = 0.5f;

// What Default sets, in parameter order (menu values select their entry).
const float defaultValues[ParameterIndex::count] = {
    0.02f,          0.75f, 0.36146164f, 0.0f, 0.0f,  0.0f, 0.02f, 0.01f, 0.84343076f, 0.49719056f, 1.0f,
    1.0f,           0.0f,  0.03f,       1.0f, 0.16f, 0.0f, 0.04f, 0.0f,  0.5f,        0.01f,       0.0f,
    0.52705836f,    0.0f,  0.0f,
    0x1.999996p-4f,  // two steps below the single-precision 0.1, which also selects "Simple"
    0.08f,          0.07f, 0.11f,       0.5f, 0.01f, 0.0f, 0.0f,  0.0f,  0.0f,        0.0f,        0.0f,
    0.0f,           0.0f,  0.0f,        0.0f, 0.0f,  0.0f, 0.0f,  0.0f,  0.0f,        0.0f,        0.0f};

// Tags 0 to 46: the controls of parameters.
bool isParameterControl(int32_t tag) {
  // The unsigned cast makes negative tags fail the test as well.
  return static_cast<uint32_t>(tag) < static_cast<uint32_t>(EditorTag::parameterControlCount);
}

// The marks live in a single 64-bit word, so each parameter control needs a bit of its own.
static_assert(EditorTag::parameterControlCount <= 64, "one bit per parameter control");

// These sixteen tags are the option menus created from menuPlaces; their controls are cast to
// COptionMenu wherever they are read or set.
bool isMenuParameter(int32_t tag) {
  switch (tag) {
    case ParameterIndex::FilterType1:
    case ParameterIndex::FilterType2:
    case ParameterIndex::Routing:
    case ParameterIndex::DistortionType:
    case ParameterIndex::Lfo1Sync:
    case ParameterIndex::Lfo1Shape:
    case ParameterIndex::Lfo1Destination:
    case ParameterIndex::Lfo2Sync:
    case ParameterIndex::Lfo2Shape:
    case ParameterIndex::Lfo2Destination:
    case ParameterIndex::EnvelopeDestination:
    case ParameterIndex::DelayType:
    case ParameterIndex::DelaySync:
    case ParameterIndex::StepSync:
    case ParameterIndex::StepShape:
    case ParameterIndex::StepDestination:
      return true;
    default:
      return false;
  }
}

// The menu entry a stored value names: the integer part of v x 100 - 0.005; -1 when it names none.
long menuEntryOfValue(float value) {
  // Example: 0.03 gives 3.0 - 0.005 = 2.995, which truncates to entry 2. A value of 0 gives
  // -0.005, which truncates toward zero, so it also selects entry 0.
  const float scaled = value * 100.0f - 0.005f;
  // NaN fails both comparisons, and so does any value at or below -0.00995 or at 10000 and above;
  // all of these return -1.
  if (!(scaled > -1.0f && scaled < 1.0e6f)) return -1;
  return static_cast<long>(scaled);
}

float menuValueOfEntry(long entry) {
  // The inverse of menuEntryOfValue: entry 2 gives 0.03, which maps back to entry 2.
  return static_cast<float>(entry + 1) / 100.0f;
}

// A preset button's dialog, and what the status line says, before the file's name, when the file
// was not written whole or not taken.
struct PresetButton {
  // Runs the file dialog modally, owned by the given window, and reports the result and the chosen
  // file.
  PresetDialogOutcome (*dialog)(OmAudio& effect, HWND owner);
  const char* failure;
};

// SaveProgram, LoadBank and LoadProgram are matched; every other tag, SaveBank included, gets the
// bank save.
PresetButton presetButtonOf(int32_t tag) {
  switch (tag) {
    case EditorTag::LoadProgram:
      return {loadSinglePresetDialog, "Not loaded"};
    case EditorTag::SaveProgram:
      return {saveSinglePresetDialog, "Not saved"};
    case EditorTag::LoadBank:
      return {loadBankDialog, "Not loaded"};
    default:
      return {saveBankDialog, "Not saved"};
  }
}

// "failure : name" with the file's name without its folder, or the failure alone when no file was
// chosen. A name too long for the status line loses characters from its middle, "..." in their place,
// so that its beginning and its extension still show.
std::string failureStatus(CScope& scope, const char* failure, const std::string& file) {
  // With no file chosen, the status line shows only the failure text.
  if (file.empty()) return failure;
  const std::size_t separator = file.find_last_of("\\/");
  const std::string name = separator == std::string::npos ? file : file.substr(separator + 1);
  const std::string head = std::string(failure) + " : ";
  std::string text = head + name;
  // Each round keeps one character fewer of the name, split between its start and its end. Example
  // with the name "abcdefgh" when 7 are kept: back is 3, so the text becomes "abcd...fgh". If
  // nothing fits, the loop stops at "failure : ...".
  for (std::size_t kept = name.size(); kept > 0 && !scope.fitsStatusLine(text.c_str());) {
    --kept;
    const std::size_t back = kept / 2;
    text = head + name.substr(0, kept - back) + "..." + name.substr(name.size() - back);
  }
  return text;
}

// How the status line shows a control's value.
enum class Status { Cleared, Plain, Cutoff, Send };

// One control's help: how its status line is formatted, the name shown before its value, and its
// help topic.
struct HelpEntry {
  Status status;
  const char* name;
  int8_t topic;
};

// The help topic and status line of a control; a topic of -1 leaves the scope as it is.
HelpEntry helpOf(int32_t tag) {
  // The sync rockers share help topics with their menus. Drive and the distortion menu share topic
  // 4, but only Drive shows a value.
  switch (tag) {
    case ParameterIndex::Cutoff1:
    case ParameterIndex::Cutoff2:
      return {Status::Cutoff, "Cutoff in Hz", 0};
    case ParameterIndex::Resonance1:
    case ParameterIndex::Resonance2:
      return {Status::Plain, "Resonance", 1};
    case ParameterIndex::Volume:
      return {Status::Plain, "Volume", 2};
    case ParameterIndex::DryWet:
      return {Status::Plain, "Dry/wet mix", 3};
    case ParameterIndex::Drive:
      return {Status::Plain, "Drive", 4};
    case ParameterIndex::DistortionType:
      return {Status::Cleared, "", 4};
    case ParameterIndex::Routing:
      return {Status::Cleared, "", 5};
    case ParameterIndex::Lfo1Rate:
    case ParameterIndex::Lfo2Rate:
      return {Status::Plain, "OSC frequency", 6};
    case ParameterIndex::Lfo1Sync:
    case ParameterIndex::Lfo2Sync:
    case ParameterIndex::StepSync:
    case EditorTag::Lfo1SyncRocker:
    case EditorTag::Lfo2SyncRocker:
    case EditorTag::StepSyncRocker:
      return {Status::Cleared, "", 7};
    case ParameterIndex::Lfo1Shape:
    case ParameterIndex::Lfo2Shape:
    case ParameterIndex::StepShape:
      return {Status::Cleared, "", 8};
    case ParameterIndex::Lfo1Send:
    case ParameterIndex::Lfo2Send:
    case ParameterIndex::StepSend:
      return {Status::Send, "Send level", 9};
    case ParameterIndex::Lfo1Destination:
    case ParameterIndex::Lfo2Destination:
    case ParameterIndex::StepDestination:
      return {Status::Cleared, "", 10};
    case ParameterIndex::EnvelopeTime:
      return {Status::Plain, "Envelope follower time", 11};
    case ParameterIndex::EnvelopeDestination:
      return {Status::Cleared, "", 12};
    case ParameterIndex::EnvelopeSend:
      return {Status::Send, "Send level", 13};
    case ParameterIndex::DelaySend:
      return {Status::Plain, "Send level", 14};
    case ParameterIndex::DelayType:
      return {Status::Cleared, "", 15};
    case ParameterIndex::DelaySync:
    case EditorTag::DelaySyncRocker:
      return {Status::Cleared, "", 16};
    default:
      // The sixteen step keys share the step-sequencer help and clear the status line.
      if (tag >= ParameterIndex::Step1 && tag <= ParameterIndex::Step16) return {Status::Cleared, "", 17};
      return {Status::Cleared, "", -1};
  }
}

// The menu parameter that a sync rocker steps.
int32_t parameterOfSyncRocker(int32_t tag) {
  // DelaySyncRocker, and any tag not listed above, steps the delay sync menu.
  switch (tag) {
    case EditorTag::Lfo1SyncRocker:
      return ParameterIndex::Lfo1Sync;
    case EditorTag::Lfo2SyncRocker:
      return ParameterIndex::Lfo2Sync;
    case EditorTag::StepSyncRocker:
      return ParameterIndex::StepSync;
    default:
      return ParameterIndex::DelaySync;
  }
}

}  // namespace

void OmEditor::setParameter(VstInt32 index, float /*value*/) {
  // Only the controls of parameters are mirrored; other parameter indices are ignored here.
  if (!isParameterControl(index)) return;
  // While the editor is closed the owner is 0, so calls from other threads only set marks.
  if (GetCurrentThreadId() != editorThread.load()) {
    // fetch_or sets this parameter's bit without losing bits set at the same time by another
    // thread.
    markedParameters.fetch_or(std::uint64_t{1} << index);
    return;
  }
  if (!frame || !opened) return;
  showParameter(index);
}

void OmEditor::showParameter(int32_t index) {
  // The effect's value is read now, not the one passed in, so a marked parameter shows its latest
  // value when the idle gets to it.
  const float value = effect->getParameter(index);
  if (isMenuParameter(index)) {
    // The menu selects the entry named by the stored value; -1 when the value names no entry.
    static_cast<COptionMenu*>(parameterControls[index])->setCurrent(menuEntryOfValue(value), true);
  } else {
    parameterControls[index]->setValue(value);
  }
}

void OmEditor::showMarkedParameters() {
  // exchange takes all marks and clears them in one step; a mark set after it waits for the next
  // call.
  const std::uint64_t marked = markedParameters.exchange(0);
  for (int32_t index = 0; index < EditorTag::parameterControlCount; ++index) {
    if (marked & (std::uint64_t{1} << index)) showParameter(index);
  }
}

void OmEditor::beginEdit(VstInt32 index) {
  // Tags of editor buttons are not parameters, so their gestures do not reach the host.
  if (isParameterControl(index)) AEffGUIEditor::beginEdit(index);
}

void OmEditor::endEdit(VstInt32 index) {
  if (isParameterControl(index)) AEffGUIEditor::endEdit(index);
}

void OmEditor::valueChanged(CDrawContext* context, CControl* control) {
  if (!frame || !opened) return;
  const int32_t tag = control->getTag();
  const float value = control->getValue();
  // Those of the click: a Shift+Ctrl click that waited in a busy queue arms learning all the same.
  const long buttons = context ? context->getPressButtons() : 0;

  if (isParameterControl(tag)) {
    if (isMenuParameter(tag)) {
      // The selected entry is turned back into the stored value, (entry + 1) / 100.
      const long entry = static_cast<COptionMenu*>(control)->getCurrent(nullptr, true);
      effect->setParameterAutomated(tag, menuValueOfEntry(entry));
      control->setDirty(true);
    } else {
      // Only exactly left button with Shift and Ctrl arms learning; any other combination is a
      // plain edit.
      if (buttons == learnButtons) {
        audio().setLearnParameter(tag);
        scope->showHelp(learnHelpTopic);
      }
      effect->setParameterAutomated(tag, value);
      control->setDirty(true);
      // Non-menu controls are also redrawn at once, rather than waiting for the next idle.
      control->redraw();
    }
  } else {
    switch (tag) {
      case EditorTag::Lfo1SyncRocker:
      case EditorTag::Lfo2SyncRocker:
      case EditorTag::StepSyncRocker:
      case EditorTag::DelaySyncRocker:
        // The rocker's value is taken as the direction of the step.
        stepSyncMenu(parameterOfSyncRocker(tag), value);
        control->setDirty(true);
        break;
      case EditorTag::Random:
        // On the press only the display is updated; the new random patch is made on the release.
        if (value >= pressed) {
          audio().updateDisplay();
        } else {
          control->setDirty(true);
          randomPatch();
        }
        break;
      case EditorTag::Default:
        if (value >= pressed) {
          audio().updateDisplay();
        } else {
          control->setDirty(true);
          setDefaults();
        }
        break;
      case EditorTag::Copy:
        // Copy takes its snapshot on every call, on the press and on the release alike.
        copyProgram();
        break;
      case EditorTag::Paste:
        if (value >= pressed) {
          audio().updateDisplay();
        } else {
          control->setDirty(true);
          pasteProgram();
        }
        break;
      case EditorTag::ProgramMenu:
        // The program menu's value is used directly as the program index.
        effect->setProgram(static_cast<VstInt32>(control->getValue()));
        control->setDirty(true);
        audio().updateDisplay();
        break;
      case EditorTag::ProgramRocker:
        stepProgram(control, value);
        break;
      case EditorTag::LoadProgram:
      case EditorTag::SaveProgram:
      case EditorTag::LoadBank:
      case EditorTag::SaveBank:
        runPresetButton(tag, value);
        // After the press, which may have run a modal dialog, the button is marked for redraw.
        if (value >= pressed) control->setDirty(true);
        break;
      case EditorTag::Splash:
        // The splash picture counts as shown while its value is 0.5 or more.
        splashShown = value >= pressed;
        break;
      default:
        break;
    }
  }

  // After a learn click the learn help stays on the scope instead of being replaced by the
  // control's help.
  if (buttons != learnButtons) showHelpAndStatus(tag, value);
  // The scope counts redraws from this point on, so the help and the status line are shown again
  // for their full time.
  scope->redrawCount = 0;
}

void OmEditor::showHelpAndStatus(int32_t tag, float value) {
  const HelpEntry entry = helpOf(tag);
  // Tags without a help topic leave both the help and the status line as they are.
  if (entry.topic < 0) return;
  switch (entry.status) {
    case Status::Cleared:
      // A value of exactly -1 clears the status line.
      scope->setStatus("", -1.0f);
      break;
    case Status::Plain:
      scope->setStatus(entry.name, value);
      break;
    case Status::Cutoff:
      // Shows 20000 * e^(-6 * (1 - v)) Hz: v = 1 gives 20000, and v = 0 gives about 49.6.
      scope->setStatus(entry.name, 20000.0f * fastExp(static_cast<double>(-6.0f * (1.0f - value))));
      break;
    case Status::Send:
      // Maps 0..1 onto -1..1: 0.75 is shown as 0.50, and 0.5 as 0.00.
      scope->setStatus(entry.name, (value - 0.5f) * 2.0f);
      break;
  }
  scope->showHelp(entry.topic);
}

void OmEditor::stepSyncMenu(int32_t parameter, float direction) {
  // The menu's last stored value: a menu of 12 entries gives 0.12.
  const float last =
      static_cast<float>(static_cast<COptionMenu*>(parameterControls[parameter])->getNbEntries()) / 100.0f;
  auto clamp = [last](float x) {
    if (x < 0.01f) x = 0.01f;
    if (x > last) x = last;
    return x;
  };
  // The current value is clamped into 0.01..last first, so a value outside the menu range still
  // steps from the nearest entry. Example: 0.05 plus a direction of 1 gives 0.06.
  const float value = clamp(clamp(effect->getParameter(parameter)) + direction / 100.0f);
  effect->setParameterAutomated(parameter, value);
}

void OmEditor::stepProgram(CControl* rocker, float direction) {
  // A direction of 0 changes nothing and does no redraw.
  if (direction == 0.0f) return;
  const long current = programMenu->getCurrent(nullptr, true);
  // Example: from program 0 a direction of -1 gives -1, which the clamp keeps at 0.
  const long program = std::clamp(static_cast<long>(direction + static_cast<float>(current)), 0L,
                                  static_cast<long>(programCount - 1));
  programMenu->setCurrent(program, true);
  effect->setProgram(program);
  rocker->setDirty(true);
  audio().updateDisplay();
}

void OmEditor::randomPatch() {
  OmAudio& fx = audio();
  // A writable array, since setProgramName takes a non-const buffer.
  char name[] = "Random";
  fx.setProgramName(name);
  // randomInRange may pass its upper end by a little: a menu value never names more than the last entry.
  auto r = [] { return std::min(randomInRange(0.0f, 1.0f), 1.0f); };
  // Scales a random value to a menu's span: 58 entries give 0..0.58, which select entries 0 to 57.
  const auto spread = [&r](float entries) { return r() * entries / 100.0f; };
  fx.setParameter(ParameterIndex::FilterType1, spread(58.0f));
  fx.setParameter(ParameterIndex::Cutoff1, randomInRange(0.2f, 1.0f));
  fx.setParameter(ParameterIndex::Resonance1, randomInRange(0.0f, 0.8f));
  fx.setParameter(ParameterIndex::FilterType2, spread(58.0f));
  fx.setParameter(ParameterIndex::Cutoff2, randomInRange(0.2f, 1.0f));
  fx.setParameter(ParameterIndex::Resonance2, randomInRange(0.0f, 0.8f));
  fx.setParameter(ParameterIndex::Routing, spread(8.0f));
  static constexpr float distortions[] = {0.02f, 0.03f, 0.04f, 0.11f, 0.11f, 0.11f};
  fx.setParameter(ParameterIndex::DistortionType,
                  distortions[std::min(5, static_cast<int>(randomInRange(0.0f, 5.99f)))]);
  fx.setParameter(ParameterIndex::Drive, 0.5f);
  fx.setParameter(ParameterIndex::Volume, 0.5f);
  fx.setParameter(ParameterIndex::DryWet, 1.0f);
  fx.setParameter(ParameterIndex::Lfo1Rate, 1.0f);
  fx.setParameter(ParameterIndex::Lfo1Sync, 0.0f);
  fx.setParameter(ParameterIndex::Lfo1Shape, spread(15.0f));
  fx.setParameter(ParameterIndex::Lfo1Send, 1.0f);
  fx.setParameter(ParameterIndex::Lfo1Destination, 0.155f);
  fx.setParameter(ParameterIndex::Lfo2Rate, r());
  fx.setParameter(ParameterIndex::Lfo2Sync, spread(25.0f));
  // About three times in ten the LFO 2 sync just set is overwritten with 0.
  if (r() < 0.3f) fx.setParameter(ParameterIndex::Lfo2Sync, 0.0f);
  fx.setParameter(ParameterIndex::Lfo2Shape, spread(15.0f));
  fx.setParameter(ParameterIndex::Lfo2Send, r());
  fx.setParameter(ParameterIndex::Lfo2Destination, spread(18.0f));
  fx.setParameter(ParameterIndex::EnvelopeTime, 0.5f);
  fx.setParameter(ParameterIndex::EnvelopeSend, 0.5f);
  fx.setParameter(ParameterIndex::EnvelopeDestination, 0.0f);
  fx.setParameter(ParameterIndex::DelaySend, r());
  fx.setParameter(ParameterIndex::DelayType, spread(18.0f));
  fx.setParameter(ParameterIndex::DelaySync, spread(12.0f));
  fx.setParameter(ParameterIndex::StepSync, spread(25.0f));
  fx.setParameter(ParameterIndex::StepShape, spread(20.0f));
  fx.setParameter(ParameterIndex::StepSend, r());
  fx.setParameter(ParameterIndex::StepDestination, spread(21.0f));
  for (int32_t step = ParameterIndex::Step1; step <= ParameterIndex::Step16; ++step) {
    // Each step key is turned on when its random draw is above 0.5.
    fx.setParameter(step, r() > 0.5f ? 1.0f : 0.0f);
  }
  // Updates the display once, after all the parameters have been set.
  fx.updateDisplay();
}

void OmEditor::setDefaults() {
  OmAudio& fx = audio();
  char name[] = "Default";
  fx.setProgramName(name);
  // Every parameter is set from defaultValues, in index order.
  for (int32_t index = 0; index < ParameterIndex::count; ++index)
    fx.setParameter(index, defaultValues[index]);
  fx.updateDisplay();
}

void OmEditor::copyProgram() {
  for (int32_t index = 0; index < ParameterIndex::count; ++index) {
    // The snapshot holds every parameter, not only those with controls.
    clipboardValues[index] = effect->getParameter(index);
  }
  effect->getProgramName(clipboardName);
  clipboardFilled = true;
}

void OmEditor::pasteProgram() {
  if (!clipboardFilled) return;  // nothing was copied yet: the program stays as it is
  OmAudio& fx = audio();
  fx.setProgramName(clipboardName);
  for (int32_t index = 0; index < ParameterIndex::count; ++index) {
    // Automated writes, so each pasted value is also passed on to the host.
    fx.setParameterAutomated(index, clipboardValues[index]);
  }
  fx.setProgramName(clipboardName);
  fx.updateDisplay();
}

void OmEditor::runPresetButton(int32_t tag, float value) {
  OmAudio& fx = audio();
  if (value >= pressed) {
    const PresetButton button = presetButtonOf(tag);
    // Runs the dialog modally, owned by the editor's window.
    const PresetDialogOutcome outcome = button.dialog(fx, frame->getSystemWindow());
    if (outcome.result == PresetDialogResult::failed) {
      // The failure text is cut to the width of the status line before it is shown.
      scope->setStatusText(failureStatus(*scope, button.failure, outcome.file).c_str());
      // The text the scope actually holds is stored, so a later comparison with getStatus matches
      // even if the text was cut to capacity.
      presetFailure = scope->getStatus();
    } else if (presetFailure == scope->getStatus()) {
      // A dialog that works or is cancelled clears the old failure, but only if no control has
      // changed the status line since then.
      scope->setStatus("", -1.0f);
    }
  }
  // For the load buttons this runs on the press and on the release alike, whether or not the
  // dialog worked.
  if (tag == EditorTag::LoadProgram || tag == EditorTag::LoadBank) {
    refreshProgramNames();
    fx.updateDisplay();
  }
}

void OmEditor::refreshProgramNames() {
  // Does nothing while the editor is closed, because the menu exists only while it is open.
  if (!programMenu) return;
  for (int32_t program = 0; program < programCount; ++program) {
    programMenu->setEntry(program, audio().programs[program].name);
  }
}
