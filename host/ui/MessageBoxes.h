#pragma once

#include <functional>
#include <string>

class wxDialog;

namespace Ombix::Kelvane {

// Shows a message box without a parent window, centred, and answers the button chosen
// (wxYES, wxNO, wxOK, ...). Every question the user interface asks goes through here or Ask.
int ShowMessage(const std::string& text, const std::string& caption, long style);

// Shows the dialog modally as a question on screen and answers how it ended (wxID_OK, ...).
int Ask(wxDialog& dialog);

// Replaces the message box with a function that answers in its place (for automated runs);
// an empty function restores the real message box.
void SetMessageAnswerer(std::function<int(const std::string&, const std::string&, long)> answerer);

// From now on, a dialog of the calling thread that asks Yes or No (or Abort, Retry or Ignore) with no Cancel
// (a message box of the host's or of a plug-in's editor) takes no notice of its close button: Wine would take
// that as Cancel, and so answer No without the user, also to the run command's close request.
void KeepQuestionsOpen();

}  // namespace Ombix::Kelvane
