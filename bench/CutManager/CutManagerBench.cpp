// The cut manager actor's cost against the engine's player alone, side by
// side in one run:
//   - a frame of a cut whose block keeps 1,000 clips running, played through
//     the cut manager actor and its play control (the player's update, the
//     actor's tick, the camera task, the end-of-frame flush), against the
//     same cut played by the player directly; both with the engine's default
//     listeners (goal: at most 1.1x);
//   - load to first block of a 1 MB cut: the actor's request, the read of
//     the file, the cut's node, its build and the frames until the block
//     counter rises, against a plain read of the same file (goal: within 2x).
// Figures in Application/Scene/Cut/Control/NOTES.md.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Actor = Application::Scene::Actor;
using CutDataFiles::Bytes;

constexpr std::int64_t kFrame = 10000;
constexpr int kClips = 1000;
// 1 MB of data: the chunk format's 16-bit sizes in 16-byte units keep a
// cut below 1 MiB.
constexpr std::size_t kBigCut = 1000000;
constexpr std::int32_t kLongBlock = 0x7FFFFFFF;
constexpr int kFirstBlockFrameLimit = 100;

struct BENCH_CLIP_DATA {
  std::uint8_t bytes[16];
};

// A clip that runs for as long as the benchmark does.
class LongClip : public Sch::BaseClipImpl<BENCH_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  std::int32_t GetEndFrame() const override { return kLongBlock; }
};

// A short loading block, then a block of `clips` clips that never ends.
Bytes ClipCut(int clips, std::size_t padding = 0) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"LongClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  CutDataFiles::Block loading;
  loading.name = "loading";
  loading.length = static_cast<std::uint32_t>(kFrame);
  CutDataFiles::Block scene;
  scene.name = "scene";
  scene.length = kLongBlock;
  scene.flags = 1;
  for (int i = 0; i < clips; ++i) scene.clips.push_back(CutDataFiles::Clip{});
  writer.blocks = {loading, scene};
  CutDataFiles::BlockInstance first;
  CutDataFiles::Connection next;
  next.target = 1;
  first.connections = {next};
  CutDataFiles::BlockInstance second;
  second.block = 1;
  writer.instances = {first, second};
  if (padding > 0) writer.dataResources = {Bytes(padding, 0x5A)};
  return writer.Build();
}

// The whole file in one read; empty when it cannot be read.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamsize size = in.tellg();
  Bytes bytes(static_cast<std::size_t>(size > 0 ? size : 0));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  return in ? bytes : Bytes{};
}

// A player with the engine's default listeners and the benchmark's clip.
class PlayerSetUp {
 public:
  PlayerSetUp() {
    player.Initialize(nullptr, 0);
    frameRate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&frameRate);
    player.GetClipFactory()->Regist("LongClip", &Sch::CreateClip<LongClip>);
    listeners.Create();
    auto* holder = new YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder();
    listeners.FillHolder(*holder);
    auto* holders = new Sch::ClipListenerHolderContainer();
    holders->SetDefault(holder);
    player.SetClipListenerHolderContainer(holders);
  }
  ~PlayerSetUp() { player.Finalize(); }
  PlayerSetUp(const PlayerSetUp&) = delete;
  PlayerSetUp& operator=(const PlayerSetUp&) = delete;

  Player::CutScenePlayer player;
  Sch::FixedFrameRate frameRate;
  YORB::Ulka::Engine::Cut::Listeners::ListenerInstances listeners;
};

// Files from memory (the frame benchmark) or from a folder on disk (the
// load benchmark); the read completes on Complete().
class Files : public Actor::CutFileSource {
 public:
  class Read : public Actor::CutFileRead {
   public:
    explicit Read(Files& files) : files_(files) {}
    ~Read() override {
      if (files_.pending == this) files_.pending = nullptr;
    }
    void Cancel() override { receiver = nullptr; }
    Files& files_;
    Actor::CutFileReceiver* receiver = nullptr;
    Bytes bytes;
  };

  std::unique_ptr<Actor::CutFileRead> Read(const char* path, Actor::CutFileReceiver& receiver) override {
    auto read = std::make_unique<class Read>(*this);
    read->receiver = &receiver;
    if (!folder.empty()) {
      read->bytes = ReadFile(folder + path);
      if (read->bytes.empty()) return nullptr;
    } else {
      read->bytes = memory;
    }
    pending = read.get();
    return read;
  }
  void Complete() {
    class Read* read = pending;
    pending = nullptr;
    if (read != nullptr && read->receiver != nullptr)
      read->receiver->OnCutFileRead(read, read->bytes.data(), read->bytes.size());
  }

  std::string folder;
  Bytes memory;
  class Read* pending = nullptr;
};

void Step(PlayerSetUp& setUp, Actor::CutManagerActor* actor) {
  std::int64_t elapsed = kFrame;
  setUp.player.Update(YORB::Ulka::Engine::Common::FrameTicks(elapsed));
  if (actor != nullptr) {
    actor->Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
    actor->ApplyCameraRequests();
    actor->FlushDeferredLoaders();
  }
}

void EnginePlayerFrame(benchmark::State& state) {
  PlayerSetUp setUp;
  const Bytes bytes = ClipCut(kClips);
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* raw = nullptr;
  factory.Create(&raw, Sch::kTypeCutScene, "bench", bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                 nullptr);
  YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node(
      dynamic_cast<Sch::CutDataResourceNode*>(raw));
  Player::CutSceneObject* cut = setUp.player.CreateCutSceneObject(node.Get(), 0);
  if (cut == nullptr) {
    state.SkipWithError("the cut was not built");
    return;
  }
  cut->Play();
  Step(setUp, nullptr);
  Step(setUp, nullptr);
  for (auto _ : state) Step(setUp, nullptr);
  state.counters["running"] = static_cast<double>(cut->GetScheduler()->GetRunningCount());
}

void CutManagerActorFrame(benchmark::State& state) {
  PlayerSetUp setUp;
  Files files;
  files.memory = ClipCut(kClips);
  Actor::CutManagerServices services;
  services.files = &files;
  services.player = &setUp.player;
  Actor::CutManagerActor actor(services);
  if (!actor.RequestCut(Actor::CutRequest::ForName("bench"))) {
    state.SkipWithError("the request was refused");
    return;
  }
  files.Complete();
  Step(setUp, &actor);
  Step(setUp, &actor);
  if (!actor.IsCutActive() || actor.GetBuiltInControl()->GetHandle() == nullptr) {
    state.SkipWithError("the cut does not play");
    return;
  }
  for (auto _ : state) Step(setUp, &actor);
  state.counters["running"] =
      static_cast<double>(actor.GetBuiltInControl()->GetHandle()->GetScheduler()->GetRunningCount());
}

// The 1 MB cut, written once into a folder of its own.
const std::string& BigCutFolder() {
  static const std::string folder = [] {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("corvane-cut-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "client/cut/big");
    const Bytes bytes = ClipCut(1, kBigCut);
    std::ofstream out(root / "client/cut/big/big.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return root.string();
  }();
  return folder;
}

void PlainReadOfTheCut(benchmark::State& state) {
  const std::string path = BigCutFolder() + "/client/cut/big/big.bin";
  std::size_t size = 0;
  for (auto _ : state) {
    const Bytes bytes = ReadFile(path);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void LoadToFirstBlock(benchmark::State& state) {
  PlayerSetUp setUp;
  Files files;
  files.folder = BigCutFolder();
  Actor::CutManagerServices services;
  services.files = &files;
  services.player = &setUp.player;
  Actor::CutManagerActor actor(services);
  int frames = 0;
  for (auto _ : state) {
    actor.SetBlockCount(0);
    actor.RequestCut(Actor::CutRequest::ForName("big"));
    files.Complete();
    frames = 0;
    while (actor.GetBlockCount() == 0 && frames < kFirstBlockFrameLimit) {
      Step(setUp, &actor);
      ++frames;
    }
    state.PauseTiming();
    actor.SkipCut(0);
    for (int i = 0; i < 3 && actor.IsCutActive(); ++i) Step(setUp, &actor);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}

BENCHMARK(EnginePlayerFrame);
BENCHMARK(CutManagerActorFrame);
BENCHMARK(PlainReadOfTheCut);
BENCHMARK(LoadToFirstBlock);

}  // namespace

BENCHMARK_MAIN();
