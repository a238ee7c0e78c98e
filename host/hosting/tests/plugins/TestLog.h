#pragma once

// The lines a test plug-in records of what it saw, read and cleared by the test through the DLL's exports.

#include <mutex>
#include <string>

namespace TestPlugins {

class TestLog {
 public:
  void Record(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    text_ += line;
    text_ += '\n';
  }

  // The text stays valid until the next call.
  const char* Text() {
    std::lock_guard<std::mutex> hold(lock_);
    snapshot_ = text_;
    return snapshot_.c_str();
  }

  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    text_.clear();
  }

 private:
  std::mutex lock_;
  std::string text_;
  std::string snapshot_;
};

}  // namespace TestPlugins
