/*
 * Gives one test plug-in repeated lives inside this process and measures what memory the process
 * holds after each, so a test can see whether loading and freeing the plug-in leaves memory
 * behind. The constructor copies the built plug-in into its own folder; each life loads that copy
 * through the host's loader, opens it, sends a note on and a note off across twenty blocks,
 * destroys it and checks that the library left the process. CommittedBytes walks the whole address
 * space for private committed pages, and HeapBytesInUse walks every process heap for busy blocks,
 * giving a coarse and an exact figure.
 */
#include "host/hosting/tests/PluginLives.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "TestPaths.h"
#include "host/hosting/LoadVstPlugin.h"
#include "host/hosting/PackedMidiEvent.h"
#include "host/hosting/tests/TestPluginLibrary.h"

namespace Testing {

namespace {

// Twenty blocks of 256 frames; the note on goes with block 0 and the note off with block 10.
constexpr int kBlockSize = 256;
constexpr int kBlocks = 20;
constexpr Ombix::Kelvane::PackedMidiEvent kNoteOn = 0x643C90;  // note 60, velocity 100
constexpr Ombix::Kelvane::PackedMidiEvent kNoteOff = 0x003C80;

}  // namespace

PluginLives::PluginLives(const std::string& pluginName, const std::string& folderName)
    : path_(makeTempFolder(folderName) + "\\" + pluginName + ".dll") {
  // FALSE lets the copy overwrite a file left in the folder by an earlier run.
  if (!CopyFileA(PluginPath(pluginName).c_str(), path_.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + pluginName);
}

std::vector<MemoryHeld> PluginLives::Live(int lives) {
  std::vector<MemoryHeld> held;
  held.reserve(static_cast<std::size_t>(lives));
  for (int i = 0; i < lives; ++i) {
    LiveOnce();
    // Measured after the plug-in is destroyed, so each entry is what one more life left behind.
    held.push_back({CommittedBytes(), HeapBytesInUse()});
  }
  return held;
}

void PluginLives::LiveOnce() {
  std::unique_ptr<Ombix::Kelvane::VSTPluginImpl> plugin = Ombix::Kelvane::LoadVstPlugin(path_);
  if (!plugin) throw std::runtime_error("cannot load " + path_);
  plugin->Open(kBlockSize, 44100.0);
  // One buffer per channel for the larger of the two counts, and the same pointers serve as inputs
  // and outputs, so the plug-in processes in place.
  std::vector<std::vector<float>> channels(
      static_cast<std::size_t>(std::max(plugin->NumInputs(), plugin->NumOutputs())),
      std::vector<float>(kBlockSize));
  std::vector<float*> buffers;
  for (std::vector<float>& channel : channels) buffers.push_back(channel.data());
  for (int block = 0; block < kBlocks; ++block) {
    if (block == 0) plugin->ProcessEvents(1, &kNoteOn);
    if (block == kBlocks / 2) plugin->ProcessEvents(1, &kNoteOff);
    plugin->Process(buffers.data(), buffers.data(), kBlockSize);
  }
  plugin.reset();
  // The wrapper has been destroyed, so a module handle still found for the copy's path means the
  // library was not freed.
  if (GetModuleHandleA(path_.c_str())) throw std::runtime_error(path_ + " stays loaded after it was closed");
}

std::size_t CommittedBytes() {
  // Summed over the address space: Wine's GetProcessMemoryInfo counts only the pages written to.
  std::size_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  // The walk starts at address zero and steps from each region to the next; VirtualQuery returns
  // less than a full record once the address is past the top of the address space, which ends the
  // loop.
  for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    // Only private committed regions count, leaving out images, mapped files and reserved pages.
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return committed;
}

std::size_t HeapBytesInUse() {
  // The first call only counts the heaps; 8 slots to spare cover heaps created before the second
  // call.
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
  heaps.resize(
      std::min<std::size_t>(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()), heaps.size()));
  std::size_t inUse = 0;
  for (const HANDLE heap : heaps) {
    // Locking keeps other threads from changing the heap during the walk; a heap that cannot be
    // locked is skipped.
    if (!HeapLock(heap)) continue;
    // A zeroed entry makes HeapWalk start at the heap's first block.
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
      // Only busy blocks are counted, each with its overhead; free blocks and regions are not.
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) inUse += entry.cbData + entry.cbOverhead;
    }
    HeapUnlock(heap);
  }
  return inUse;
}

}  // namespace Testing
