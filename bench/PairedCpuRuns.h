// What the paired benchmarks share: CPU clocks, the median and minimum of
// interleaved pairs, and the table row that scripts/bench.sh collects.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// CPU time so far, in nanoseconds, of all threads of process APid (0: this
// process). Another process's clock is read through the kernel, not sampled.
inline double ProcessCpuNs(pid_t APid = 0) {
  clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
  if (APid != 0 && ::clock_getcpuclockid(APid, &clock) != 0) throw std::runtime_error("no CPU clock for a process");
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

inline double Median(std::vector<double> AValues) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  const size_t middle = AValues.size() / 2;
  return AValues.size() % 2 ? AValues[middle] : (AValues[middle - 1] + AValues[middle]) / 2;
}

// Per-unit costs of both sides, one entry per interleaved pair.
struct TPairedCosts {
  std::vector<double> Ours, Anchor;

  void Add(double AOurs, double AAnchor) {
    Ours.push_back(AOurs);
    Anchor.push_back(AAnchor);
  }
  std::vector<double> Ratios() const {
    std::vector<double> ratios;
    for (size_t i = 0; i < Ours.size(); ++i) ratios.push_back(Ours[i] / Anchor[i]);
    return ratios;
  }
};

// One line of the benchmark table: medians with AUnit, the median ratio of
// the pairs with its minimum in brackets, and the target as written.
// AOursNote follows our figure in its column (a share shown beside it).
inline void PrintBenchRow(const std::string& APath, const TPairedCosts& ACosts, const char* AUnit,
                          const std::string& ATarget, const std::string& AOursNote = {}) {
  const std::vector<double> ratios = ACosts.Ratios();
  std::printf("BENCH-ROW\t%s\t%.2f %s%s\t%.2f %s\t%.2f (min %.2f)\t%s\n", APath.c_str(), Median(ACosts.Ours), AUnit,
              AOursNote.c_str(), Median(ACosts.Anchor), AUnit, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              ATarget.c_str());
  std::fflush(stdout);
}
