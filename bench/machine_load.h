// machine_load.h -- how much of the machine's processor time went elsewhere
// while a benchmark ran: the share the hypervisor gave other guests (steal)
// and the share the machine spent busy in all, read from the kernel's
// counters over the run. On a shared virtual machine a frame's time swings
// with its neighbours; these say whether a figure was taken on a quiet one.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace bench_load {

// The first line of /proc/stat: user, nice, system, idle, iowait, irq,
// softirq and steal time of all processors. All zero where it cannot be read.
struct ProcessorTimes {
  std::array<long long, 8> ticks{};
  bool known = false;
};

inline ProcessorTimes ReadProcessorTimes() {
  ProcessorTimes t;
  std::ifstream in("/proc/stat");
  std::string line, name;
  if (!std::getline(in, line)) return t;
  std::istringstream fields(line);
  fields >> name;
  if (name != "cpu") return t;
  for (long long& v : t.ticks)
    if (!(fields >> v)) return t;
  t.known = true;
  return t;
}

// Times the whole run: steal_pct and busy_pct (every processor, this process
// included), added as counters when both readings were made.
class LoadDuringRun {
 public:
  LoadDuringRun() : start_(ReadProcessorTimes()) {}
  void Report(benchmark::State& state) const {
    const ProcessorTimes end = ReadProcessorTimes();
    if (!start_.known || !end.known) return;
    long long total = 0, d[8];
    for (int i = 0; i < 8; ++i) total += d[i] = end.ticks[i] - start_.ticks[i];
    if (total <= 0) return;
    const long long idle = d[3] + d[4];
    state.counters["steal_pct"] = 100.0 * static_cast<double>(d[7]) / static_cast<double>(total);
    state.counters["busy_pct"] = 100.0 * static_cast<double>(total - idle) / static_cast<double>(total);
  }

 private:
  ProcessorTimes start_;
};

}  // namespace bench_load
