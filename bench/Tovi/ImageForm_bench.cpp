// A form of 200 small display elements drawn every frame: 67 images whose
// texture changes each frame (a hold of the new id, a release of the old
// one, then the image drawn), 67 icon controls whose icon list is written
// each frame (handed to the host) and 66 progress bars whose value moves
// each frame (the indicator laid out again along a 200-pixel track). Side by
// side with the plainest peer: a loop that makes the same host calls from
// plain numbers. Both draw on the same counting host and must make the same
// calls; the program aborts with a message otherwise. Run with
// --benchmark_repetitions=N (medians are used). For instruction counts run
// under callgrind with --toggle-collect='*FormFrame*' and a filter to one
// benchmark.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "Component/source/Tovi/Controls/IconControl.h"
#include "Component/source/Tovi/Controls/Image.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Controls/ProgressBarTrack.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FramePassHooks.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/Media/TalmereImageSource.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "bench/Misc/RatioSummary.h"

namespace {

constexpr int kImages = 67;
constexpr int kIcons = 67;
constexpr int kBars = 66;
constexpr float kTrackLength = 200.0f;
constexpr int kFrameKinds = 8;

// The host: counts what it is asked, by kind, and keeps a sum of the values
// so nothing is thrown away.
class CountingContext final : public Tovi::DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override { ++visibility; }
  void SetTransform(const Tovi::Media::Matrix&) override {}
  void SetOffset(const Tovi::Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const Tovi::RectTemplate<float>&) override {}
  void SetBounds(const Tovi::RectTemplate<float>& bounds) override {
    ++bounds_;
    sum += static_cast<long>(bounds.width);
  }
  void SetDrawOrder(float) override {}
  void AcquireTexture(std::int32_t id) override {
    ++acquired;
    sum += id;
  }
  void ReleaseTexture(std::int32_t id) override {
    ++released;
    sum -= id;
  }
  void DrawImage(const Tovi::Media::ImageSource&, const Tovi::RectTemplate<float>& destination,
                 const Tovi::RectTemplate<float>&, bool) override {
    ++images;
    sum += static_cast<long>(destination.width);
  }
  void SetIconData(std::span<const std::int32_t> icons) override {
    ++iconLists;
    for (const std::int32_t icon : icons) {
      sum += icon;
    }
  }

  long visibility = 0;
  long bounds_ = 0;
  long acquired = 0;
  long released = 0;
  long images = 0;
  long iconLists = 0;
  long sum = 0;
};

class CountingHost final : public Tovi::ToviInterface {
 public:
  explicit CountingHost(CountingContext& context) : context_(context) {}
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override { return &context_; }
  void ReleaseDrawingContext(Tovi::DrawingContext*) override {}
  void AttachDrawingContext(Tovi::DrawingContext*, Tovi::DrawingContext*) override {}
  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return nullptr; }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                           Tovi::DependencyObject&) override {
    return {};
  }
  void CancelReference(Tovi::DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(Tovi::DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }

 private:
  CountingContext& context_;
};

// What changes from frame to frame: a texture id, an icon list (as the
// markup text the control reads, and as numbers) and a bar value.
std::int32_t TextureOf(int element, int frame) {
  return (frame % 2 == 0 ? 100 : 5000) + element;
}
struct IconFrame {
  std::array<std::int32_t, 3> numbers;
  Yorb::Misc::Utf8String text;
};
std::vector<IconFrame> MakeIconFrames() {
  std::vector<IconFrame> frames;
  for (int frame = 0; frame < kFrameKinds; ++frame) {
    IconFrame item{{frame, frame + 1, 7}, {}};
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d,%d", frame, frame + 1, 7);
    item.text = Yorb::Misc::Utf8String(text);
    frames.push_back(item);
  }
  return frames;
}
const std::vector<IconFrame>& IconFrames() {
  static const std::vector<IconFrame> frames = MakeIconFrames();
  return frames;
}
float BarValueOf(int element, int frame) {
  return static_cast<float>((element * 7 + frame * 13) % 100 + 1);
}

// The desktop the form hangs below: the root of the frame's layout.
class FormDesktop final : public Tovi::FrameworkElement {
 public:
  bool IsSearchRoot() const override { return true; }
};

// Hangs `element` below the desktop at a fixed size in its top left corner.
void Place(Tovi::FrameworkElement& desktop, Tovi::FrameworkElement& element, float width, float height) {
  element.SetWidth(width);
  element.SetHeight(height);
  element.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  element.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  desktop.AddLogicalChild(element);
  desktop.AddVisualChild(element);
  element.InvalidateMeasure();
}

// The form made of toolkit elements below a desktop, laid out and drawn by
// the frame pass.
struct ToviForm {
  explicit ToviForm(CountingContext& context) : host(context) {
    Tovi::ThreadContext& thread = Tovi::InstallThreadContext();
    thread.GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
    Tovi::InputElement::SetThreadDesktop(&desktop);
    for (int i = 0; i < kImages; ++i) {
      images.push_back(std::make_unique<Tovi::Controls::Image>());
      images.back()->OnInitialized();
      Place(desktop, *images.back(), 32.0f, 32.0f);
    }
    for (int i = 0; i < kIcons; ++i) {
      icons.push_back(std::make_unique<Tovi::Controls::IconControl>());
      Place(desktop, *icons.back(), 32.0f, 32.0f);
    }
    for (int i = 0; i < kBars; ++i) {
      bars.push_back(std::make_unique<Tovi::Controls::ProgressBar>());
      Tovi::Controls::ProgressBar& bar = *bars.back();
      bar.SetSkinSize(Tovi::Size{});
      Place(desktop, bar, kTrackLength, 8.0f);
    }
    Tovi::UpdateFrame();
    Tovi::RenderQueuedVisuals();
    for (const auto& bar : bars) {
      Tovi::Controls::ProgressBarTrack& track = *bar->GetDefaultTrack();
      track.SetSkinSize(Tovi::Size{});
      track.GetIndicator().SetSkinSize(Tovi::Size{});
    }
    Tovi::UpdateFrame();
    Tovi::RenderQueuedVisuals();
  }
  ~ToviForm() {
    images.clear();
    icons.clear();
    bars.clear();
    Tovi::InputElement::SetThreadDesktop(nullptr);
    Tovi::ThreadContext& thread = Tovi::InstallThreadContext();
    thread.ClearLayoutQueues();
    thread.GetChildSizeQueue().clear();
    thread.GetDeferredQueue().clear();
    thread.GetRenderQueue().clear();
    thread.GetFramePassHooks() = Tovi::FramePassHooks{};
  }

  CountingHost host;
  FormDesktop desktop;
  std::vector<std::unique_ptr<Tovi::Controls::Image>> images;
  std::vector<std::unique_ptr<Tovi::Controls::IconControl>> icons;
  std::vector<std::unique_ptr<Tovi::Controls::ProgressBar>> bars;
};

[[gnu::noinline]] void ToviFormFrame(ToviForm& form, int frame) {
  for (int i = 0; i < kImages; ++i) {
    form.images[static_cast<std::size_t>(i)]->SetTextureId(TextureOf(i, frame));
  }
  const IconFrame& icons = IconFrames()[static_cast<std::size_t>(frame % kFrameKinds)];
  for (const auto& icon : form.icons) {
    icon->SetIconDatas(icons.text);
  }
  for (int i = 0; i < kBars; ++i) {
    form.bars[static_cast<std::size_t>(i)]->SetValue(BarValueOf(i, frame));
  }
  Tovi::UpdateFrame();
  Tovi::RenderQueuedVisuals();
}

// The peer: the same host calls from plain numbers.
struct PlainForm {
  std::array<std::int32_t, kImages> textures{};
  std::array<float, kBars> widths{};
  Tovi::Media::TalmereImageSource source;
};

[[gnu::noinline]] void PlainFormFrame(PlainForm& form, CountingContext& context, int frame) {
  for (int i = 0; i < kImages; ++i) {
    const std::int32_t texture = TextureOf(i, frame);
    std::int32_t& held = form.textures[static_cast<std::size_t>(i)];
    if (texture != held) {
      context.AcquireTexture(texture);
      if (held != 0) {
        context.ReleaseTexture(held);
      }
      held = texture;
    }
    context.DrawImage(form.source, Tovi::RectTemplate<float>{0.0f, 0.0f, 32.0f, 32.0f},
                      Tovi::RectTemplate<float>{0.0f, 0.0f, 32.0f, 32.0f}, false);
  }
  const IconFrame& icons = IconFrames()[static_cast<std::size_t>(frame % kFrameKinds)];
  for (int i = 0; i < kIcons; ++i) {
    context.SetIconData(icons.numbers);
  }
  for (int i = 0; i < kBars; ++i) {
    const float width = BarValueOf(i, frame) / 100.0f * kTrackLength;
    float& shown = form.widths[static_cast<std::size_t>(i)];
    if (width != shown) {
      shown = width;
      context.SetBounds(Tovi::RectTemplate<float>{0.0f, 0.0f, width, 8.0f});
    }
  }
}

void BM_Tovi_ImageForm(benchmark::State& state) {
  CountingContext context;
  ToviForm form(context);
  int frame = 0;
  for (auto _ : state) {
    ToviFormFrame(form, ++frame);
  }
  benchmark::DoNotOptimize(context.sum);
}
BENCHMARK(BM_Tovi_ImageForm)->Unit(benchmark::kMicrosecond);

void BM_Plain_ImageFormCalls(benchmark::State& state) {
  CountingContext context;
  PlainForm form;
  int frame = 0;
  for (auto _ : state) {
    PlainFormFrame(form, context, ++frame);
  }
  benchmark::DoNotOptimize(context.sum);
}
BENCHMARK(BM_Plain_ImageFormCalls)->Unit(benchmark::kMicrosecond);

// Both sides ask the host the same over a few frames (set-up calls aside).
void CheckSameCalls() {
  CountingContext tovi;
  CountingContext plain;
  ToviForm form(tovi);
  PlainForm plainForm;
  // The first frame sets up what later frames change.
  ToviFormFrame(form, 0);
  PlainFormFrame(plainForm, plain, 0);
  tovi = CountingContext();
  plain = CountingContext();
  for (int frame = 1; frame <= 4; ++frame) {
    ToviFormFrame(form, frame);
    PlainFormFrame(plainForm, plain, frame);
  }
  if (tovi.acquired != plain.acquired || tovi.released != plain.released || tovi.images != plain.images ||
      tovi.iconLists != plain.iconLists || tovi.bounds_ != plain.bounds_) {
    std::fprintf(stderr,
                 "form calls differ: holds %ld/%ld, releases %ld/%ld, images %ld/%ld, icon lists %ld/%ld, "
                 "bounds %ld/%ld\n",
                 tovi.acquired, plain.acquired, tovi.released, plain.released, tovi.images, plain.images,
                 tovi.iconLists, plain.iconLists, tovi.bounds_, plain.bounds_);
    std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  CheckSameCalls();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("A form of 200 images, icon controls and progress bars, one frame (goal: 1.5)");
  summary.PrintRatio("toolkit elements / plain host calls", "BM_Tovi_ImageForm", "BM_Plain_ImageFormCalls");
  benchmark::Shutdown();
  return 0;
}
