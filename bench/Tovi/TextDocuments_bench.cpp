// Editing a wrapped text: one character typed in the middle of a
// 20,000-character generated Latin text in a 300-pixel column, side by side
// with a full wrap of the same text. The documents are a text box's: a
// wrapped document over a line document, measured with the test font (8
// pixels a letter, 4 a space, greedy breaks after spaces). The text is
// paragraphs of a few hundred characters, as typed text is: an edit
// re-measures its logical line and re-wraps the lines that held it, while the
// full wrap (a new layout width) measures and wraps every line. The edit
// is typed and taken out again, so that every iteration starts from the same
// text; the time of one edit is half of that. Ends with the ratio; run with
// --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace {

using Tovi::DocumentModel::LineTextDocument;
using Tovi::DocumentModel::WrapTextDocument;
using Yorb::Misc::Utf8String;

constexpr float kColumnWidth = 300.0f;
constexpr std::size_t kTextLength = 20000;

// Words joined by spaces, a full stop now and then, and a paragraph break
// after 300 to 700 characters, from a fixed linear congruential sequence.
std::string GenerateText() {
  static const char* const kWords[] = {
      "lorem", "ipsum",   "dolor",   "sit",       "amet",    "consectetur", "adipiscing", "elit",   "sed",
      "do",    "eiusmod", "tempor",  "ut",        "labore",  "et",          "magna",      "aliqua", "enim",
      "ad",    "minim",   "veniam",  "quis",      "nostrud", "ullamco",     "laboris",    "nisi",   "aliquip",
      "ex",    "ea",      "commodo", "consequat", "Duis",    "aute",        "irure",      "velit",  "esse"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::string text;
  std::uint32_t state = 12345;
  std::size_t paragraphEnd = 500;
  while (text.size() < kTextLength) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 8) % kWordCount];
    if ((state >> 20) % 12 == 0) {
      text += '.';
    }
    if (text.size() >= paragraphEnd) {
      text += '\n';
      paragraphEnd = text.size() + 300 + (state >> 12) % 401;
    } else {
      text += ' ';
    }
  }
  text.resize(kTextLength);
  return text;
}

// A text box's documents holding the text, wrapped to the column.
struct Documents {
  Documents() : wrap(std::make_unique<LineTextDocument>(), nullptr) {
    wrap.SetTextFormat(Tovi::Media::TextFormat(Tovi::Media::FontFamily(), 0, 144, 1.0f, 0));
    wrap.SetLayoutWidth(kColumnWidth);
    const std::string text = GenerateText();
    wrap.InsertText(Utf8String(text.data(), static_cast<int>(text.size())), 0);
  }
  ::Tovi::Test::FixedAdvanceFontHost host;
  WrapTextDocument wrap;
};

void BM_Documents_TypeOneCharacter(benchmark::State& state) {
  Documents documents;
  const auto middle = static_cast<std::uint32_t>(documents.wrap.GetLastPosition() / 2);
  const Utf8String typed("x");
  for (auto _ : state) {
    documents.wrap.InsertText(typed, middle);
    documents.wrap.DeleteText(middle, middle + 1);
  }
  benchmark::DoNotOptimize(documents.wrap.GetLineCount());
  state.counters["lines"] = static_cast<double>(documents.wrap.GetLineCount());
}

void BM_Documents_FullWrap(benchmark::State& state) {
  Documents documents;
  bool wider = false;
  for (auto _ : state) {
    // Half a pixel wider or back: every line is measured and wrapped again.
    wider = !wider;
    documents.wrap.SetLayoutWidth(wider ? kColumnWidth + 0.5f : kColumnWidth);
  }
  benchmark::DoNotOptimize(documents.wrap.GetLineCount());
  state.counters["lines"] = static_cast<double>(documents.wrap.GetLineCount());
}

BENCHMARK(BM_Documents_TypeOneCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Documents_FullWrap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Wrapped text documents, 20,000 characters in a 300-pixel column");
  const double edit = summary.TimeOf("BM_Documents_TypeOneCharacter") / 2.0;
  const double full = summary.TimeOf("BM_Documents_FullWrap");
  if (edit > 0.0 && full > 0.0) {
    std::printf("  %-64s %6.3f\n", "one character typed mid-text, re-wrapped / full wrap", edit / full);
  }
  benchmark::Shutdown();
  return 0;
}
