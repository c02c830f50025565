// Wrapping a long text through the toolkit's laid-out text: 20,000 generated
// Latin characters broken into lines of a 300-pixel column in DejaVu Sans at
// 16 px, as a multi-line FormattedText2 (width 300) over a host font that
// sits on the font module (a bitmap font written from the TTF with the font
// file writer in the set-up). The peer measures with FreeType directly
// (FT_Get_Advance on the same TTF and size, advances cached) and breaks with
// the same greedy rule into a plain list of lines: the floor of the work.
// Both break after spaces (which hang past the column) and break a word
// wider than the column by character. The set-up compares both line lists
// and prints where they differ: the written font keeps whole-pixel advances,
// FreeType's are fractional. Ends with the ratio; run with
// --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Font/FontWriter.h"

namespace {

using Yorb::Misc::Utf8String;

constexpr const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::int32_t kPixelSize = 16;
constexpr std::uint32_t kFontFileId = 0x000C0004;
constexpr float kColumnWidth = 300.0f;
constexpr std::size_t kTextLength = 20000;
// Widths from here on are "no limit".
constexpr float kUnbounded = 1e9f;

// Words of varied length joined by spaces, with a comma or a full stop now
// and then, from a fixed linear congruential sequence.
std::string GenerateText() {
  static const char* const kWords[] = {
      "lorem",     "ipsum",   "dolor",     "sit",     "amet",   "consectetur", "adipiscing",
      "elit",      "sed",     "do",        "eiusmod", "tempor", "ut",          "labore",
      "et",        "magna",   "aliqua",    "enim",    "ad",     "minim",       "veniam",
      "quis",      "nostrud", "ullamco",   "laboris", "nisi",   "aliquip",     "ex",
      "ea",        "commodo", "consequat", "Duis",    "aute",   "irure",       "reprehenderit",
      "voluptate", "velit",   "esse",      "cillum",  "fugiat"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::string text;
  std::uint32_t state = 12345;
  while (text.size() < kTextLength) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 8) % kWordCount];
    const std::uint32_t mark = (state >> 20) % 16;
    if (mark == 0) {
      text += ".";
    } else if (mark == 1) {
      text += ",";
    }
    text += ' ';
  }
  text.resize(kTextLength);
  return text;
}

const std::string& BenchText() {
  static const std::string text = GenerateText();
  return text;
}

struct PlainLine {
  std::int32_t byteStart;
  std::int32_t byteLength;
  float width;
};

// The greedy break both sides use, over ASCII text, with `advance` giving a
// byte's advance (in whatever unit the side measures: whole pixels for the
// font module, fractional ones for FreeType): a word goes on the line when
// it fits or the line is empty, the spaces after it hang, a word wider than
// the column breaks by character.
template <class Unit, class Advance, class Emit>
void GreedyWrap(const char* bytes, std::int32_t length, Unit limit, const Advance& advance,
                const Emit& emit) {
  std::int32_t index = 0;
  do {
    const std::int32_t first = index;
    Unit width = 0;
    while (index < length) {
      if (bytes[index] == ' ') {
        width += advance(' ');
        ++index;
        continue;
      }
      std::int32_t end = index;
      Unit wordWidth = 0;
      while (end < length && bytes[end] != ' ') {
        wordWidth += advance(static_cast<unsigned char>(bytes[end]));
        ++end;
      }
      if (width + wordWidth <= limit) {
        width += wordWidth;
        index = end;
        continue;
      }
      if (index != first) {
        break;
      }
      do {
        width += advance(static_cast<unsigned char>(bytes[index]));
        ++index;
      } while (index < end && width + advance(static_cast<unsigned char>(bytes[index])) <= limit);
      break;
    }
    emit(first, index - first, static_cast<float>(width));
  } while (index < length);
}

// --- the toolkit side: a host font over the font module ---

// Answers the written font's one file request from memory.
class MemoryFontSource : public Component::Font::FontSource {
 public:
  explicit MemoryFontSource(const std::vector<std::uint8_t>& file) : file_(file) {}
  bool RequestFile(std::uint32_t, Component::Font::FontData* listener) override {
    listener_ = listener;
    return true;
  }
  void ReleaseFile(std::uint32_t, Component::Font::FontData*) override {}
  void Answer() {
    if (listener_ != nullptr) {
      listener_->OnReadDone(true, file_.data(), static_cast<std::uint32_t>(file_.size()));
    }
    listener_ = nullptr;
  }

 private:
  const std::vector<std::uint8_t>& file_;
  Component::Font::FontData* listener_ = nullptr;
};

class StandInTextures : public Component::Font::FontTextureMaker {
 public:
  Component::Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t) override {
    return reinterpret_cast<Component::Draw::TextureObject*>(&slot_);
  }
  void DestroyTexture(Component::Draw::TextureObject*) override {}

 private:
  char slot_ = 0;
};

const FontTool::BuiltFont& WrittenFont() {
  static const FontTool::BuiltFont built = [] {
    FontTool::FontBuildOptions options;
    options.fontPath = kDejaVuSans;
    options.designSize = kPixelSize;
    options.codes = FontTool::DefaultCharacterSet();
    FontTool::BuiltFont font;
    std::string error;
    if (!FontTool::BuildFontFile(options, &font, &error)) {
      font.file.clear();
    }
    return font;
  }();
  return built;
}

// The toolkit's host font over one bitmap font of the module: the module's
// whole-pixel advances, kept per character as the program's font interface
// keeps them, summed as integers, and the greedy break.
class ModuleTextFont final : public Tovi::Media::FontInterface {
 public:
  explicit ModuleTextFont(Component::Font::BitmapFont& font) : font_(font) {
    for (std::size_t code = 0; code < advances_.size(); ++code) {
      advances_[code] =
          static_cast<float>(font_.GetGlyphAdvance(static_cast<std::uint32_t>(code), 0, 1.0f, 1.0f));
    }
    lineHeight_ = static_cast<float>(font_.GetLineHeight());
  }

  void Layout(Tovi::Size& size, const Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float, const Tovi::Media::TextFormat&, Tovi::FontAttribute*,
              std::vector<Tovi::Media::LineRecord>& lines) override {
    // Whole pixels: a line fits when its integer width is within the limit.
    const float given = widths.empty() ? kUnbounded : widths.front();
    const std::int32_t limit =
        given >= kUnbounded ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(given);
    characterLimit = 0;
    float widest = 0.0f;
    const auto advance = [this](unsigned char code) { return advances_[code]; };
    lines.reserve(lines.size() + text.GetByteLength() / 32 + 1);
    GreedyWrap(text.GetBuffer(), static_cast<std::int32_t>(text.GetByteLength()), limit, advance,
               [&](std::int32_t start, std::int32_t length, float width) {
                 lines.emplace_back(start, length, width, lineHeight_, length);
                 characterLimit += length;
                 widest = width > widest ? width : widest;
               });
    size = Tovi::Size{widest, lineHeight_ * static_cast<float>(lines.size())};
  }
  float MeasureWidth(const Utf8String& text, std::int32_t count, const Tovi::Media::TextFormat&,
                     const Tovi::Media::FormattedText*) override {
    float width = 0.0f;
    const auto length = static_cast<std::int32_t>(text.GetByteLength());
    for (std::int32_t i = 0; i < length && i < count; ++i) {
      width += static_cast<float>(
          advances_[static_cast<unsigned char>(text.GetByteAt(static_cast<std::uint32_t>(i)))]);
    }
    return width;
  }
  float GetLineHeight(const Tovi::Media::TextFormat&) override { return lineHeight_; }

 private:
  Component::Font::BitmapFont& font_;
  std::array<std::int32_t, 256> advances_{};
  float lineHeight_ = 0.0f;
};

// The host: one module font for every family.
class ModuleFontHost final : public Tovi::ToviInterface {
 public:
  ModuleFontHost() {
    const FontTool::BuiltFont& built = WrittenFont();
    if (built.file.empty()) {
      return;
    }
    data_ = new Component::Font::FontData(kFontFileId, false, &textures_);
    MemoryFontSource source(built.file);
    data_->Update(&source);
    source.Answer();
    data_->Prepare(true);
    if (data_->GetState() != Component::Font::FontData::kReady) {
      return;
    }
    data_->AddReference();
    bitmap_ = std::make_unique<Component::Font::BitmapFont>(data_, kPixelSize);
    bitmap_->IsReady(false);
    font_ = std::make_unique<ModuleTextFont>(*bitmap_);
  }
  ~ModuleFontHost() override {
    Tovi::Media::PurgeFontStores(false);
    font_.reset();
    bitmap_.reset();
    if (data_ != nullptr) {
      data_->RemoveReference();
      delete data_;
    }
  }
  bool Ready() const { return font_ != nullptr; }
  const ModuleTextFont& Font() const { return *font_; }

  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return font_.get(); }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(Tovi::DrawingContext*) override {}
  void AttachDrawingContext(Tovi::DrawingContext*, Tovi::DrawingContext*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Utf8String&, const Utf8String&,
                                           Tovi::DependencyObject&) override {
    return {};
  }
  void CancelReference(Tovi::DependencyObject&, const Utf8String&) override {}
  void ObjectDestroyed(Tovi::DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }

 private:
  StandInTextures textures_;
  Component::Font::FontData* data_ = nullptr;
  std::unique_ptr<Component::Font::BitmapFont> bitmap_;
  std::unique_ptr<ModuleTextFont> font_;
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
      if (glyph != 0 && FT_Get_Advance(face_, glyph, FT_LOAD_NO_HINTING, &advance) == 0) {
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

  std::vector<PlainLine> Wrap(const std::string& text, float limit) const {
    std::vector<PlainLine> lines;
    const auto advance = [this](unsigned char code) { return advances_[code]; };
    GreedyWrap(text.data(), static_cast<std::int32_t>(text.size()), limit, advance,
               [&lines](std::int32_t start, std::int32_t length, float width) {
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

// Prints how the two line lists differ (once per program run).
void CompareBreaks(const std::vector<Tovi::Media::LineRecord>& toolkit, const std::vector<PlainLine>& peer) {
  static bool printed = false;
  if (printed) {
    return;
  }
  printed = true;
  std::size_t same = 0;
  const std::size_t common = toolkit.size() < peer.size() ? toolkit.size() : peer.size();
  std::size_t firstDifference = common;
  for (std::size_t i = 0; i < common; ++i) {
    if (toolkit[i].byteStart == peer[i].byteStart && toolkit[i].byteLength == peer[i].byteLength) {
      ++same;
    } else if (firstDifference == common) {
      firstDifference = i;
    }
  }
  std::printf("line breaks: toolkit %zu lines, FreeType %zu lines, %zu identical", toolkit.size(),
              peer.size(), same);
  if (firstDifference < common) {
    const std::string& text = BenchText();
    const auto& a = toolkit[firstDifference];
    const auto& b = peer[firstDifference];
    std::printf(
        "; first difference at line %zu: toolkit [%s] %.1f px, FreeType [%s] %.2f px", firstDifference,
        text.substr(static_cast<std::size_t>(a.byteStart), static_cast<std::size_t>(a.byteLength)).c_str(),
        static_cast<double>(a.width),
        text.substr(static_cast<std::size_t>(b.byteStart), static_cast<std::size_t>(b.byteLength)).c_str(),
        static_cast<double>(b.width));
  }
  std::printf("\n");
}

// The whole text's width on one line by each side's advances.
void CompareWidths(Tovi::Media::FontInterface& font, const FreeTypeAdvances& peer) {
  static bool printed = false;
  if (printed) {
    return;
  }
  printed = true;
  float peerWidth = 0.0f;
  for (const char c : BenchText()) {
    peerWidth += peer.AdvanceOf(static_cast<unsigned char>(c));
  }
  const float moduleWidth =
      font.MeasureWidth(Utf8String(BenchText().c_str()), 2147483647, Tovi::Media::TextFormat(), nullptr);
  std::printf("one-line width: font module %.0f px, FreeType %.1f px (%.2f%%)\n",
              static_cast<double>(moduleWidth), static_cast<double>(peerWidth),
              static_cast<double>((moduleWidth / peerWidth - 1.0f) * 100.0f));
}

void BM_TextLayout_FormattedText2(benchmark::State& state) {
  ModuleFontHost host;
  const FreeTypeAdvances peer;
  if (!host.Ready() || !peer.Ready()) {
    state.SkipWithError("the font was not written, did not load or FreeType could not open it");
    return;
  }
  const Utf8String text(BenchText().c_str());
  const Tovi::Media::TextFormat format(Tovi::Media::FontFamily(0, kPixelSize), 0, 144, 1.0f, 0);
  {
    Tovi::Media::FormattedText2 check(text, format, kColumnWidth, 100000.0f, nullptr, true);
    CompareBreaks(check.GetLines(), peer.Wrap(BenchText(), kColumnWidth));
    CompareWidths(*format.GetFontFamily().GetHostFont(), peer);
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    Tovi::Media::FormattedText2 laidOut(text, format, kColumnWidth, 100000.0f, nullptr, true);
    lines = laidOut.GetLines().size();
    benchmark::DoNotOptimize(laidOut.GetHeight());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_TextLayout_FreeTypeDirect(benchmark::State& state) {
  const FreeTypeAdvances peer;
  if (!peer.Ready()) {
    state.SkipWithError("FreeType could not open the font");
    return;
  }
  const std::string& text = BenchText();
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<PlainLine> wrapped = peer.Wrap(text, kColumnWidth);
    lines = wrapped.size();
    benchmark::DoNotOptimize(wrapped.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

// TEXT_LAYOUT_ITERATIONS=N runs each side exactly N times (for instruction
// counts under callgrind: a run of N less a run of 1).
int main(int argc, char** argv) {
  const char* fixed = std::getenv("TEXT_LAYOUT_ITERATIONS");
  for (auto [name, function] : {std::pair{"BM_TextLayout_FormattedText2", &BM_TextLayout_FormattedText2},
                                std::pair{"BM_TextLayout_FreeTypeDirect", &BM_TextLayout_FreeTypeDirect}}) {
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
  benchmark::Shutdown();
  return 0;
}
