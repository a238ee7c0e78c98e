// Memory a plug-in's library keeps in the process after it is freed. Each plug-in lives 150 lives in
// this one process, as a host's scans and project reloads give it: loaded by the host's own code,
// opened, played, closed and its library freed. Printed: the process's committed memory (private
// bytes) and the bytes in use on its heaps after the first life and after every tenth, and what each
// life adds to both on average from the twentieth on, when the process's own first-use costs are
// behind it. A plain plug-in without the C++ runtime is the reference.

#include <cstdio>
#include <string>
#include <vector>

#include "host/hosting/tests/PluginLives.h"

namespace {

constexpr int kLives = 150;
constexpr int kSettledLife = 20;

double PerLife(const std::vector<Testing::MemoryHeld>& held, std::size_t Testing::MemoryHeld::*figure) {
  const double growth =
      static_cast<double>(held[kLives - 1].*figure) - static_cast<double>(held[kSettledLife - 1].*figure);
  return growth / (kLives - kSettledLife);
}

void Measure(const std::string& plugin) {
  Testing::PluginLives lives(plugin, "bench_" + plugin + "_lives");
  const std::size_t before = Testing::CommittedBytes();
  const std::vector<Testing::MemoryHeld> held = lives.Live(kLives);
  std::printf("%s\n", plugin.c_str());
  std::printf("  first life adds %10.1f KiB committed\n",
              (static_cast<double>(held[0].committed) - before) / 1024.0);
  for (int life = 10; life <= kLives; life += 10) {
    const Testing::MemoryHeld& after = held[life - 1];
    std::printf("  after life %3d  %10.1f KiB committed, %10.1f KiB in use on the heaps\n", life,
                after.committed / 1024.0, after.heapsInUse / 1024.0);
  }
  std::printf("  each life from the %dth on adds %.1f KiB committed, %.0f bytes in use on the heaps\n",
              kSettledLife, PerLife(held, &Testing::MemoryHeld::committed) / 1024.0,
              PerLife(held, &Testing::MemoryHeld::heapsInUse));
}

}  // namespace

int main() {
  Measure("silent_plugin");
  Measure("zintara3");
  return 0;
}
