// The log file writer against the bare file work it stands on: open for
// append, look up the size, one write of the same formatted line, close.
// Judged on CPU time (the writer does all its work in the calling thread),
// in interleaved pairs of batches, both files starting empty in each pair.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PairedCpuRuns.h"
#include "TempFolder.h"
#include "unLogFile.h"
#include "unPaths.h"

namespace {

constexpr int Lines = 4000;  // per batch: 240 KB, below the size that moves the log aside
constexpr int Pairs = 21;

const AnsiString LineText = "Gen: Добавлено новое сообщение \"hello\""_ansi;

// Lines per millisecond of CPU time that AWrite manages.
template <class TWrite>
double LinesPerCpuMs(const TWrite& AWrite) {
  const double start = ProcessCpuNs();
  for (int i = 0; i < Lines; ++i)
    if (!AWrite()) throw std::runtime_error("a line was not written");
  return Lines / ((ProcessCpuNs() - start) / 1e6);
}

// The bare loop: nothing but the four system calls, the line made once.
bool BareAppend(const char* AFileName, const std::string& ALine) {
  const int file = ::open(AFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) return false;
  // The size: lseek to the end costs less than fstat.
  const off_t size = ::lseek(file, 0, SEEK_END);
  const bool written = size >= 0 && ::write(file, ALine.data(), ALine.size()) == static_cast<ssize_t>(ALine.size());
  return ::close(file) == 0 && written;
}

}  // namespace

int main() {
  TTempFolder folder;
  const std::filesystem::path writerFile = folder / "writer.log", bareFile = folder / "bare.log";
  const WideString writerName = FromSysPath(writerFile.string());
  // The line as the writer makes it: stamp, type word, text, CR LF.
  const std::string line = "2026.01.01 00:00:00:000 INFO    " + LineText + "\r\n";
  const auto writer = [&] { return WriteLogFile(ltInformation, LineText, writerName, WideString(), WideString()); };
  const auto bare = [&] { return BareAppend(bareFile.c_str(), line); };
  TPairedCosts rates;
  for (int pair = -1; pair < Pairs; ++pair) {  // the first pair warms up
    std::filesystem::remove(writerFile);
    std::filesystem::remove(bareFile);
    double writerRate, bareRate;
    if (pair % 2) {
      writerRate = LinesPerCpuMs(writer);
      bareRate = LinesPerCpuMs(bare);
    } else {
      bareRate = LinesPerCpuMs(bare);
      writerRate = LinesPerCpuMs(writer);
    }
    if (pair >= 0) rates.Add(writerRate, bareRate);
  }
  std::printf("log file writer: %.1f lines per CPU ms, bare loop %.1f (medians of %d pairs of %d lines)\n",
              Median(rates.Ours), Median(rates.Anchor), Pairs, Lines);
  PrintBenchRow("log file: writer against the bare loop, lines per CPU ms", rates, "lines/ms", ">= 0.9");
  return 0;
}
