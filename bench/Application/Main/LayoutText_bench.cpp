// 1,000 chat lines laid out by the program's host font (`Layout`, the
// toolkit's name for the host's LayoutText) at 300 pixels, against the font
// module's own layout of the same lines called directly: its measuring
// layout run once per display line from where the last one ended, with the
// width and one line height as limits. DejaVu Sans at 16 px. Ends with the
// ratio; run with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/TextLayoutRequest.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "bench/Misc/RatioSummary.h"
#include "bench/Tovi/ModuleTextFont.h"

namespace {

namespace Text = BenchSupport::ToviText;

constexpr int kLines = 1000;
constexpr float kWidth = 300.0f;

// Chat lines of 3 to 20 words from a fixed sequence: most fit one display
// line, the longer ones wrap once or twice.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    static const char* const kWords[] = {"hello",   "anyone", "up",   "for",    "the",    "raid",
                                         "tonight", "need",   "a",    "healer", "two",    "more",
                                         "meet",    "at",     "gate", "ok",     "thanks", "see",
                                         "you",     "there",  "lfg",  "camp",   "boss",   "now"};
    constexpr std::uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::vector<std::string> made;
    std::uint32_t state = 2027;
    const auto next = [&state]() {
      state = state * 1103515245u + 12345u;
      return (state >> 16) & 0x7FFFu;
    };
    for (int i = 0; i < kLines; ++i) {
      std::string line = "Player" + std::to_string(next() % 200) + ":";
      const std::uint32_t words = 3 + next() % 18;
      for (std::uint32_t w = 0; w < words; ++w) {
        line += ' ';
        line += kWords[next() % kWordCount];
      }
      made.push_back(line);
    }
    return made;
  }();
  return lines;
}

Text::ModuleFontHost& Host() {
  static Text::ModuleFontHost host;
  return host;
}

void BM_LayoutText_HostFont(benchmark::State& state) {
  if (!Host().Ready()) {
    state.SkipWithError("DejaVu Sans could not be written as a font file");
    return;
  }
  std::vector<Yorb::Misc::Utf8String> texts;
  for (const std::string& line : Lines()) texts.emplace_back(line.c_str());
  const std::vector<float> widths = {kWidth};
  const Tovi::Media::TextFormat format;
  std::vector<Tovi::Media::LineRecord> lines;
  std::size_t made = 0;
  for (auto _ : state) {
    made = 0;
    for (const Yorb::Misc::Utf8String& text : texts) {
      Tovi::Size size{};
      std::int32_t count = -1;
      // The host appends its runs, as the toolkit's documents read them.
      lines.clear();
      Host().Font().Layout(size, text, count, widths, 0.0f, format, nullptr, lines);
      made += lines.size();
      benchmark::DoNotOptimize(size);
    }
    benchmark::DoNotOptimize(made);
  }
  state.counters["lines"] = static_cast<double>(made);
}

void BM_LayoutText_FontModuleDirect(benchmark::State& state) {
  if (!Host().Ready()) {
    state.SkipWithError("DejaVu Sans could not be written as a font file");
    return;
  }
  Component::Font::BitmapFont& font = Host().Bitmap();
  const std::int32_t lineHeight = font.GetLineHeight();
  std::size_t made = 0;
  for (auto _ : state) {
    made = 0;
    for (const std::string& line : Lines()) {
      const char* text = line.c_str();
      std::size_t offset = 0;
      while (offset < line.size()) {
        Component::Font::TextLayoutRequest request;
        request.width = static_cast<std::int32_t>(kWidth);
        request.height = lineHeight;
        font.LayoutMeasure(text + offset, request);
        benchmark::DoNotOptimize(request.width);
        if (request.consumed <= 0) break;
        offset += static_cast<std::size_t>(request.consumed);
        ++made;
      }
    }
    benchmark::DoNotOptimize(made);
  }
  state.counters["lines"] = static_cast<double>(made);
}

BENCHMARK(BM_LayoutText_HostFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutText_FontModuleDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("1,000 chat lines laid out at 300 pixels");
  summary.PrintRatio("host font's layout / font module's layout called directly", "BM_LayoutText_HostFont",
                     "BM_LayoutText_FontModuleDirect");
  benchmark::Shutdown();
  return 0;
}
