#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What the user does in the next window that asks something: a file dialog or a question.
struct DialogStep {
  // Types the path into a file dialog and confirms; an empty path cancels the dialog.
  static DialogStep type(std::string path) { return DialogStep{std::move(path), 0}; }
  // Presses a button of a question (IDYES, IDNO, IDOK).
  static DialogStep press(int button) { return DialogStep{"", button}; }
  std::string path;
  int button;
};

// Plays the user of the windows that the creating thread opens next: each step acts on the next
// dialog window that takes input (a file dialog, or a question shown by it or after it). Windows
// still open after the last step are cancelled after a while, so that a test never waits for ever.
class DialogUser {
 public:
  explicit DialogUser(std::string path)
      : DialogUser(std::vector<DialogStep>{DialogStep::type(std::move(path))}) {}
  explicit DialogUser(std::vector<DialogStep> steps);
  ~DialogUser();
  DialogUser(const DialogUser&) = delete;
  DialogUser& operator=(const DialogUser&) = delete;

  bool sawDialog() const { return sawDialog_; }
  // How many steps found their window.
  int stepsTaken() const { return stepsTaken_; }
  // The entries of the first dialog's file-type list, read before the answer.
  std::vector<std::string> fileTypes() const { return fileTypes_; }
  // The file name that the first dialog showed when it opened.
  std::string initialName() const { return initialName_; }
  // The first dialog's owner window and whether it took input while the dialog was open.
  HWND dialogOwner() const { return dialogOwner_; }
  bool ownerEnabled() const { return ownerEnabled_; }

 private:
  // The next dialog window of the thread that takes input, other than skip; null after a long wait.
  HWND waitForWindow(HWND skip);
  void run();
  void readFirstDialog(HWND dialog);

  const DWORD dialogThread_;
  const std::vector<DialogStep> steps_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> sawDialog_{false};
  std::atomic<int> stepsTaken_{0};
  std::vector<std::string> fileTypes_;
  std::string initialName_;
  HWND dialogOwner_ = nullptr;
  bool ownerEnabled_ = false;
  std::thread thread_;
};
