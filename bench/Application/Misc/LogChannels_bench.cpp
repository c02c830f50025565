// 100,000 lines appended to the message log on four channels and the kept
// ones read back channel by channel (through the per-channel index), side
// by side with a std::deque<std::string> filled with snprintf in a plain
// loop (the same 1200 newest lines kept, each channel's lines found by their
// prefix). The goal is within 1.5x. The log writes a page file every 60
// lines through the resource module's file thread; the thread's work runs
// outside the timing every 600 lines. Run with --benchmark_repetitions=N.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "Application/Misc/TalmereLogModule.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/support/ResourceTestFiles.h"

namespace {

constexpr int kLogLines = 100000;
constexpr std::uint32_t kLogChannels = 4;
constexpr int kPumpLines = 600;
constexpr const char* kLogSender = "system";
constexpr const char* kLogText = "The party gathers at the east gate.";

void BM_LogLines_TalmereLog(benchmark::State& state) {
  ResourceTest::TempRoot root(ResourceTest::TempRoot::Kind::kUser);
  ResourceTest::Files files;
  // A new log each round: the channel index is never cleared with the log,
  // so a cleared log would carry the last round's entry numbers into the
  // next one (and its lists would stop being pruned from the front).
  std::optional<Application::Misc::TalmereLogModule> round;
  const Yorb::Misc::Utf8String sender(kLogSender);
  const Yorb::Misc::Utf8String text(kLogText);
  for (auto _ : state) {
    state.PauseTiming();
    round.reset();
    files.Pump();
    Application::Misc::TalmereLogModule& log = round.emplace(&files.Module(), 1);
    // Its twenty page slots, as the program's start makes them.
    log.Clear();
    state.ResumeTiming();
    for (int i = 0; i < kLogLines; ++i) {
      log.AddLine(static_cast<std::uint32_t>(i) % kLogChannels, sender, text);
      // The program's file thread writes the pages as they come; here its
      // work runs between blocks of lines, outside the timing, so that the
      // queue of page files stays as short as it would be.
      if ((i + 1) % kPumpLines == 0) {
        state.PauseTiming();
        files.Pump();
        state.ResumeTiming();
      }
    }
    std::size_t read = 0;
    std::uint16_t channel = 0;
    Yorb::Misc::Utf8String who;
    Yorb::Misc::Utf8String what;
    for (std::uint32_t c = 0; c < kLogChannels; ++c) {
      for (const std::int32_t entry : log.GetChannelEntries(c))
        if (log.ParseChannelEntry(entry, channel, who, what)) read += what.GetByteLength();
    }
    benchmark::DoNotOptimize(read);
    // The page files wait for the file thread: written outside the timing.
    state.PauseTiming();
    files.Pump();
    state.ResumeTiming();
  }
}

void BM_LogLines_Deque(benchmark::State& state) {
  constexpr std::size_t kKept = Application::Misc::TalmereLogModule::kVisibleEntries;
  std::deque<std::string> lines;
  for (auto _ : state) {
    lines.clear();
    char buffer[256];
    for (int i = 0; i < kLogLines; ++i) {
      const int n = std::snprintf(buffer, sizeof buffer, "%04X:%s:%s",
                                  static_cast<unsigned>(i) % kLogChannels, kLogSender, kLogText);
      lines.emplace_back(buffer, static_cast<std::size_t>(n));
      if (lines.size() > kKept) lines.pop_front();
    }
    std::size_t read = 0;
    for (std::uint32_t c = 0; c < kLogChannels; ++c) {
      for (const std::string& line : lines) {
        if (line.size() < 5 || std::strtoul(line.substr(0, 4).c_str(), nullptr, 16) != c) continue;
        const std::size_t colon = line.find(':', 5);
        if (colon != std::string::npos) read += line.size() - colon - 1;
      }
    }
    benchmark::DoNotOptimize(read);
  }
}

BENCHMARK(BM_LogLines_TalmereLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogLines_Deque)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Message log: 100,000 lines on four channels, read back by channel");
  summary.PrintRatio("log module / deque of snprintf lines", "BM_LogLines_TalmereLog", "BM_LogLines_Deque");
  benchmark::Shutdown();
  return 0;
}
