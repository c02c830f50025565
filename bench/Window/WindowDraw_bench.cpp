// Window drawing, two pairs side by side in one run:
//
// - Replaying a 1,000-record draw-parameter buffer (colour pushes, plain and
//   font-coloured rectangles, stretched images, lines, a transform push per
//   group of 20) into the process-wide 2D batcher, against a plain loop that
//   makes the same batcher calls with the same arguments, computed before
//   the loop. Both run on the stand-in device; each iteration is one frame.
//   Goal: replay at most 1.2x the plain loop.
// - The layout pass over 500 windows that nothing changed since the last
//   frame, against a bare walk of the same window tree. Goal: at most 1.5x.
//
// The measured numbers and their history are in
// Application/Scene/Actor/Window/NOTES.md.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowContext.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"
#include "Application/Scene/Actor/Window/WindowDrawPass.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/DrawParamRecords.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Application/Scene/Command/Window/WindowDrawTarget.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "bench/Misc/RatioSummary.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderScene.h"

namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace PB = Component::Draw::PrimitiveBatcher;
namespace Cmd = Application::Scene::Command::Window;
namespace DP = Cmd::DrawParam;
namespace W = Application::Scene::Actor::Window;
using Application::Scene::Actor::TalmereActorContainer;
using Cmd::SColor;
using Component::Draw::Rect;

constexpr int kGroups = 50;
constexpr int kRecordsPerGroup = 20;
constexpr int kRecords = kGroups * kRecordsPerGroup;
constexpr std::int32_t kImageId = 4711;

struct RenderInterface {
  RenderInterface() {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = "WindowDrawBench";
    Platform::RegisterClassExA(&windowClass);
    window = Platform::CreateWindowExA(0, "WindowDrawBench", "bench", Platform::WS_POPUP, 0, 0, 1280, 720,
                                       nullptr, nullptr, nullptr, nullptr);
    RI::InitializeRenderInterface(nullptr);
    display = RI::CreateDisplayForWindow(window, 3, 0, 0, 0, false, 1, false);
    page = RI::BaseTexture::Create(256, 256, 1, 0, 4, 2);
    PB::Initialize();
    PB::CreatePrograms();
  }
  ~RenderInterface() {
    PB::DestroyPrograms();
    PB::Shutdown();
    delete page;
    RI::FinalizeRenderInterface();
  }
  RenderInterface(const RenderInterface&) = delete;
  RenderInterface& operator=(const RenderInterface&) = delete;

  Platform::HWND window = nullptr;
  RI::Display* display = nullptr;
  RI::BaseTexture* page = nullptr;
};

RenderInterface& Device() {
  static RenderInterface ri;
  return ri;
}

void ClearDeviceRecords() {
  Platform::D3D9::AsRecording(RI::GRC::GetDevice())->ClearRecords();  // the stand-in keeps every draw
}

// One image id, the benchmark's texture page.
class PageTextures final : public Cmd::WindowTextures {
 public:
  explicit PageTextures(const Cmd::TextureObject* page) : page_(page) {}
  const Cmd::TextureObject* FindByImageId(std::int32_t imageId) override {
    return imageId == kImageId ? page_ : nullptr;
  }
  void HoldImage(std::int32_t) override {}
  void ReleaseImage(std::int32_t) override {}
  Cmd::CachedImage AcquireCachedImage(std::int32_t) override { return {}; }
  void ReturnImage(const Cmd::CachedImage&) override {}
  bool LoadNamed(const Yorb::Misc::Utf8String&) override { return false; }
  const Cmd::TextureObject* FindNamed(const Yorb::Misc::Utf8String&) override { return nullptr; }
  void ReleaseNamed(const Yorb::Misc::Utf8String&) override {}

 private:
  const Cmd::TextureObject* page_;
};

// ---- The 1,000-record buffer and the same calls made plainly ----

// What one group of 20 records draws: a panel tinted by a pushed colour,
// six rectangles (the last two taking their alpha from the font colour),
// four images, four lines and two rectangles under a pushed translation.
struct Group {
  SColor tint;
  Rect rects[6];
  SColor rectColours[6];
  Rect imageDest[4];
  Rect imageSource[4];
  float lines[4][4];
  SColor lineColour;
  Cmd::Matrix4 shift;
  Rect shifted[2];
  SColor shiftedColour;
};

constexpr SColor kFontText{0.1f, 0.2f, 0.3f, 0.75f};  // the font colour stack's text colour

std::vector<Group> MakeGroups() {
  std::vector<Group> groups(kGroups);
  for (int g = 0; g < kGroups; ++g) {
    Group& group = groups[static_cast<std::size_t>(g)];
    const float x = static_cast<float>((g % 10) * 120), y = static_cast<float>((g / 10) * 130);
    const float shade = 0.5f + 0.01f * static_cast<float>(g);
    group.tint = SColor{shade, 1.0f, 1.0f - 0.5f * shade, 0.9f};
    for (int i = 0; i < 6; ++i) {
      const float fi = static_cast<float>(i);
      group.rects[i] = Rect{x + 4.0f, y + 4.0f + 12.0f * fi, 100.0f - fi, 10.0f};
      group.rectColours[i] = SColor{0.2f * fi, 0.5f, 0.9f - 0.1f * fi, i < 4 ? 1.0f : DP::kFromFontColour};
    }
    for (int i = 0; i < 4; ++i) {
      const float fi = static_cast<float>(i);
      group.imageDest[i] = Rect{x + 4.0f + 25.0f * fi, y + 80.0f, 24.0f, 24.0f};
      group.imageSource[i] = Rect{32.0f * fi, 0.0f, 32.0f, 32.0f};
    }
    for (int i = 0; i < 4; ++i) {
      const float fi = static_cast<float>(i);
      group.lines[i][0] = x;
      group.lines[i][1] = y + 2.0f * fi;
      group.lines[i][2] = x + 110.0f;
      group.lines[i][3] = y + 2.0f * fi + 1.0f;
    }
    group.lineColour = SColor{1.0f, 0.8f, 0.2f, 1.0f};
    group.shift = Cmd::Matrix4::Translation(x + 60.0f, y + 106.0f, 0.0f);
    group.shifted[0] = Rect{0.0f, 0.0f, 20.0f, 8.0f};
    group.shifted[1] = Rect{24.0f, 0.0f, 20.0f, 8.0f};
    group.shiftedColour = SColor{0.0f, 0.6f, 0.0f, 1.0f};
  }
  return groups;
}

std::vector<std::uint8_t> RecordBuffer(const std::vector<Group>& groups) {
  DP::DrawParamWriter w;
  for (const Group& g : groups) {
    w.PushColor(g.tint);
    for (int i = 0; i < 6; ++i)
      w.DrawRectangle(g.rects[i].x, g.rects[i].y, g.rects[i].width, g.rects[i].height, g.rectColours[i]);
    for (int i = 0; i < 4; ++i) w.DrawImage(kImageId, DP::kImageStretch, g.imageDest[i], g.imageSource[i]);
    for (int i = 0; i < 4; ++i)
      w.DrawLine(g.lines[i][0], g.lines[i][1], g.lines[i][2], g.lines[i][3], g.lineColour);
    w.PushTransform(g.shift);
    for (const Rect& r : g.shifted) w.DrawRectangle(r.x, r.y, r.width, r.height, g.shiftedColour);
    w.PopTransform();
    w.PopColor();
  }
  return w.Bytes();
}

// The calls of one group with their final arguments, as a plain loop would
// make them.
struct PlainGroup {
  Rect rects[6];
  Component::Draw::Colour rectColours[6];
  Rect imageDest[4];
  Rect imageSource[4];
  Component::Draw::Colour imageColour;
  float lineEnds[4][2][6];
  YORB::Ulka::Engine::Math::Matrix shift;
  Rect shifted[2];
  Component::Draw::Colour shiftedColour;
};

std::vector<PlainGroup> PlainCalls(const std::vector<Group>& groups) {
  std::vector<PlainGroup> plain(groups.size());
  for (std::size_t n = 0; n < groups.size(); ++n) {
    const Group& g = groups[n];
    PlainGroup& p = plain[n];
    for (int i = 0; i < 6; ++i) {
      SColor c = g.rectColours[i];
      if (c.a == DP::kFromFontColour) c.a = kFontText.a;
      p.rects[i] = g.rects[i];
      p.rectColours[i] = Cmd::Modulate(c, g.tint);
    }
    for (int i = 0; i < 4; ++i) {
      p.imageDest[i] = g.imageDest[i];
      p.imageSource[i] = g.imageSource[i];
    }
    p.imageColour = Cmd::Modulate(Cmd::kWhite, g.tint);
    const SColor line = Cmd::Modulate(g.lineColour, g.tint);
    for (int i = 0; i < 4; ++i) {
      for (int end = 0; end < 2; ++end) {
        float* v = p.lineEnds[i][end];
        v[0] = g.lines[i][2 * end];
        v[1] = g.lines[i][2 * end + 1];
        v[2] = line.r;
        v[3] = line.g;
        v[4] = line.b;
        v[5] = line.a;
      }
    }
    p.shift.Load(g.shift.m.data());  // shift x identity
    for (int i = 0; i < 2; ++i) p.shifted[i] = g.shifted[i];
    p.shiftedColour = Cmd::Modulate(g.shiftedColour, g.tint);
  }
  return plain;
}

struct ReplayFixture {
  ReplayFixture() : textures(Device().page), groups(MakeGroups()), buffer(RecordBuffer(groups)) {
    plain = PlainCalls(groups);
    identity.SetIdentity();
    stacks.fontColours.Push(Cmd::FontColor{kFontText, {}});
  }
  // One frame of the window's buffer, as the draw pass replays it.
  void ReplayFrame() {
    target.SetTransform(stacks.matrices.Top());
    DP::DrawParamContext context;
    context.replayStart = &replayStart;
    context.stacks = &stacks;
    context.target = &target;
    context.textures = &textures;
    context.now = 1000;
    DP::Replay(buffer, context);
    PB::Flush();
  }
  void PlainFrame() {
    PB::SetState(identity);
    const RI::BaseTexture* page = Device().page;
    for (const PlainGroup& p : plain) {
      for (int i = 0; i < 6; ++i) PB::DrawRect(p.rects[i], Rect{0, 0, 0, 0}, p.rectColours[i], nullptr);
      for (int i = 0; i < 4; ++i) PB::DrawRect(p.imageDest[i], p.imageSource[i], p.imageColour, page);
      for (int i = 0; i < 4; ++i) PB::DrawLine(p.lineEnds[i][0], p.lineEnds[i][1]);
      PB::SetState(p.shift);
      for (int i = 0; i < 2; ++i) PB::DrawRect(p.shifted[i], Rect{0, 0, 0, 0}, p.shiftedColour, nullptr);
      PB::SetState(identity);
    }
    PB::Flush();
  }

  Cmd::BatcherDrawTarget target;
  PageTextures textures;
  std::vector<Group> groups;
  std::vector<std::uint8_t> buffer;
  std::vector<PlainGroup> plain;
  Cmd::WindowStacks stacks;
  std::int32_t replayStart = 0;
  YORB::Ulka::Engine::Math::Matrix identity;
};

ReplayFixture& Replay() {
  static ReplayFixture fixture;
  return fixture;
}

// Both sides must reach the device with the same draws and vertices.
bool SameDraws(std::string& why) {
  auto draws = [](auto frame) {
    ClearDeviceRecords();
    frame();
    std::vector<std::size_t> sizes;
    for (const Platform::D3D9::DrawRecord& d : Platform::D3D9::AsRecording(RI::GRC::GetDevice())->GetDraws())
      sizes.push_back(d.vertexData.size() + d.primitiveCount);
    ClearDeviceRecords();
    return sizes;
  };
  ReplayFixture& f = Replay();
  const std::vector<std::size_t> replayed = draws([&] { f.ReplayFrame(); });
  const std::vector<std::size_t> plain = draws([&] { f.PlainFrame(); });
  if (replayed == plain && !replayed.empty()) return true;
  char text[128];
  std::snprintf(text, sizeof text, "replay made %zu draws, the plain loop %zu", replayed.size(),
                plain.size());
  why = text;
  return false;
}

void BM_ReplayBuffer1000(benchmark::State& state) {
  Device();
  std::string why;
  if (!SameDraws(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  ReplayFixture& f = Replay();
  for (auto _ : state) {
    f.ReplayFrame();
    ClearDeviceRecords();
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}

void BM_PlainBatcherCalls1000(benchmark::State& state) {
  Device();
  ReplayFixture& f = Replay();
  for (auto _ : state) {
    f.PlainFrame();
    ClearDeviceRecords();
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}

// ---- The layout pass over 500 unchanged windows ----

constexpr std::uint32_t kDesktopActor = 0xC1000001;
constexpr int kPanels = 20;
constexpr int kItemsPerPanel = 24;
constexpr int kWindows = kPanels + kPanels * kItemsPerPanel;  // below the desktop's own window

// Layout draws nothing.
class NullTarget final : public Cmd::WindowDrawTarget {
 public:
  void SetTransform(const Cmd::Matrix4&) override {}
  void Flush() override {}
  void DrawRect(const Rect&, const Rect&, const SColor&, const Cmd::TextureObject*) override {}
  void DrawTiledRect(const Rect&, const Rect&, const SColor&, const Cmd::TextureObject*) override {}
  void DrawRectOffset(const Rect&, const Rect&, const SColor&, const Cmd::TextureObject*, float*) override {}
  void DrawTiledRectOffset(const Rect&, const Rect&, const SColor&, const Cmd::TextureObject*,
                           float*) override {}
  void DrawTexture(const Rect&, const SColor&, const Cmd::TextureObject*) override {}
  void DrawMaskedRect(const Rect&, const Rect&, const SColor&, const Cmd::TextureObject*,
                      const Cmd::TextureObject*, const Rect&) override {}
  void DrawGradient(const Rect&, const SColor*, std::int32_t) override {}
  void DrawLine(const Cmd::LinePoint&, const Cmd::LinePoint&) override {}
  void SetLinearFilter(bool) override {}
  void SetEdgeColour(const SColor&) override {}
  void SetScissor(bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void Set3DMode(bool) override {}
  void SetAnchor(const float*) override {}
  void SetDepthTest(bool) override {}
  void SetAdditiveBlend(bool) override {}
};

// A desktop window of 1280 x 720 with 20 clipped panels of 24 items each,
// every window with a background, made by window commands as the main side
// sends them.
struct LayoutFixture {
  LayoutFixture() {
    W::WindowServices services;
    services.target = &target;
    services.clock = [] { return std::uint64_t{1000}; };
    system = std::make_unique<W::WindowSystem>(services);
    container = std::make_unique<TalmereActorContainer>();
    W::RegisterWindowActorCreator(container->GetFactory(), *system);
    const std::int32_t kind = W::WindowActor::kKind;
    container->OnScenePacket(TalmereActorContainer::kPacketCreate, kDesktopActor, &kind, sizeof kind);
    std::uint32_t key = 1;
    Make(key, 0, Rect{0, 0, 1280, 720}, 0, 0, false);
    for (int p = 0; p < kPanels; ++p) {
      const std::uint32_t panel = ++key;
      Make(panel, 1, Rect{0, 0, 300, 160}, static_cast<float>((p % 4) * 310),
           static_cast<float>((p / 4) * 140), true);
      for (int i = 0; i < kItemsPerPanel; ++i)
        Make(++key, panel, Rect{0, 0, 70, 20}, static_cast<float>((i % 4) * 74),
             static_cast<float>((i / 4) * 24 + 8), false);
    }
    root = system->GetDesktop()->Find(1);
    Layout();  // the first frame computes everything; later ones find nothing changed
  }

  void Send(std::int32_t command, const std::vector<float>& values) {
    container->OnScenePacket(static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase),
                             kDesktopActor, values.data(),
                             static_cast<std::uint16_t>(values.size() * sizeof(float)));
  }
  void SendWords(std::int32_t command, std::initializer_list<std::uint32_t> words) {
    const std::vector<std::uint32_t> payload(words);
    container->OnScenePacket(static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase),
                             kDesktopActor, payload.data(),
                             static_cast<std::uint16_t>(payload.size() * sizeof(std::uint32_t)));
  }
  void Make(std::uint32_t key, std::uint32_t parent, const Rect& r, float x, float y, bool clipped) {
    SendWords(Cmd::kCreateContext, {parent == 0 ? kDesktopActor : 0, key});
    SendWords(Cmd::kSelectContext, {key});
    Send(Cmd::kSetRectangle, {r.x, r.y, r.width, r.height});
    Send(Cmd::kSetBackground, {1.0f, 0.2f, 0.3f, 0.4f});
    Send(Cmd::kSetOffset, {x, y, 0.0f});
    if (clipped) Send(Cmd::kSetClip, {0, 0, r.width, r.height});
    if (parent != 0) SendWords(Cmd::kAttach, {parent, key});
  }
  void Layout() {
    W::LayoutContext(*system->GetDesktop(), *root, W::LayoutParameter{1000, false, false, false});
  }

  NullTarget target;
  std::unique_ptr<W::WindowSystem> system;
  std::unique_ptr<TalmereActorContainer> container;
  W::WindowContext* root = nullptr;
};

LayoutFixture& Layout() {
  static LayoutFixture fixture;
  return fixture;
}

std::size_t CountWindows(const W::WindowContext& context) {
  std::size_t n = 1;
  for (const auto& [z, child] : context.GetChildren()) n += CountWindows(*child);
  return n;
}

void BM_LayoutUnchanged500(benchmark::State& state) {
  LayoutFixture& f = Layout();
  if (CountWindows(*f.root) != kWindows + 1) {
    state.SkipWithError("the window tree was not built");
    return;
  }
  for (auto _ : state) f.Layout();
  state.counters["windows/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWindows, benchmark::Counter::kIsRate);
}

// The peer: visiting every window of the same tree in the same order.
void Walk(const W::WindowContext& context, std::uint64_t& sum) {
  sum += context.GetFlags();
  for (const auto& [z, child] : context.GetChildren()) Walk(*child, sum);
}

void BM_BareTreeWalk500(benchmark::State& state) {
  LayoutFixture& f = Layout();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    Walk(*f.root, sum);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["windows/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWindows, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReplayBuffer1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBatcherCalls1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutUnchanged500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTreeWalk500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Window drawing against its peers");
  summary.PrintRatio("replay of 1,000 records / plain batcher calls (goal 1.2)", "BM_ReplayBuffer1000",
                     "BM_PlainBatcherCalls1000");
  summary.PrintRatio("layout of 500 unchanged windows / bare walk (goal 1.5)", "BM_LayoutUnchanged500",
                     "BM_BareTreeWalk500");
  benchmark::Shutdown();
  return 0;
}
