// A weather layout's time line of 60 environment clips advanced one frame at
// a time through the cut player (each clip samples its "Alpha" group's three
// channels), side by side with the same sampling done directly on the
// animation runtime in a plain loop. Goal: the clips at or below 1.2 times
// the plain loop.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/LayoutClipRecords.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Files = CutDataFiles;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr int kClips = 60;
constexpr std::int32_t kFrameTicks = 10000;
constexpr std::int32_t kDayFrames = 2400;
// Frames a cut runs before the benchmark starts it again (its clips end at the day's end).
constexpr std::int64_t kFramesPerCut = kDayFrames - 10;
constexpr const char* kClass = "LayTalmereExAlphaClip";

Files::Bytes AlphaCurves() {
  return Files::CurveData({{"Alpha",
                            {Files::LinearCurve("tx", {{0, 0}, {600, 1}, {1800, 0.25f}, {kDayFrames, 0}}),
                             Files::LinearCurve("ty", {{0, 1}, {kDayFrames, 0}}),
                             Files::LinearCurve("tz", {{0, 0.5f}, {1200, 2}, {kDayFrames, 0.5f}})}}});
}

Files::Bytes DayCut() {
  Files::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{kClass, 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "sky", 0, 0, 0, 0, {}}};
  writer.dataResources = {AlphaCurves()};
  Files::EnvironmentClipSpec spec;
  spec.resource = static_cast<std::int32_t>(writer.DataResourceIndex(0));
  spec.end = kDayFrames * kFrameTicks;
  spec.name = "alpha";
  Files::Block block;
  block.name = "day";
  block.length = kDayFrames * kFrameTicks;
  block.flags = 1;
  for (int i = 0; i < kClips; ++i) {
    Files::Clip clip;
    clip.record = Files::EnvironmentRecord(Files::EnvironmentRecordKind::kExAlpha, spec);
    block.clips.push_back(clip);
  }
  writer.blocks = {block};
  writer.instances = {Files::BlockInstance{}};
  return writer.Build();
}

class DayPlayer {
 public:
  DayPlayer() : bytes_(DayCut()) {
    player_.Initialize(nullptr, 0);
    rate_.SetFrameRate(30.0f);
    player_.SetFrameRateSource(&rate_);
    auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
    player_.GetClipFactory()->Regist(kClass, catalog.ToCutCreator(catalog.FindClipCreator(kClass)));
    Sch::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    factory.Create(&node, Sch::kTypeCutScene, "day", bytes_.data(), static_cast<std::uint32_t>(bytes_.size()),
                   nullptr);
    node_ = Held<Sch::CutDataResourceNode>(dynamic_cast<Sch::CutDataResourceNode*>(node));
  }
  ~DayPlayer() { player_.Finalize(); }
  DayPlayer(const DayPlayer&) = delete;
  DayPlayer& operator=(const DayPlayer&) = delete;

  bool Restart() {
    if (cut_ != nullptr) player_.ReleaseCutSceneObject(cut_);
    cut_ = node_ ? player_.CreateCutSceneObject(node_.Get(), 1) : nullptr;
    if (cut_ == nullptr) return false;
    cut_->Play();
    Frame();  // the clips enter
    return true;
  }
  void Frame() {
    std::int64_t ticks = kFrameTicks;
    player_.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }

 private:
  Files::Bytes bytes_;
  Sch::FixedFrameRate rate_;
  CutPlayer::CutScenePlayer player_;
  Held<Sch::CutDataResourceNode> node_;
  CutPlayer::CutSceneObject* cut_ = nullptr;
};

void BM_LayoutTimeLine60Clips(benchmark::State& state) {
  DayPlayer day;
  if (!day.Restart()) {
    state.SkipWithError("the cut was refused");
    return;
  }
  std::int64_t frames = 0;
  for (auto _ : state) {
    if (++frames == kFramesPerCut) {
      state.PauseTiming();
      day.Restart();
      frames = 0;
      state.ResumeTiming();
    }
    day.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kClips);
}
BENCHMARK(BM_LayoutTimeLine60Clips);

void BM_PlainSampling60(benchmark::State& state) {
  const Files::Bytes curves = AlphaCurves();
  std::vector<std::unique_ptr<Plugins::CurveSource>> sources;
  for (int i = 0; i < kClips; ++i) {
    sources.push_back(std::make_unique<Plugins::CurveSource>());
    sources.back()->OpenBlock(nullptr, curves.data(), 0, curves.size(),
                              YORB::Ulka::Engine::Dw::Animation::kTypeCutCurve, "frc");
  }
  std::int64_t frame = 0;
  float sum = 0.0f;
  for (auto _ : state) {
    frame = frame + 1 == kFramesPerCut ? 0 : frame + 1;
    const float t = static_cast<float>(frame);
    for (const auto& source : sources) {
      const Plugins::CurveList* alpha = source->FindTrack("Alpha");
      float x = 0.0f, y = 0.0f, z = 0.0f;
      Plugins::CurveSource::Sample(alpha, "tx", t, &x);
      Plugins::CurveSource::Sample(alpha, "ty", t, &y);
      Plugins::CurveSource::Sample(alpha, "tz", t, &z);
      sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kClips);
}
BENCHMARK(BM_PlainSampling60);

}  // namespace

BENCHMARK_MAIN();
