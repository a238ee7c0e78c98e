/*
 * Turns mouse input on the view into note changes in the model, and reports each change on
 * noteSignal. Press and Release write the model's notes and fire noteChanged only when a value
 * changes, so repeats report nothing. OnModelNoteChanged, connected to the model, keeps played_ in
 * step and forwards the note unless echoGuard is set. pressedNote_ follows the key under the left
 * button for glides.
 */
#include "host/ui/KeyboardPanel.h"

#include "host/ui/KeyboardModel.h"

#include <boost/bind/bind.hpp>

namespace Ombix::Kelvane {

KeyboardPanel::KeyboardPanel(wxWindow* parent) : KeyboardView(parent, new KeyboardModel), model_(Model()) {
  // After the view's own connection, so the key is repainted before the note is reported.
  model_->noteChanged.connect(boost::bind(&KeyboardPanel::OnModelNoteChanged, this, boost::placeholders::_1));
}

KeyboardPanel::~KeyboardPanel() {
  model_.reset();
}

void KeyboardPanel::Press(unsigned char note) {
  // An out-of-range note is ignored, and pressing a note that is already down reports nothing.
  if (note < NoteCount && model_->notes[note] != 1) {
    model_->notes[note] = 1;
    model_->noteChanged(note);
  }
}

void KeyboardPanel::Release(unsigned char note) {
  if (note < NoteCount && model_->notes[note] != 0) {
    model_->notes[note] = 0;
    model_->noteChanged(note);
  }
}

void KeyboardPanel::ReleaseAllNotes() {
  for (int note = 0; note < NoteCount; ++note) {
    Release(static_cast<unsigned char>(note));
  }
  pressedNote_ = NoNote;
}

void KeyboardPanel::ReleasePlayedNotes() {
  for (int note = 0; note < NoteCount; ++note) {
    if (played_[note]) Release(static_cast<unsigned char>(note));
  }
  pressedNote_ = NoNote;
}

void KeyboardPanel::OnLeftDown(wxMouseEvent& event) {
  pressedNote_ = NoteAt(event.GetX(), event.GetY());
  Press(pressedNote_);
  event.Skip();
}

void KeyboardPanel::OnMouseMotion(wxMouseEvent& event) {
  if (event.LeftIsDown()) {
    const unsigned char note = NoteAt(event.GetX(), event.GetY());
    // Only on crossing onto another key: the old note ends before the new one starts.
    if (note != pressedNote_) {
      Release(pressedNote_);
      pressedNote_ = note;
      Press(note);
    }
  }
  event.Skip();
}

void KeyboardPanel::OnLeftUp(wxMouseEvent& event) {
  Release(pressedNote_);
  pressedNote_ = NoNote;
  event.Skip();
}

void KeyboardPanel::OnMouseLeave(wxMouseEvent& event) {
  Release(pressedNote_);
  // Clearing it lets a drag that comes back onto the same key play that key again.
  if (event.LeftIsDown()) {
    pressedNote_ = NoNote;
  }
  event.Skip();
}

void KeyboardPanel::OnRightDown(wxMouseEvent& event) {
  const unsigned char note = NoteAt(event.GetX(), event.GetY());
  if (note < NoteCount) {
    // Toggles the latch whatever the left button is doing.
    model_->notes[note] = model_->notes[note] == 0 ? 1 : 0;
    model_->noteChanged(note);
  }
  event.Skip();
}

void KeyboardPanel::OnMouseWheel(wxMouseEvent& event) {
  // One wheel notch of 120 gives ScrollBy(-0.5).
  ScrollBy(-static_cast<float>(event.GetWheelRotation()) / 240.0f);
  event.Skip();
}

void KeyboardPanel::OnModelNoteChanged(unsigned char note) {
  if (note >= NoteCount) return;
  const bool down = model_->notes[note] != 0;
  // A note going up leaves played_ even while echoing, so a plug-in's note off also ends a latched
  // key.
  if (!down) played_.reset(note);
  if (!echoGuard) {
    played_.set(note, down);
    noteSignal(note, down);
  }
}

}  // namespace Ombix::Kelvane
