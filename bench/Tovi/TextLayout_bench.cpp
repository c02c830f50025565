// Wrapping a long text through the toolkit's laid-out text and documents:
// 20,000 generated Latin characters broken into lines of a 300-pixel column
// in DejaVu Sans at 16 px, through the program's host font
// (TalmereFontInterface) over a bitmap font of the font module written from
// the TTF with the font file writer in the set-up (bench/Tovi/ModuleTextFont.h). The peer measures with
// FreeType directly (FT_Get_Advance on the same TTF and size, advances cached) and breaks with the same
// greedy rule into a plain list of lines. Both break after spaces (which hang past the column), at '\n' and
// by character inside a word wider than the column. The peer runs the plain greedy loop (GreedyWrap); the
// host font runs its own scan for one-byte texts (word ends found eight bytes at a time, the width held
// against the limit only where a word ends), which its whole-pixel advances make give the same lines.
//
// Side by side:
// - one paragraph as a multi-line FormattedText2 (width 300) against the peer;
// - the same text in paragraphs of 300 to 700 characters, as typed text
//   has them, in a text box's documents (a WrapTextDocument over a
//   LineTextDocument): the full wrap (a new layout width) against the peer
//   over the same text, and one character typed mid-text (typed and taken
//   out again, so that every iteration starts from the same text; one edit
//   is half of that) against the full wrap.
// The set-up compares the line lists and prints where they differ (the
// written font keeps whole-pixel advances, FreeType's are fractional), and
// checks that the host font's own scan for one-byte texts makes the lines of
// the greedy loop the peer runs. Ends with the ratios; run with
// --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "bench/Misc/RatioSummary.h"
#include "bench/Tovi/ModuleTextFont.h"

namespace {

using BenchSupport::ToviText::GreedyWrap;
using BenchSupport::ToviText::kColumnWidth;
using BenchSupport::ToviText::kDejaVuSans;
using BenchSupport::ToviText::kPixelSize;
using BenchSupport::ToviText::ModuleFontHost;
using Tovi::DocumentModel::LineTextDocument;
using Tovi::DocumentModel::WrapTextDocument;
using Yorb::Misc::Utf8String;

const std::string& PlainText() {
  static const std::string text = BenchSupport::ToviText::GenerateText(false);
  return text;
}

const std::string& ParagraphText() {
  static const std::string text = BenchSupport::ToviText::GenerateText(true);
  return text;
}

struct PlainLine {
  std::int32_t byteStart;
  std::int32_t byteLength;
  float width;
};

// --- the peer: FreeType directly ---

class FreeTypeAdvances {
 public:
  FreeTypeAdvances() {
    if (FT_Init_FreeType(&library_) != 0) {
      return;
    }
    if (FT_New_Face(library_, kDejaVuSans, 0, &face_) != 0 || FT_Set_Pixel_Sizes(face_, 0, kPixelSize) != 0) {
      return;
    }
    for (std::size_t code = 0; code < advances_.size(); ++code) {
      FT_Fixed advance = 0;
      const FT_UInt glyph = FT_Get_Char_Index(face_, static_cast<FT_ULong>(code));
      if (code >= 0x20 && glyph != 0 && FT_Get_Advance(face_, glyph, FT_LOAD_NO_HINTING, &advance) == 0) {
        advances_[code] = static_cast<float>(advance) / 65536.0f;
      }
    }
    ready_ = true;
  }
  ~FreeTypeAdvances() {
    if (face_ != nullptr) {
      FT_Done_Face(face_);
    }
    if (library_ != nullptr) {
      FT_Done_FreeType(library_);
    }
  }
  FreeTypeAdvances(const FreeTypeAdvances&) = delete;
  FreeTypeAdvances& operator=(const FreeTypeAdvances&) = delete;

  bool Ready() const { return ready_; }
  float AdvanceOf(unsigned char code) const { return advances_[code]; }

  // The ASCII text's lines (one byte a character), the greedy break.
  std::vector<PlainLine> Wrap(const std::string& text, float limit) const {
    std::vector<PlainLine> lines;
    lines.reserve(text.size() / 32 + 1);
    GreedyWrap<float>(
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::int32_t>(text.size()),
        [this](const unsigned char* bytes, std::int32_t at, std::int32_t, std::int32_t& next) {
          next = at + 1;
          return advances_[bytes[at]];
        },
        [limit](std::size_t) { return limit; },
        [&lines](std::int32_t start, std::int32_t length, float width, std::int32_t) {
          lines.push_back(PlainLine{start, length, width});
        });
    return lines;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::array<float, 256> advances_{};
  bool ready_ = false;
};

// A line as both sides' lists give it: where it starts in the whole text and
// its length (the documents' last line holds the end-of-text marker too).
struct Break {
  std::int32_t start;
  std::int32_t length;
  float width;
};

// Prints how two line lists differ (once per label and program run).
void CompareBreaks(const char* label, const std::string& text, const std::vector<Break>& toolkit,
                   const std::vector<PlainLine>& peer) {
  std::size_t same = 0;
  const std::size_t common = toolkit.size() < peer.size() ? toolkit.size() : peer.size();
  std::size_t firstDifference = common;
  for (std::size_t i = 0; i < common; ++i) {
    if (toolkit[i].start == peer[i].byteStart && toolkit[i].length == peer[i].byteLength) {
      ++same;
    } else if (firstDifference == common) {
      firstDifference = i;
    }
  }
  std::printf("line breaks, %s: toolkit %zu lines, FreeType %zu lines, %zu identical", label, toolkit.size(),
              peer.size(), same);
  if (firstDifference < common) {
    const Break& a = toolkit[firstDifference];
    const PlainLine& b = peer[firstDifference];
    std::printf(
        "; first difference at line %zu: toolkit [%s] %.1f px, FreeType [%s] %.2f px", firstDifference,
        text.substr(static_cast<std::size_t>(a.start), static_cast<std::size_t>(a.length)).c_str(),
        static_cast<double>(a.width),
        text.substr(static_cast<std::size_t>(b.byteStart), static_cast<std::size_t>(b.byteLength)).c_str(),
        static_cast<double>(b.width));
  }
  std::printf("\n");
}

// The whole text's width on one line by each side's advances.
void CompareWidths(Tovi::Media::FontInterface& font, const FreeTypeAdvances& peer) {
  float peerWidth = 0.0f;
  for (const char c : PlainText()) {
    peerWidth += peer.AdvanceOf(static_cast<unsigned char>(c));
  }
  const float moduleWidth =
      font.MeasureWidth(Utf8String(PlainText().c_str()), 2147483647, Tovi::Media::TextFormat(), nullptr);
  std::printf("one-line width: font module %.0f px, FreeType %.1f px (%.2f%%)\n",
              static_cast<double>(moduleWidth), static_cast<double>(peerWidth),
              static_cast<double>((moduleWidth / peerWidth - 1.0f) * 100.0f));
}

Tovi::Media::TextFormat BenchFormat() {
  return Tovi::Media::TextFormat(Tovi::Media::FontFamily(0, kPixelSize), 0, 144, 1.0f, 0);
}

// A text box's documents holding the paragraph text, wrapped to the column.
struct Documents {
  Documents() : wrap(std::make_unique<LineTextDocument>(), nullptr) {
    wrap.SetTextFormat(BenchFormat());
    wrap.SetLayoutWidth(kColumnWidth);
    const std::string& text = ParagraphText();
    wrap.InsertText(Utf8String(text.data(), static_cast<int>(text.size())), 0);
  }
  std::vector<Break> Lines() {
    std::vector<Break> lines;
    for (std::uint32_t line = 0; line < wrap.GetLineCount(); ++line) {
      lines.push_back(Break{wrap.GetLineStart(line), wrap.GetLineLength(line), wrap.GetLineWidth(line)});
    }
    return lines;
  }
  WrapTextDocument wrap;
};

void BM_TextLayout_FormattedText2(benchmark::State& state) {
  ModuleFontHost host;
  const FreeTypeAdvances peer;
  if (!host.Ready() || !peer.Ready()) {
    state.SkipWithError("the font was not written, did not load or FreeType could not open it");
    return;
  }
  const Utf8String text(PlainText().c_str());
  const Tovi::Media::TextFormat format = BenchFormat();
  static bool compared = false;
  if (!compared) {
    compared = true;
    Tovi::Media::FormattedText2 check(text, format, kColumnWidth, 100000.0f, nullptr, true);
    std::vector<Break> lines;
    for (const Tovi::Media::LineRecord& record : check.GetLines()) {
      lines.push_back(Break{record.byteStart, record.byteLength, record.width});
    }
    CompareBreaks("one paragraph, FormattedText2", PlainText(), lines, peer.Wrap(PlainText(), kColumnWidth));
    CompareWidths(host.Font(), peer);
    bool same = true;
    for (const std::vector<float>& widths :
         {std::vector<float>{kColumnWidth}, std::vector<float>{kColumnWidth + 0.5f},
          std::vector<float>{250.0f, kColumnWidth}, std::vector<float>{100000.0f}}) {
      same = same && host.Font().ScanMatchesGreedyLoop(PlainText(), widths) &&
             host.Font().ScanMatchesGreedyLoop(ParagraphText(), widths);
    }
    std::printf("host font's one-byte scan against the greedy loop: %s\n",
                same ? "the same lines" : "DIFFERENT lines");
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    Tovi::Media::FormattedText2 laidOut(text, format, kColumnWidth, 100000.0f, nullptr, true);
    lines = laidOut.GetLines().size();
    benchmark::DoNotOptimize(laidOut.GetHeight());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void RunFreeType(benchmark::State& state, const std::string& text) {
  const FreeTypeAdvances peer;
  if (!peer.Ready()) {
    state.SkipWithError("FreeType could not open the font");
    return;
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<PlainLine> wrapped = peer.Wrap(text, kColumnWidth);
    lines = wrapped.size();
    benchmark::DoNotOptimize(wrapped.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_TextLayout_FreeTypeDirect(benchmark::State& state) {
  RunFreeType(state, PlainText());
}

void BM_TextLayout_FreeTypeDirectParagraphs(benchmark::State& state) {
  RunFreeType(state, ParagraphText());
}

void BM_TextLayout_DocumentFullWrap(benchmark::State& state) {
  ModuleFontHost host;
  const FreeTypeAdvances peer;
  if (!host.Ready() || !peer.Ready()) {
    state.SkipWithError("the font was not written, did not load or FreeType could not open it");
    return;
  }
  Documents documents;
  static bool compared = false;
  if (!compared) {
    compared = true;
    CompareBreaks("paragraphs, WrapTextDocument", ParagraphText(), documents.Lines(),
                  peer.Wrap(ParagraphText(), kColumnWidth));
  }
  bool wider = false;
  for (auto _ : state) {
    // Half a pixel wider or back: every line is measured and wrapped again
    // (to the same whole-pixel breaks).
    wider = !wider;
    documents.wrap.SetLayoutWidth(wider ? kColumnWidth + 0.5f : kColumnWidth);
  }
  benchmark::DoNotOptimize(documents.wrap.GetLineCount());
  state.counters["lines"] = static_cast<double>(documents.wrap.GetLineCount());
}

void BM_TextLayout_DocumentTypeOneCharacter(benchmark::State& state) {
  ModuleFontHost host;
  if (!host.Ready()) {
    state.SkipWithError("the font was not written or did not load");
    return;
  }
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

}  // namespace

// TEXT_LAYOUT_ITERATIONS=N runs each benchmark exactly N times (for
// instruction counts under callgrind: a run of N less a run of 1).
int main(int argc, char** argv) {
  const char* fixed = std::getenv("TEXT_LAYOUT_ITERATIONS");
  for (auto [name, function] :
       {std::pair{"BM_TextLayout_FormattedText2", &BM_TextLayout_FormattedText2},
        std::pair{"BM_TextLayout_FreeTypeDirect", &BM_TextLayout_FreeTypeDirect},
        std::pair{"BM_TextLayout_DocumentFullWrap", &BM_TextLayout_DocumentFullWrap},
        std::pair{"BM_TextLayout_FreeTypeDirectParagraphs", &BM_TextLayout_FreeTypeDirectParagraphs},
        std::pair{"BM_TextLayout_DocumentTypeOneCharacter", &BM_TextLayout_DocumentTypeOneCharacter}}) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name, function);
    registered->Unit(benchmark::kMicrosecond);
    if (fixed != nullptr) {
      registered->Iterations(std::strtoll(fixed, nullptr, 10));
    }
  }
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Wrapping 20,000 characters into a 300-pixel column");
  summary.PrintRatio("FormattedText2 over the font module / FreeType directly",
                     "BM_TextLayout_FormattedText2", "BM_TextLayout_FreeTypeDirect");
  summary.PrintRatio("WrapTextDocument full wrap / FreeType directly", "BM_TextLayout_DocumentFullWrap",
                     "BM_TextLayout_FreeTypeDirectParagraphs");
  const double edit = summary.TimeOf("BM_TextLayout_DocumentTypeOneCharacter") / 2.0;
  const double full = summary.TimeOf("BM_TextLayout_DocumentFullWrap");
  if (edit > 0.0 && full > 0.0) {
    std::printf("  %-64s %6.3f\n", "one character typed mid-text, re-wrapped / full wrap", edit / full);
  }
  benchmark::Shutdown();
  return 0;
}
