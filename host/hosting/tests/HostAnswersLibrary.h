#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace Testing {

// The plug-in that records the host's answers, kept loaded by the test so that its record can be read;
// the host loads it once more on its own.
class HostAnswersLibrary {
 public:
  static constexpr const char* kName = "host_answers_plugin";

  HostAnswersLibrary();
  ~HostAnswersLibrary();
  HostAnswersLibrary(const HostAnswersLibrary&) = delete;
  HostAnswersLibrary& operator=(const HostAnswersLibrary&) = delete;

  static std::string Path();
  // The recorded lines that start with the prefix, since the last Clear.
  std::vector<std::string> Lines(const std::string& prefix) const;
  void Clear() { clear_(); }

 private:
  HMODULE module_;
  const char* (*log_)();
  void (*clear_)();
};

}  // namespace Testing
