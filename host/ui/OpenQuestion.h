#pragma once

namespace Ombix::Kelvane {

// Marks a question to the user (a message box, a dialog) as on screen while it lives. While any is,
// the main window does not close on a request that may be refused: the answer decides what happens.
class OpenQuestion {
 public:
  OpenQuestion();
  ~OpenQuestion();
  OpenQuestion(const OpenQuestion&) = delete;
  OpenQuestion& operator=(const OpenQuestion&) = delete;

  // True while a question is on screen. GUI thread only, as the questions themselves.
  static bool AnyOpen();
};

}  // namespace Ombix::Kelvane
