// Lay-out of the benchmark result screen's texts, one frame at a time, as the
// result screen draws them every frame: the machine-description lines at
// their measured widths (system-info font, 15 px), the score line (25 px),
// the load-time line (20 px) and the web address (15 px), the score and
// load-time lines built from the English string table's texts each frame.
// The fonts are bitmap fonts over DejaVu Sans written at 24 px with the font
// file writer in the set-up; their quads go to a sink that keeps them in a
// reused list (the program's sink queues them for the 2D batcher). The peer
// lays out the same lines with a plain table of the same glyph metrics, built
// with std::string, into the same kind of list: the floor of the work. Ends
// with the ratio; run with --benchmark_repetitions=N (medians are used).
//
// First measurement (one core of a shared machine, medians of 5): 234 quads a
// frame, bitmap fonts 18.6 us CPU against 1.8 us for the plain table (10.4).
// perf: about a quarter of the time is the font data's lock, taken per glyph
// (pthread_mutex_trylock and unlock), then the glyph look-ups (GetGlyph,
// FindGlyph), the advance and Draw itself.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Font/GlyphSink.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Font/FontWriter.h"

namespace {

using Component::Font::GlyphQuad;
using Yorb::Misc::Utf8String;

constexpr const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::int32_t kDesignSize = 24;
constexpr std::uint32_t kFontFileId = 0x000C0002;
// The result screen's font sizes.
constexpr std::int32_t kScoreSize = 20;
constexpr std::int32_t kResultScoreSize = 25;
constexpr std::int32_t kSmallSize = 15;  // web address and system information
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kScoreColour[4] = {1.0f, 0.8f, 0.2f, 1.0f};
// The English string table's texts and the screen's figures.
constexpr const char kTextScore[] = "SCORE: ";
constexpr const char kTextLoadTime[] = "LOAD TIME: ";
constexpr const char kTextMilliseconds[] = " ms";
constexpr const char kWebAddress[] = "www.corvane-benchmark.example";
constexpr std::int32_t kScore = 8123;
constexpr std::int32_t kLoadTime = 10234;
const std::vector<std::string> kSystemInfo = {
    "Debian GNU/Linux 12 (bookworm) 64-bit (6.1.0-18-amd64)",
    "Intel(R) Xeon(R) Platinum 8272CL CPU @ 2.60GHz (8 CPUs), ~2.6GHz",
    "Corvane Recording Device (Direct3D 9 stand-in)",
    "Mesa Intel(R) UHD Graphics 630 (CFL GT2)",
};
constexpr float kDisplayWidth = 1280.0f;
constexpr float kDisplayHeight = 720.0f;

// Keeps the frame's quads in a list that is reused from frame to frame.
class QuadList : public Component::Font::GlyphSink {
 public:
  void DrawGlyph(const GlyphQuad& quad) override { quads.push_back(quad); }
  void DrawIcon(const Component::Draw::Rect&, const Component::Draw::TextureObject*) override {}
  std::vector<GlyphQuad> quads;
};

// Textures are never drawn: each stands for the index of its image.
class StandInTextures : public Component::Font::FontTextureMaker {
 public:
  Component::Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t) override {
    return reinterpret_cast<Component::Draw::TextureObject*>(&slots_[made_++ % kSlots]);
  }
  void DestroyTexture(Component::Draw::TextureObject*) override {}

 private:
  static constexpr int kSlots = 64;
  char slots_[kSlots] = {};
  int made_ = 0;
};

// Answers the font's one file request from memory.
class MemoryFontSource : public Component::Font::FontSource {
 public:
  explicit MemoryFontSource(const std::vector<std::uint8_t>& file) : file_(file) {}
  bool RequestFile(std::uint32_t, Component::Font::FontData* listener) override {
    listener_ = listener;
    return true;
  }
  void ReleaseFile(std::uint32_t, Component::Font::FontData*) override {}
  void Answer() {
    if (listener_ != nullptr)
      listener_->OnReadDone(true, file_.data(), static_cast<std::uint32_t>(file_.size()));
    listener_ = nullptr;
  }

 private:
  const std::vector<std::uint8_t>& file_;
  Component::Font::FontData* listener_ = nullptr;
};

const FontTool::BuiltFont& WrittenFont() {
  static const FontTool::BuiltFont built = [] {
    FontTool::FontBuildOptions options;
    options.fontPath = kDejaVuSans;
    options.designSize = kDesignSize;
    options.codes = FontTool::DefaultCharacterSet();
    FontTool::BuiltFont font;
    std::string error;
    if (!FontTool::BuildFontFile(options, &font, &error)) font.file.clear();
    return font;
  }();
  return built;
}

// The font data loaded from the written file and the screen's three fonts.
class ResultScreenFonts {
 public:
  ResultScreenFonts() {
    const FontTool::BuiltFont& built = WrittenFont();
    if (built.file.empty()) return;
    data_ = new Component::Font::FontData(kFontFileId, false, &textures_);
    MemoryFontSource source(built.file);
    data_->Update(&source);
    source.Answer();
    data_->Prepare(true);
    if (data_->GetState() != Component::Font::FontData::kReady) return;
    score = Make(kScoreSize);
    resultScore = Make(kResultScoreSize);
    small = Make(kSmallSize);
    // The screen measures the description lines once, before it shows.
    for (const std::string& line : kSystemInfo) {
      systemInfo.push_back(Utf8String(line.c_str()));
      widths.push_back(small->MeasureString(systemInfo.back(), 0, 1.0f, 1.0f));
    }
  }
  ~ResultScreenFonts() {
    score.reset();
    resultScore.reset();
    small.reset();
    if (data_ != nullptr) {
      data_->RemoveReference();
      delete data_;
    }
  }
  bool Ready() const { return small != nullptr; }

  std::unique_ptr<Component::Font::BitmapFont> score;
  std::unique_ptr<Component::Font::BitmapFont> resultScore;
  std::unique_ptr<Component::Font::BitmapFont> small;
  std::vector<Utf8String> systemInfo;
  std::vector<std::int32_t> widths;
  QuadList sink;

 private:
  std::unique_ptr<Component::Font::BitmapFont> Make(std::int32_t size) {
    data_->AddReference();
    auto font = std::make_unique<Component::Font::BitmapFont>(data_, size);
    font->SetGlyphSink(&sink);
    return font;
  }

  StandInTextures textures_;
  Component::Font::FontData* data_ = nullptr;
};

void BM_ResultScreen_FontLayout(benchmark::State& state) {
  ResultScreenFonts fonts;
  if (!fonts.Ready()) {
    state.SkipWithError("the font was not written or did not load");
    return;
  }
  const Utf8String webAddress(kWebAddress);
  for (auto _ : state) {
    fonts.sink.quads.clear();
    for (std::size_t i = 0; i < fonts.systemInfo.size(); ++i) {
      const float x = kDisplayWidth - 20.0f - static_cast<float>(fonts.widths[i]);
      const float y = 388.0f + 23.0f * static_cast<float>(i);
      fonts.small->Draw(x, y, fonts.systemInfo[i], kWhite, 0, 1.0f, 1.0f, 0);
    }
    const float x = kDisplayWidth - 420.0f;
    const float y = kDisplayHeight - 125.0f;
    Utf8String score(kTextScore);
    score += Utf8String::Format("%d", kScore);
    fonts.resultScore->Draw(x, y, score, kScoreColour, 0, 1.0f, 1.0f, 0);
    Utf8String load(kTextLoadTime);
    load += Utf8String::Format("%d", kLoadTime);
    load += Utf8String(kTextMilliseconds);
    fonts.score->Draw(x, y + 30.0f, load, kWhite, 0, 1.0f, 1.0f, 0);
    fonts.small->Draw(x, y + 85.0f, webAddress, kWhite, 0, 1.0f, 1.0f, 0);
    benchmark::DoNotOptimize(fonts.sink.quads.data());
  }
  state.counters["quads"] = static_cast<double>(fonts.sink.quads.size());
}

// The same glyph metrics in a flat table by character (the texts are ASCII).
class PlainLayout {
 public:
  PlainLayout() {
    for (const FontTool::WrittenGlyph& glyph : WrittenFont().glyphs) {
      if (glyph.code < table_.size()) {
        table_[glyph.code] = glyph;
        present_[glyph.code] = true;
      }
    }
  }
  void Draw(float x, float y, const std::string& text, const float* colour, std::int32_t size,
            std::vector<GlyphQuad>& out) const {
    const float scale = static_cast<float>(size) / static_cast<float>(kDesignSize);
    float pen = x;
    for (unsigned char c : text) {
      if (!present_[c]) continue;
      const FontTool::WrittenGlyph& glyph = table_[c];
      GlyphQuad quad;
      quad.dest = {pen + static_cast<float>(glyph.x) * scale, y + static_cast<float>(glyph.y) * scale,
                   static_cast<float>(glyph.width) * scale, static_cast<float>(glyph.height) * scale};
      quad.source = {static_cast<float>(glyph.texelX), static_cast<float>(glyph.texelY),
                     static_cast<float>(glyph.width), static_cast<float>(glyph.height)};
      quad.colour = {colour[0], colour[1], colour[2], colour[3]};
      quad.channelMask = {glyph.channel == 2 ? 1.0f : 0.0f, glyph.channel == 1 ? 1.0f : 0.0f,
                          glyph.channel == 0 ? 1.0f : 0.0f, glyph.channel == 3 ? 1.0f : 0.0f};
      // A space moves the pen only, as in the fonts.
      if (glyph.width > 0 && c != ' ') out.push_back(quad);
      pen += static_cast<float>(glyph.advance) * scale;
    }
  }

 private:
  std::array<FontTool::WrittenGlyph, 128> table_{};
  std::array<bool, 128> present_{};
};

void BM_ResultScreen_PlainLayout(benchmark::State& state) {
  if (WrittenFont().file.empty()) {
    state.SkipWithError("the font was not written");
    return;
  }
  const PlainLayout layout;
  std::vector<std::int32_t> widths;
  for (const std::string& line : kSystemInfo) {
    std::vector<GlyphQuad> measured;
    layout.Draw(0.0f, 0.0f, line, kWhite, kSmallSize, measured);
    widths.push_back(measured.empty() ? 0 : static_cast<std::int32_t>(measured.back().dest.x));
  }
  std::vector<GlyphQuad> quads;
  for (auto _ : state) {
    quads.clear();
    for (std::size_t i = 0; i < kSystemInfo.size(); ++i) {
      const float x = kDisplayWidth - 20.0f - static_cast<float>(widths[i]);
      const float y = 388.0f + 23.0f * static_cast<float>(i);
      layout.Draw(x, y, kSystemInfo[i], kWhite, kSmallSize, quads);
    }
    const float x = kDisplayWidth - 420.0f;
    const float y = kDisplayHeight - 125.0f;
    const std::string score = kTextScore + std::to_string(kScore);
    layout.Draw(x, y, score, kScoreColour, kResultScoreSize, quads);
    const std::string load = kTextLoadTime + std::to_string(kLoadTime) + kTextMilliseconds;
    layout.Draw(x, y + 30.0f, load, kWhite, kScoreSize, quads);
    layout.Draw(x, y + 85.0f, kWebAddress, kWhite, kSmallSize, quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}

BENCHMARK(BM_ResultScreen_FontLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResultScreen_PlainLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Result screen texts, one frame");
  summary.PrintRatio("bitmap fonts / plain glyph table", "BM_ResultScreen_FontLayout",
                     "BM_ResultScreen_PlainLayout");
  benchmark::Shutdown();
  return 0;
}
