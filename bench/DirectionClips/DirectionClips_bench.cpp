// The scheduler's frame cost for 1,000 running clips of the application's
// direction library (captions that run to their end frame) against 1,000
// engine library clips of similar work (number-value clips that run to
// theirs), each cut advanced one frame at a time in the same player. Goal:
// the direction clips at or below 1.2 times the engine clips.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/DirectionClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Files = CutDataFiles;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr int kClips = 1000;
constexpr std::int32_t kFrameTicks = 10000;
constexpr std::int32_t kCutFrames = 100000;
// Frames a cut runs before the benchmark starts it again.
constexpr std::int64_t kFramesPerCut = kCutFrames - 10;

Files::Bytes ManyClipCut(const std::string& clipClass, const Files::Bytes& record) {
  Files::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{clipClass, 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "hero", 0, 0, 0, 0, {}}};
  Files::Block block;
  block.name = "long";
  block.length = kCutFrames * kFrameTicks;
  block.flags = 1;
  for (int i = 0; i < kClips; ++i) {
    Files::Clip clip;
    clip.record = record;
    block.clips.push_back(clip);
  }
  writer.blocks = {block};
  writer.instances = {Files::BlockInstance{}};
  return writer.Build();
}

class CutRunner {
 public:
  CutRunner(CutPlayer::CutScenePlayer& player, Files::Bytes bytes)
      : player_(player), bytes_(std::move(bytes)) {
    Sch::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    factory.Create(&node, Sch::kTypeCutScene, "cut", bytes_.data(), static_cast<std::uint32_t>(bytes_.size()),
                   nullptr);
    node_ = Held<Sch::CutDataResourceNode>(dynamic_cast<Sch::CutDataResourceNode*>(node));
  }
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
  CutPlayer::CutScenePlayer& player_;
  Files::Bytes bytes_;
  Held<Sch::CutDataResourceNode> node_;
  CutPlayer::CutSceneObject* cut_ = nullptr;
};

class Player {
 public:
  Player() {
    player_.Initialize(nullptr, 0);
    rate_.SetFrameRate(30.0f);
    player_.SetFrameRateSource(&rate_);
    YORB::Ulka::Engine::Cut::Plugins::RegisterLibraryClips(*player_.GetClipFactory());
    auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
    player_.GetClipFactory()->Regist("TalmereCaptionClip",
                                     catalog.ToCutCreator(catalog.FindClipCreator("TalmereCaptionClip")));
  }
  ~Player() { player_.Finalize(); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  CutPlayer::CutScenePlayer& Get() { return player_; }

 private:
  Sch::FixedFrameRate rate_;
  CutPlayer::CutScenePlayer player_;
};

void Run(benchmark::State& state, const std::string& clipClass, const Files::Bytes& record) {
  Player player;
  CutRunner cut(player.Get(), ManyClipCut(clipClass, record));
  if (!cut.Restart()) {
    state.SkipWithError("the cut was refused");
    return;
  }
  std::int64_t frames = 0;
  for (auto _ : state) {
    if (++frames == kFramesPerCut) {
      state.PauseTiming();
      cut.Restart();
      frames = 0;
      state.ResumeTiming();
    }
    cut.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kClips);
}

void BM_DirectionCaptions1000(benchmark::State& state) {
  Files::CaptionClipSpec spec;
  spec.end = kCutFrames * kFrameTicks;
  Run(state, "TalmereCaptionClip", Files::CaptionRecord(spec));
}
BENCHMARK(BM_DirectionCaptions1000);

void BM_EngineNumberValues1000(benchmark::State& state) {
  Run(state, "GetNumberClip", Files::LibraryClips::NumberValueRecord(1, 2, kCutFrames * kFrameTicks, false));
}
BENCHMARK(BM_EngineNumberValues1000);

}  // namespace

BENCHMARK_MAIN();
