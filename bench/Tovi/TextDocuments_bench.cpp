// Editing a wrapped text: one character typed in the middle of a
// 20,000-character generated Latin text in a 300-pixel column, side by side
// with a full wrap of the same text. The documents are a text box's: a
// wrapped document over a line document, measured with DejaVu Sans at 16 px
// through the program's host font over the font module
// (TalmereFontInterface, set up in bench/Tovi/ModuleTextFont.h). The text is
// paragraphs of a few hundred characters, as typed text is: an edit
// re-measures its logical line and re-wraps the lines that held it, while the
// full wrap (a new layout width) measures and wraps every line. The edit
// is typed and taken out again, so that every iteration starts from the same
// text; the time of one edit is half of that. Ends with the ratio; run with
// --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "bench/Misc/RatioSummary.h"
#include "bench/Tovi/ModuleTextFont.h"

namespace {

using BenchSupport::ToviText::kColumnWidth;
using Tovi::DocumentModel::LineTextDocument;
using Tovi::DocumentModel::WrapTextDocument;
using Yorb::Misc::Utf8String;

// A text box's documents holding the text, wrapped to the column.
struct Documents {
  Documents() : wrap(std::make_unique<LineTextDocument>(), nullptr) {
    wrap.SetTextFormat(Tovi::Media::TextFormat(Tovi::Media::FontFamily(0, BenchSupport::ToviText::kPixelSize),
                                               0, 144, 1.0f, 0));
    wrap.SetLayoutWidth(kColumnWidth);
    const std::string text = BenchSupport::ToviText::GenerateText(true);
    wrap.InsertText(Utf8String(text.data(), static_cast<int>(text.size())), 0);
  }
  BenchSupport::ToviText::ModuleFontHost host;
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
