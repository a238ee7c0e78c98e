/*
 * Loads the host answers plug-in into the test's own process and binds its two exports, so a test
 * can read the lines it recorded and clear them. Construction clears whatever the record held, and
 * destruction gives up only this one load of the library.
 */
#include "host/hosting/tests/HostAnswersLibrary.h"

#include <stdexcept>

#include "host/hosting/tests/TestPluginLibrary.h"

namespace Testing {

namespace {

template <typename Proc>
Proc Export(HMODULE module, const char* name) {
  // Converts the untyped address GetProcAddress answers into the function type the caller names,
  // by way of void*.
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

HostAnswersLibrary::HostAnswersLibrary() : module_(LoadLibraryA(Path().c_str())) {
  if (!module_) throw std::runtime_error("the host answers plug-in is missing");
  log_ = Export<const char* (*)()>(module_, "HostAnswersLog");
  clear_ = Export<void (*)()>(module_, "HostAnswersClear");
  Clear();
}

HostAnswersLibrary::~HostAnswersLibrary() {
  FreeLibrary(module_);
}

std::string HostAnswersLibrary::Path() {
  return PluginPath(kName);
}

std::vector<std::string> HostAnswersLibrary::Lines(const std::string& prefix) const {
  return LinesStartingWith(log_(), prefix);
}

}  // namespace Testing
