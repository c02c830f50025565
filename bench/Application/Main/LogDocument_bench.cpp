// 10,000 chat entries appended to the message log's view (the log document
// under its wrapping document, measured and wrapped through the program's
// host font over the font module, DejaVu Sans at 16 px, 300 pixels wide),
// against an snprintf loop making the same lines ("name:text\n"). The
// formatting step alone is measured beside them. Ends with the ratios; run
// with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/LogDocument.h"
#include "Application/Main/ToviInterface/LogDocumentHost.h"
#include "Application/Main/ToviInterface/LogEntrySource.h"
#include "Application/Main/ToviInterface/LogFormat.h"
#include "Application/Main/ToviInterface/MessageLog.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "bench/Misc/RatioSummary.h"
#include "bench/Tovi/ModuleTextFont.h"

namespace {

namespace Log = Application::Main::ToviInterface;

constexpr int kEntries = 10000;
constexpr float kLogWidth = 300.0f;
constexpr std::size_t kLineBuffer = 2048;

struct Entry {
  std::string name;
  std::string text;
};

// Chat lines of 2 to 12 words from a fixed sequence, senders from a pool.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    static const char* const kWords[] = {"hello",   "anyone", "up",   "for",    "the",    "raid",
                                         "tonight", "need",   "a",    "healer", "two",    "more",
                                         "meet",    "at",     "gate", "ok",     "thanks", "see",
                                         "you",     "there",  "lfg",  "camp",   "boss",   "now"};
    constexpr std::uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::vector<Entry> made;
    std::uint32_t state = 2026;
    const auto next = [&state]() {
      state = state * 1103515245u + 12345u;
      return (state >> 16) & 0x7FFFu;
    };
    for (int i = 0; i < kEntries; ++i) {
      Entry entry;
      entry.name = "Player" + std::to_string(next() % 200);
      const std::uint32_t words = 2 + next() % 11;
      for (std::uint32_t w = 0; w < words; ++w) {
        if (w != 0) entry.text.push_back(' ');
        entry.text += kWords[next() % kWordCount];
      }
      made.push_back(std::move(entry));
    }
    return made;
  }();
  return entries;
}

class EntryLog final : public Log::LogEntrySource {
 public:
  std::int32_t GetLastIndex() const override { return static_cast<std::int32_t>(Entries().size()) - 1; }
  std::int32_t GetFirstIndex() const override { return 0; }
  bool ReadEntry(std::int32_t id, std::uint16_t& kind, std::string& name, std::string& text) const override {
    const Entry& entry = Entries()[static_cast<std::size_t>(id)];
    kind = 0;
    name = entry.name;
    text = entry.text;
    return true;
  }
};

class PlainControl final : public Log::LogDocumentHost {
 public:
  const std::string& GetLogFormat() const override { return empty_; }
  const std::string& GetLogFormatWithoutName() const override { return empty_; }
  const std::string& GetSignalText() const override { return empty_; }
  const std::vector<std::int32_t>& GetCategories() const override { return categories_; }
  bool IsKeyWaitEnabled() const override { return false; }
  float GetLogLineHeight() const override { return 16.0f; }
  float GetControlWidth() const override { return kLogWidth; }
  std::array<float, 4> GetTextColour() const override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  std::array<float, 4> GetEdgeColour() const override { return {1.0f, 0.0f, 0.0f, 0.0f}; }
  std::int64_t GetLogTime() const override { return 0; }
  void OnLogSignal(std::int32_t, std::string_view) override {}
  void SetTalker(std::string_view) override {}
  void FollowToEnd() override {}
  void ShowWaitCursor(bool) override {}
  void OnLogTextChanged() override {}
  void OnSignalAcknowledged() override {}

 private:
  std::string empty_;
  std::vector<std::int32_t> categories_;
};

BenchSupport::ToviText::ModuleFontHost& Host() {
  static BenchSupport::ToviText::ModuleFontHost host;
  return host;
}

// A log view as a log control holds it.
struct LogView {
  explicit LogView(Log::LogDocumentHost& control) {
    auto owned = std::make_unique<Log::LogDocument>(control, start);
    document = owned.get();
    wrap = std::make_unique<Tovi::DocumentModel::WrapTextDocument>(std::move(owned), &start);
    wrap->SetTextFormat(Tovi::Media::TextFormat(
        Tovi::Media::FontFamily(0, BenchSupport::ToviText::kPixelSize), 0, 144, 1.0f, 0));
    wrap->SetLayoutWidth(kLogWidth);
  }
  Log::LogAttribute start;
  Log::LogDocument* document = nullptr;
  std::unique_ptr<Tovi::DocumentModel::WrapTextDocument> wrap;
};

void BM_LogDocument_Append(benchmark::State& state) {
  Host();
  EntryLog log;
  PlainControl control;
  std::size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto view = std::make_unique<LogView>(control);
    view->document->AttachLogModule(&log);
    state.ResumeTiming();
    view->document->Update(0, 100);
    benchmark::DoNotOptimize(lines = view->wrap->GetLineCount());
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
  state.counters["display lines"] = static_cast<double>(lines);
  state.counters["entries"] = static_cast<double>(kEntries);
}

void BM_LogDocument_FormatOnly(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Entry& entry : Entries()) {
      const std::string line = Log::FormatLogEntry(entry.name, entry.text, 0, {}, {});
      bytes += line.size();
      benchmark::DoNotOptimize(line.data());
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_LogDocument_SnprintfPeer(benchmark::State& state) {
  std::array<char, kLineBuffer> buffer{};
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Entry& entry : Entries()) {
      const int written =
          std::snprintf(buffer.data(), buffer.size(), "%s:%s\n", entry.name.c_str(), entry.text.c_str());
      bytes += static_cast<std::size_t>(written);
      benchmark::DoNotOptimize(buffer.data());
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The container's message log taking the entries as the program stores
// them ("KIND:name:text"), against snprintf making the same lines.
void BM_MessageLog_AddEntry(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto log = std::make_unique<Log::MessageLog>(nullptr, 1);
    state.ResumeTiming();
    for (const Entry& entry : Entries()) log->AddEntry(0, entry.name, entry.text);
    benchmark::DoNotOptimize(log->GetLastIndex());
    state.PauseTiming();
    log.reset();
    state.ResumeTiming();
  }
}

void BM_MessageLog_SnprintfPeer(benchmark::State& state) {
  std::array<char, kLineBuffer> buffer{};
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Entry& entry : Entries()) {
      const int written = std::snprintf(buffer.data(), buffer.size(), "%04X:%s:%s", 0u, entry.name.c_str(),
                                        entry.text.c_str());
      bytes += static_cast<std::size_t>(written);
      benchmark::DoNotOptimize(buffer.data());
    }
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BM_LogDocument_Append)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogDocument_FormatOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogDocument_SnprintfPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageLog_AddEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageLog_SnprintfPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("10,000 chat entries into the message log's view");
  summary.PrintRatio("appended (formatted, measured, wrapped) / snprintf lines", "BM_LogDocument_Append",
                     "BM_LogDocument_SnprintfPeer");
  summary.PrintRatio("formatted lines / snprintf lines", "BM_LogDocument_FormatOnly",
                     "BM_LogDocument_SnprintfPeer");
  benchmark::Shutdown();
  return 0;
}
