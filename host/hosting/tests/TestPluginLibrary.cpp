/*
 * Finds test plug-ins beside the test program, splits a plug-in's record into lines and keeps the
 * recording plug-in loaded so that its exported functions can configure it and read back its
 * record. The constructor looks up each export once, then sets the default shape: two inputs, two
 * outputs, three programs, an editor, synth flags, and an empty record.
 */
#include "host/hosting/tests/TestPluginLibrary.h"

#include <sstream>
#include <stdexcept>

#include "TestPaths.h"
#include "host/hosting/VstRecords.h"

namespace Testing {

std::string PluginPath(const std::string& name) {
  return binaryFolder() + name + ".dll";
}

bool IsLoaded(const std::string& name) {
  return GetModuleHandleA(PluginPath(name).c_str()) != nullptr;
}

std::vector<std::string> LinesStartingWith(const char* text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // A line matches when it starts with the prefix, so an empty prefix matches every line, and a
    // prefix with a trailing space such as "disp 1 " keeps "disp 10" out.
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

RecordingPluginLibrary::RecordingPluginLibrary() : module_(LoadLibraryA(Path().c_str())) {
  if (!module_) throw std::runtime_error("the recording plug-in is missing");
  configure_ = Export<RecordingPlugin::ConfigureProc>("RecorderConfigure");
  log_ = Export<RecordingPlugin::LogProc>("RecorderLog");
  clear_ = Export<RecordingPlugin::ClearProc>("RecorderClear");
  callHost_ = Export<RecordingPlugin::CallHostProc>("RecorderCallHost");
  instances_ = Export<RecordingPlugin::InstancesProc>("RecorderInstances");
  holdEntries_ = Export<RecordingPlugin::HoldEntriesProc>("RecorderHoldEntries");
  awaitWaitingEntries_ = Export<RecordingPlugin::AwaitWaitingEntriesProc>("RecorderAwaitWaitingEntries");
  entryDirectory_ = Export<RecordingPlugin::EntryDirectoryProc>("RecorderEntryDirectory");
  using namespace Ombix::Kelvane;
  // Every test starts from these counts and flags unless it configures the plug-in again before
  // loading it.
  Configure(2, 2, 3, effFlagsCanReplacing | effFlagsHasEditor | effFlagsIsSynth);
  // Anything recorded while loading the library is dropped, so the record starts empty.
  Clear();
}

RecordingPluginLibrary::~RecordingPluginLibrary() {
  // Released first so that a thread still held inside an entry can return before the test gives up
  // its hold on the library.
  HoldEntries(false);
  FreeLibrary(module_);
}

std::vector<std::string> RecordingPluginLibrary::Lines() const {
  // The empty prefix matches every line.
  return Lines("");
}

std::vector<std::string> RecordingPluginLibrary::Lines(const std::string& prefix) const {
  return LinesStartingWith(log_(), prefix);
}

}  // namespace Testing
