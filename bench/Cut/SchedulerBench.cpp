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
//   2026-12-14, the reference: the plain loop's only kind sat in this file's
//            anonymous namespace, so g++ turned its "virtual" calls into
//            inlined adds (objdump: one addq per element, no call): the 10-11x
//            compared the scheduler with a loop that made no call at all. The
//            kind now lives in PlainCalls.cpp, out of the compiler's sight as
//            the clip kinds are, so the loop makes the virtual call it names:
//            about 1.8-2.5 ns a call here against 0.37 ns for the adds.
//            Measured (old and new binaries in turn, 5 rounds of medians of
//            3, CPU time, one core; the machine had a load of 20-26 on 8
//            cores, so only the lows are steady): frame 3.96-7.5 us, plain
//            virtual loop 1.8-2.5 us: 2.2x to 3.4x over three such runs.
//            With 100 and 3,000 clips the cost per clip is the same (4.0-4.8
//            ns), so the clips' size and the cache do not set it.
//            Profile (perf, task-clock): ClipBase::OnIdle 68%, the idle pass
//            27%, GetEndFrame 1%; OnIdle's samples sit on its entry and on
//            the float step (ticks per frame x rate, truncated), the pass's
//            on the end check after the call. Both virtual calls and the
//            per-clip step are the documented behaviour. Laying the idle
//            pass and the step out without branches (select for the rate,
//            one branch for both finish tests) made no difference that the
//            load let us see, and was left out.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/Cut/PlainCalls.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;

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
  const auto clips = static_cast<int>(state.range(0));
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"LongClip", 0}};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 0x7FFFFFFF;
  block.flags = 1;
  for (int i = 0; i < clips; ++i) {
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
  player->Update(YORB::Ulka::Engine::Common::FrameTicks(elapsed));
  std::int64_t frames = 0;
  for (auto _ : state) {
    player->Update(YORB::Ulka::Engine::Common::FrameTicks(elapsed));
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
// 1,000 clips is the measured case; the others show whether the cost per
// clip grows once the clips no longer fit the caches (it does not).
BENCHMARK(SchedulerFrame)->Arg(1000)->Arg(100)->Arg(3000);

// The floor: the same number of virtual calls through a plain array.
void PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<CutBench::ICall>> calls;
  for (std::int64_t i = 0; i < state.range(0); ++i) calls.push_back(CutBench::MakeCall());
  for (auto _ : state) {
    for (auto& call : calls) call->Idle(static_cast<std::int32_t>(kFrame));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlainVirtualLoop)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
