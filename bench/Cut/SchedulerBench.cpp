// The cut scheduler's cost per frame: one cut whose block keeps 1,000 clips
// running (each idled once a frame through its virtual OnIdle), played
// through the player, against a plain loop that makes the same number of
// virtual calls.
//
// History (one core of a shared 8-core AMD EPYC, g++ RelWithDebInfo, old and
// new binaries run in turn, medians of 3 repetitions over 5 rounds, two
// such runs; the machine was loaded, the ratios held steady):
//   before:  frame 8.3-8.7 us, plain loop 0.35-0.37 us: 23-24x.
//            Per running clip each frame: nine virtual calls (OnIdle, then
//            local time, end, start, state, hold mode and finish request
//            for the end check, then type and finish request again for the
//            action-clip pass) and an out-of-line read of the ticks per frame
//            inside every OnIdle.
//   after:   frame 3.9-4.1 us, plain loop 0.36-0.37 us: 10-11x.
//            The base's bookkeeping getters are final, so the end check
//            reads fields and makes one virtual call (GetEndFrame, which
//            kinds override) only for a running clip in hold mode 0; the
//            ticks per frame is read inline; the action-clip pass runs only
//            when a finish request was made after the idle pass looked at
//            the running clips (clips count their requests on their
//            scheduler); one clip parameter serves the whole idle pass.
//   left:    about 3.5 ns a clip, nearly all in OnIdle and the idle pass:
//            the two virtual calls every running clip needs each frame (its
//            OnIdle, and its end, which only the kind knows) and the walk
//            over 96-byte clips (three virtual tables and the list links the
//            clip layout keeps), about 110 KB with their records, which does
//            not stay in the first-level cache as the plain loop's 32 KB does.
//            The idle step is still worked out in every OnIdle from the
//            process-wide ticks per frame and the timer's rate, as documented,
//            since either may change between two clips.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Cut/CutScenePlayer/CutSceneObject.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;

constexpr int kClips = 1000;
constexpr std::int64_t kFrame = 10010;
// Frames before the timeline is sought back to 0 (well inside 32-bit block time).
constexpr std::int64_t kRewindEvery = 100000;

struct BENCH_CLIP_DATA {
  std::uint8_t bytes[16];
};

// A clip that runs for as long as the benchmark does.
class LongClip : public Sch::BaseClipImpl<BENCH_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  std::int32_t GetEndFrame() const override { return 0x7FFFFFFF; }
};

void SchedulerFrame(benchmark::State& state) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"LongClip", 0}};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 0x7FFFFFFF;
  block.flags = 1;
  for (int i = 0; i < kClips; ++i) {
    CutDataFiles::Clip clip;
    clip.start = 0;
    block.clips.push_back(clip);
  }
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  const CutDataFiles::Bytes bytes = writer.Build();

  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* raw = nullptr;
  factory.Create(&raw, Sch::kTypeCutScene, "bench", bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                 nullptr);
  YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node(
      dynamic_cast<Sch::CutDataResourceNode*>(raw));
  auto player = std::make_unique<Player::CutScenePlayer>();
  player->Initialize(nullptr, 0);
  player->GetClipFactory()->Regist("LongClip", &Sch::CreateClip<LongClip>);
  Player::CutSceneObject* cut = player->CreateCutSceneObject(node.Get(), 0);
  if (cut == nullptr) {
    state.SkipWithError("the cut was not built");
    return;
  }
  cut->Play();
  std::int64_t elapsed = kFrame;
  player->Update(&elapsed);
  std::int64_t frames = 0;
  for (auto _ : state) {
    player->Update(&elapsed);
    if (++frames == kRewindEvery) {
      state.PauseTiming();
      cut->GetScheduler()->Seek(0);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["running"] = static_cast<double>(cut->GetScheduler()->GetRunningCount());
  player->Finalize();
}
BENCHMARK(SchedulerFrame);

// The floor: the same number of virtual calls through a plain array.
class ICall {
 public:
  virtual ~ICall() = default;
  virtual void Idle(std::int32_t step) = 0;
};
class Call : public ICall {
 public:
  void Idle(std::int32_t step) override { time_ += step; }
  std::int64_t time_ = 0;
};

void PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<ICall>> calls;
  for (int i = 0; i < kClips; ++i) calls.push_back(std::make_unique<Call>());
  for (auto _ : state) {
    for (auto& call : calls) call->Idle(static_cast<std::int32_t>(kFrame));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlainVirtualLoop);

}  // namespace

BENCHMARK_MAIN();
