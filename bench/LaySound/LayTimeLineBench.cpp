// 200 layout time lines of five clips each (place, show/hide, collision,
// sound and animation clips on the members of each time line's unit),
// looping, advanced one frame at a time: stepped through the layout's
// scheduler manipulators, against the same schedules played by the cut
// player alone (the same cut objects, bound the same way, restarted by hand
// at their end). Goal: the manipulators within 1.2 times the direct play.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Lay/CutScheduler/LayCutCharacterListener.h"
#include "src/Lay/CutScheduler/LayScheduler.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/LayoutUnitInfo.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/LayoutObjectClipRecords.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
namespace LayListener = YORB::Ulka::Engine::Lay::Default::External::Cut::Listener;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LK = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
namespace LApi = YORB::Ulka::Engine::Lay::Parvel::API;
namespace Files = CutDataFiles;

constexpr int kTimeLines = 200;
constexpr std::int32_t kFrameTicks = 10000;
constexpr float kFrameRate = 30.0f;
constexpr std::int32_t kBlockFrames = 60;
constexpr std::uint32_t kFirstMember = 1;
constexpr std::uint32_t kSecondMember = 2;

Files::Bytes MemberRecord(std::uint32_t id) {
  Files::Bytes record(8, 0);
  Files::PutU32(record, 4, id);
  return record;
}

// Five clips over two members: placed at frame 5, shown at 10, collision at
// 15, a sound from 20 to 40, an animation from 25 to 50.
Files::Bytes Schedule() {
  Files::CutFileWriter writer;
  writer.actorKinds = {{"LayUnitMemberActor", 0}};
  writer.clipClasses = {{"LaySetPosClip", 0},
                        {"ShowHideClip", 0},
                        {"LayCollisionOnOffClip", 0},
                        {"LaySEClip", 0},
                        {"LayAnimationClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "first", 0, 0, 0, 0, MemberRecord(kFirstMember)},
                   {0, 0, "second", 0, 0, 0, 0, MemberRecord(kSecondMember)}};
  Files::Chara::SetPosClipSpec place;
  place.position = {1.0f, 2.0f, 3.0f};
  place.usePosition = {true, true, true};
  namespace Own = Files::LayoutObjectClips;
  Files::Block block;
  block.name = "loop";
  block.length = kBlockFrames * kFrameTicks;
  block.flags = 1;
  block.clips = {
      {0, 0, 5 * kFrameTicks, -1, 0, 0, -1, Files::Chara::SetPosRecord(place)},
      {1, 1, 10 * kFrameTicks, -1, 0, 0, -1, Files::Chara::ShowHideRecord(1)},
      {2, 1, 15 * kFrameTicks, -1, 0, 0, -1, Own::CollisionOnOffRecord(true)},
      {3, 0, 20 * kFrameTicks, -1, 0, 0, -1, Own::SeRecord(40 * kFrameTicks, 15)},
      {4, 1, 25 * kFrameTicks, -1, 0, 0, -1, Own::AnimationRecord("sway", 50 * kFrameTicks)},
  };
  writer.blocks = {block};
  writer.instances = {Files::BlockInstance{}};
  return writer.Build();
}

// A time line's property (play mode 0: the benchmark plays it).
class TimeLineProperty : public LK::KindInstanceProperty<L::ITimeLineInstanceObjectProperty, 7> {
 public:
  LK::IKindSchedulerManipulator* GetScheduler() const override { return nullptr; }
  void SetScheduler(LK::IKindSchedulerManipulator*) override {}
  void ReleaseScheduler() override {}
  std::uint8_t GetInstanceByte() const override { return 0; }
};

class UnitOwner : public L::LayoutInstanceObject {
 public:
  L::ILayoutUnitInfo* GetUnitInfo() override { return &unit; }
  L::LayoutUnitInfo unit;
};

// One time line's objects: its unit of two members and its owner.
struct TimeLine {
  explicit TimeLine(L::LayoutManager* layout) {
    owner.unit.CreateMemberTable();
    for (auto [id, object] : {std::pair<std::uint32_t, L::LayoutInstanceObject*>{kFirstMember, &first},
                              {kSecondMember, &second}}) {
      object->SetLayoutManager(layout);
      owner.unit.AddInstanceObject(object);
      owner.unit.RegisterMember(id, object);
    }
    property.SetOwner(&owner);
  }
  ~TimeLine() {
    owner.unit.ReleaseAllInstanceObjects();
    owner.unit.DestroyMemberTable();
  }
  L::LayoutInstanceObject first, second;
  UnitOwner owner;
  TimeLineProperty property;
};

// The layout system, a written layout the members live in, the cut player,
// the layout scheduler manager and one cut resource per time line.
class Scene {
 public:
  Scene() {
    (void)system_.IsCreated();
    player_.Initialize(nullptr, 0);
    rate_.SetFrameRate(kFrameRate);
    player_.SetFrameRateSource(&rate_);
    L::LayoutWorldConfig config;
    if (LApi::GetLayoutWorld() != nullptr) LApi::GetLayoutWorld()->Initialize(&config);
    written_ = std::make_unique<LayoutTesting::WrittenLayout>(LayoutFiles::LayoutWriter().Write());
    manager_.RegistDefaultClips();
    manager_.RegistDefaultActors();
    auto* holders = new Sch::ClipListenerHolderContainer();
    auto* holder = new Plugins::ClipListenerHolder();
    holder->character = &character_;
    holders->SetDefault(holder);
    manager_.SetClipListenerHolderContainer(holders);
    manager_.SetPlayer(&player_);
    data_ = Schedule();
    for (int i = 0; i < kTimeLines; ++i) {
      const std::string name = "TimeLine_" + std::to_string(i) + "_Sch";
      nodes_.push_back(
          manager_.CreateCutResource(name.c_str(), data_.data(), static_cast<std::uint32_t>(data_.size())));
      lines_.push_back(std::make_unique<TimeLine>(written_->Manager()));
    }
  }
  ~Scene() {
    for (CutPlayer::CutSceneObject* cut : direct_) player_.ReleaseCutSceneObject(cut);
    manipulators_.clear();
    player_.Finalize();
    for (L::ResourceNode* node : nodes_)
      if (node != nullptr) manager_.UnloadCutResource(node);
    lines_.clear();
    written_.reset();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Every time line through its manipulator, looping from 0.
  bool StartManipulators() {
    for (int i = 0; i < kTimeLines; ++i) {
      std::unique_ptr<LayCut::LaySchedulerManipulator> m(
          dynamic_cast<LayCut::LaySchedulerManipulator*>(manager_.CreateManipulator(nodes_[i])));
      if (m == nullptr) return false;
      m->SetOwner(&lines_[i]->property);
      m->SetLoop(true);
      m->Play(0, -1);
      manipulators_.push_back(std::move(m));
    }
    return true;
  }
  // Every time line as a bare cut object of the same factory, bound the same way.
  bool StartDirect() {
    for (int i = 0; i < kTimeLines; ++i) {
      Sch::SchedulerFactory* factory =
          manager_.CreateSchedulerFactory(dynamic_cast<Sch::CutDataResourceNode*>(nodes_[i]));
      CutPlayer::CutSceneObject* cut =
          factory != nullptr ? player_.CreateCutSceneObjectFromFactory(factory) : nullptr;
      if (cut == nullptr) return false;
      property_ = &lines_[i]->property;
      cut->CallLocked(&Bind, reinterpret_cast<std::intptr_t>(property_));
      cut->Play();
      direct_.push_back(cut);
    }
    return true;
  }

  void StepManipulators() {
    std::int64_t ticks = kFrameTicks;
    player_.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    for (auto& m : manipulators_) m->Update();
  }
  void StepDirect() {
    std::int64_t ticks = kFrameTicks;
    player_.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    constexpr auto kStopped = static_cast<std::int32_t>(Sch::ScheduleState::kStopped);
    for (CutPlayer::CutSceneObject* cut : direct_) {
      if (cut->GetState() != kStopped) continue;
      ++restarts_;
      cut->SetTime(0);
      cut->Play();
    }
  }
  // Restarts by hand of the direct form; the manipulators' own count by their clock.
  std::int64_t Restarts() const { return restarts_; }
  // Time lines playing now (both forms keep all of them playing).
  int CountPlaying() const {
    constexpr auto kPlaying = static_cast<std::int32_t>(Sch::ScheduleState::kPlaying);
    int playing = 0;
    for (const auto& m : manipulators_) playing += m->GetState() == kPlaying ? 1 : 0;
    for (const CutPlayer::CutSceneObject* cut : direct_) playing += cut->GetState() == kPlaying ? 1 : 0;
    return playing;
  }
  std::int64_t Clock() const {
    return !manipulators_.empty() ? manipulators_.front()->GetCurrentTime()
                                  : (!direct_.empty() ? direct_.front()->GetTime() : 0);
  }

 private:
  LayoutTesting::LayoutSystemScope system_;  // first made, last gone

  static void Bind(Sch::Scheduler* scheduler, std::intptr_t property) {
    LayCut::BindLayoutActors(scheduler, reinterpret_cast<L::ITimeLineInstanceObjectProperty*>(property));
  }

  CutPlayer::CutScenePlayer player_;
  Sch::FixedFrameRate rate_;
  std::unique_ptr<LayoutTesting::WrittenLayout> written_;
  LayListener::LayCutCharacterListener character_;
  LayCut::LaySchedulerManager manager_;
  Files::Bytes data_;
  std::vector<L::ResourceNode*> nodes_;
  std::vector<std::unique_ptr<TimeLine>> lines_;
  std::vector<std::unique_ptr<LayCut::LaySchedulerManipulator>> manipulators_;
  std::vector<CutPlayer::CutSceneObject*> direct_;
  std::int64_t restarts_ = 0;
  L::ITimeLineInstanceObjectProperty* property_ = nullptr;
};

void BM_TimeLinesThroughManipulators(benchmark::State& state) {
  Scene scene;
  if (!scene.StartManipulators()) {
    state.SkipWithError("no manipulator");
    return;
  }
  for (auto _ : state) scene.StepManipulators();
  benchmark::DoNotOptimize(scene.Clock());
  state.counters["playing"] = scene.CountPlaying();
  state.counters["restarts"] = static_cast<double>(scene.Restarts());
  state.SetItemsProcessed(state.iterations() * kTimeLines);
}
BENCHMARK(BM_TimeLinesThroughManipulators);

void BM_TimeLinesPlayedDirectly(benchmark::State& state) {
  Scene scene;
  if (!scene.StartDirect()) {
    state.SkipWithError("no cut object");
    return;
  }
  for (auto _ : state) scene.StepDirect();
  benchmark::DoNotOptimize(scene.Clock());
  state.counters["playing"] = scene.CountPlaying();
  state.counters["restarts"] = static_cast<double>(scene.Restarts());
  state.SetItemsProcessed(state.iterations() * kTimeLines);
}
BENCHMARK(BM_TimeLinesPlayedDirectly);

}  // namespace
