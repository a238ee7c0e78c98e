#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Testing {

// What the process holds after a life of a plug-in, in bytes.
struct MemoryHeld {
  std::size_t committed;   // CommittedBytes
  std::size_t heapsInUse;  // HeapBytesInUse
};

// Lives of one plug-in in one process, as a host's scans and reloads give it: each time the host's own
// code loads its library, opens it, plays a note through some blocks, closes it and frees the library.
// The plug-in is a private copy in a fresh folder, where it keeps whatever files it writes.
class PluginLives {
 public:
  PluginLives(const std::string& pluginName, const std::string& folderName);

  // Lives the given number of lives and answers what the process holds after each. Throws when the
  // plug-in does not load, or its library stays loaded after a life.
  std::vector<MemoryHeld> Live(int lives);

 private:
  void LiveOnce();

  std::string path_;
};

// The process's committed memory: the private bytes it holds (its committed pages that are neither
// images nor mapped files), in bytes.
std::size_t CommittedBytes();
// The bytes of the blocks allocated on the process's heaps (malloc and new among them), with each
// block's overhead: to the byte, where the committed memory grows in steps of many pages.
std::size_t HeapBytesInUse();

}  // namespace Testing
