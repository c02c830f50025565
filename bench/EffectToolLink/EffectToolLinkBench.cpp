// The effect-tool link's main-road hooks and its local link against plain
// references, side by side in one run:
//   100,000 map focus distance offset queries through the current map actor
//     against the two distances computed inline (goal 1.2x), with the camera
//     and focus known beforehand and read from the scene at each query;
//     the same through the program's scene actor, camera actor and focus
//     character, against inline code reading those actors' positions;
//   effect node creation through the world's factories, which check the
//     link's receiver on every node, against the same factories without the
//     check (goal 1.02x);
//   1,000 images of 64 KiB sent by a tool thread through the local socket,
//     the transport's thread, the pump and the receiver's hooks into its
//     message ring, against memcpy of the same bytes plus a plain send/recv
//     over a socket pair (goal 1.2x of the latter); beside them the same
//     reference with a reading thread handing each image to the copying
//     thread, as the link's transport hands its frames to the scene
//     thread's pump, and that hand-off alone between two threads.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/CameraActor/CameraActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Map/MapFocusDistance.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/Util/LocalToolTransport.h"
#include "src/Util/UlkaVfx/Qarno2Receiver.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/support/TempFolder.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectData/ToolLinkSender.h"

namespace {

namespace M = Application::Scene::Actor::Map;
namespace L = Application::Scene::Actor::Map::Layout;
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace AR = Application::Scene::Vfx::Vek::Resource;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace UF = YORB::Ulka::Engine::UlkaVfx::Vek::Factory;
namespace W = Corvane::Tools::EffectData;
using YORB::Ulka::Engine::Math::VectorA;
using YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver;
using YORB::Ulka::Util::UlkaVfx::Communication::ReceivedMessage;
using namespace Application::Scene::Actor::Map::Test;

constexpr int kQueries = 100000;
constexpr int kImages = 1000;
constexpr std::size_t kImageSize = 64 * 1024;

std::string NoName(std::uint32_t key, void*) {
  return "layout_" + std::to_string(key);
}

// ---- focus distance --------------------------------------------------------

struct FocusScene {
  TestSupport::TempFolder folder{"corvane_focusbench_"};
  FolderFileSource files{folder.Path()};
  FakeGraph graph;
  FakeContent content;
  FakeActor unused;
  Ticks ticks;
  Log log;
  L::LayoutServices services;
  HostDouble host;
  WeatherDouble weather;
  M::MapActorManagers managers;
  std::unique_ptr<L::TalmereLayoutWorld> world;
  std::unique_ptr<M::MapLayoutActor> map;
  std::vector<VectorA> positions;

  FocusScene() {
    services.content = &content;
    services.actor = &unused;
    services.ticks = &ticks;
    services.log = &log;
    services.nameOfKey = &NoName;
    managers.weather = &weather;
    world = std::make_unique<L::TalmereLayoutWorld>(services);
    world->Initialize(files, graph);
    map = std::make_unique<M::MapLayoutActor>(*world, host, managers, &log);
    host.camera = {1, 2, 3};
    host.focus = {-4, 6, 0.5f};
    host.hasCamera = host.hasFocus = true;
    for (int i = 0; i < kQueries; ++i) {
      const float t = static_cast<float>(i);
      positions.emplace_back(std::sin(t) * 40.0f, std::cos(t * 0.7f) * 20.0f, t * 0.01f - 500.0f, 1.0f);
    }
  }
  ~FocusScene() { map.reset(); }
};

void BM_FocusDistanceQueries(benchmark::State& state) {
  FocusScene scene;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const VectorA& p : scene.positions) sum += M::GetMapFocusDistanceOffset(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_FocusDistanceQueries)->Unit(benchmark::kMicrosecond);

// The reference's arithmetic, written out where it is used: the two
// distances from the probe point and their difference.
template <class Camera, class Focus>
inline float InlineFocusOffset(const VectorA& p, const Camera& c, const Focus& f) {
  const float dc =
      std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
  const float df =
      std::sqrt((p.x - f.x) * (p.x - f.x) + (p.y - f.y) * (p.y - f.y) + (p.z - f.z) * (p.z - f.z));
  return std::fabs(dc - df);
}

void BM_FocusDistanceInline(benchmark::State& state) {
  FocusScene scene;
  const L::MapVector c = scene.host.camera, f = scene.host.focus;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const VectorA& p : scene.positions) {
      sum += InlineFocusOffset(p, c, f);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_FocusDistanceInline)->Unit(benchmark::kMicrosecond);

// The same inline distances with the camera and the focus read from the
// scene at each query, as a caller that must see them as they stand has to.
void BM_FocusDistanceInlineReadingTheScene(benchmark::State& state) {
  FocusScene scene;
  const M::IMapActorHost& host = scene.host;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const VectorA& p : scene.positions) {
      L::MapVector c, f;
      if (host.IsFocusCamera() || !host.GetCameraPosition(c) || !host.GetFocusPosition(f)) continue;
      sum += InlineFocusOffset(p, c, f);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_FocusDistanceInlineReadingTheScene)->Unit(benchmark::kMicrosecond);

// The same queries through the program's scene: the map's scene actor in an
// actor container with the program's camera actor and a ready character of
// the program's class (the camera's followed character, or without one the
// scene's focus actor), against inline code that asks those two actors for
// their positions at each query (what any caller that must see them as they
// stand has to do).

struct SceneFocusScene {
  using Factory = Application::Scene::Actor::TalmereActorFactory;
  TestSupport::TempFolder folder{"corvane_scenefocusbench_"};
  FolderFileSource files{folder.Path()};
  FakeGraph graph;
  FakeContent content;
  FakeActor unused;
  Ticks ticks;
  Log log;
  L::LayoutServices services;
  std::unique_ptr<L::TalmereLayoutWorld> world;
  Application::Scene::Actor::TalmereActorContainer container;
  Application::Scene::Actor::TalmereActor* mapActor = nullptr;
  Application::Scene::Actor::TalmereActor* camera = nullptr;
  Application::Scene::Actor::TalmereActor* focus = nullptr;
  std::vector<VectorA> positions;

  explicit SceneFocusScene(bool followed) {
    services.content = &content;
    services.actor = &unused;
    services.ticks = &ticks;
    services.log = &log;
    services.nameOfKey = &NoName;
    world = std::make_unique<L::TalmereLayoutWorld>(services);
    world->Initialize(files, graph);
    Factory& factory = container.GetFactory();
    Application::Scene::Actor::System::RegisterCameraActorCreator(factory, nullptr);
    factory.RegisterCreator(
        Factory::kCharacter,
        [](const char* name, Application::Scene::Actor::TalmereActorContainer& owner, std::uint32_t id,
           Application::Scene::Actor::TalmereWorld* w) -> Application::Scene::Actor::TalmereActor* {
          return new Application::Scene::Actor::Chara::Core::CharaActor(name, &owner, id, w);
        });
    M::Scene::MapSceneServices mapServices;
    mapServices.world = world.get();
    mapServices.log = &log;
    M::Scene::RegisterMapLayoutActorCreator(factory, mapServices);
    mapActor = container.CreateActorWithId(Factory::kMapLayout, 0xC3000010, "map");
    camera = container.CreateActorWithId(Factory::kCamera, 0xC3000011, "camera");
    focus = container.CreateActorWithId(Factory::kCharacter, 0xC3000012, "chara");
    if (camera != nullptr) camera->SetPosition({1, 2, 3, 1});
    if (focus != nullptr) focus->SetPosition({-4, 6, 0.5f, 1});
    if (focus != nullptr) focus->SetPrepared(true);
    if (followed && camera != nullptr) {
      const std::uint32_t id = 0xC3000012;
      camera->OnReceiveEvent(Application::Scene::Actor::System::CameraActor::kEventFollow, &id, sizeof id);
    } else {
      container.OnScenePacket(Application::Scene::Actor::TalmereActorContainer::kPacketFocus, 0xC3000012,
                              nullptr, 0);
    }
    for (int i = 0; i < kQueries; ++i) {
      const float t = static_cast<float>(i);
      positions.emplace_back(std::sin(t) * 40.0f, std::cos(t * 0.7f) * 20.0f, t * 0.01f - 500.0f, 1.0f);
    }
  }
  bool Ready() const {
    return mapActor != nullptr && camera != nullptr &&
           M::GetMapFocusDistanceOffset(VectorA(0, 0, 0, 1)) > 0.0f;
  }
  ~SceneFocusScene() {
    for (auto* actor : {focus, camera, mapActor})
      if (actor != nullptr) actor->Release();
    container.FlushReleasedActors();
  }
};

void BM_FocusDistanceQueriesThroughTheScene(benchmark::State& state) {
  SceneFocusScene scene(state.range(0) != 0);
  if (!scene.Ready()) {
    state.SkipWithError("no scene");
    return;
  }
  for (auto _ : state) {
    float sum = 0.0f;
    for (const VectorA& p : scene.positions) sum += M::GetMapFocusDistanceOffset(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
// Argument 1: the camera follows the character; 0: the scene's focus actor.
BENCHMARK(BM_FocusDistanceQueriesThroughTheScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FocusDistanceInlineReadingTheActors(benchmark::State& state) {
  SceneFocusScene scene(state.range(0) != 0);
  if (!scene.Ready()) {
    state.SkipWithError("no scene");
    return;
  }
  const Application::Scene::Actor::TalmereActor* camera = scene.camera;
  const Application::Scene::Actor::TalmereActor* focus = scene.focus;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const VectorA& p : scene.positions) {
      YORB::Ulka::Engine::Math::Vector c, f;
      camera->GetPosition(c);
      focus->GetPosition(f);
      sum += InlineFocusOffset(p, c, f);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_FocusDistanceInlineReadingTheActors)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- effect node creation ----------------------------------------------------

// The world's factory without the receiver check: every node to the
// factory's reference.
class UncheckedFactory final : public UF::EffectResourceNodeFactory {
 public:
  using UF::EffectResourceNodeFactory::EffectResourceNodeFactory;

 protected:
  void OnNodeCreated(UR::EffectResourceSgnode* node) override {
    if (auto* reference = GetReference()) reference->AddResource(node, reference->GetResourceCount());
  }
};

struct EffectResources {
  std::unique_ptr<Vek::Manager> manager = std::make_unique<Vek::Manager>(nullptr);
  std::unique_ptr<Vek::ExResource::ExResourceManager> resources;
  std::unique_ptr<AR::TalmereBaseReferenceResource> reference;
  std::vector<std::uint8_t> image =
      W::WriteEffectFile({"fx", W::WriteInstanceRecord(W::SampleEffect()), {}, 0});

  EffectResources() {
    Vek::Context* context = manager->CreateDefaultContext();
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    Vek::Effect::Install(*context);
    resources = std::make_unique<Vek::ExResource::ExResourceManager>(*context);
    resources->SetImmediate(true);
    reference = std::make_unique<AR::TalmereBaseReferenceResource>(*resources);
    reference->SetEffectWrapper(&YORB::Ulka::Engine::UlkaVfx::Vek::WrapResourceEffect);
    (void)Qarno2Receiver::GetGlobalInstance();
  }
  ~EffectResources() {
    reference->ClearResources();
    reference.reset();
    resources.reset();
    Qarno2Receiver::DestroyGlobalInstance();
  }
  template <class Factory>
  void Run(benchmark::State& state) {
    Factory factory(reference.get());
    for (auto _ : state) {
      YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
      factory.Create(&node, Application::Scene::ResourceType::kEffect, "fx", image.data(),
                     static_cast<std::uint32_t>(image.size()), nullptr);
      reference->RemoveResource(node);
    }
  }
};

void BM_EffectNodeWithReceiverCheck(benchmark::State& state) {
  EffectResources r;
  r.Run<AR::TalmereEffectResourceNodeFactory>(state);
}
BENCHMARK(BM_EffectNodeWithReceiverCheck);

void BM_EffectNodeWithoutCheck(benchmark::State& state) {
  EffectResources r;
  r.Run<UncheckedFactory>(state);
}
BENCHMARK(BM_EffectNodeWithoutCheck);

// ---- images through the local link -------------------------------------------

std::uint32_t g_messages = 0;
void CountMessage(Qarno2Receiver*, std::uint32_t, ReceivedMessage* message) {
  g_messages += message->written == kImageSize ? 1 : 0;
}

void BM_ImagesThroughLocalLink(benchmark::State& state) {
  TestSupport::TempFolder folder{"corvane_linkbench_"};
  const std::string path = (folder.Path() / "link.sock").string();
  YORB::Ulka::Util::LocalToolTransport link;
  if (!link.Open(path)) {
    state.SkipWithError("no socket");
    return;
  }
  Qarno2Receiver* receiver = Qarno2Receiver::GetGlobalInstance();
  receiver->SetTransport(&link);
  receiver->SetMessageHandler(&CountMessage);
  const std::vector<std::uint8_t> image(kImageSize, 0x5A);
  for (auto _ : state) {
    g_messages = 0;
    std::thread tool([&] {
      W::ToolLinkSender sender;
      if (!sender.Connect(path)) return;
      for (int i = 0; i < kImages; ++i)
        if (!sender.SendMessage(9, image)) return;
    });
    // Frames until every image arrived, bounded in count.
    // The pump runs once a frame in the program; here it waits for records
    // between pumps instead of a frame (as the reference waits in recv).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (long spins = 0;
         g_messages < kImages && spins < 50'000'000 && std::chrono::steady_clock::now() < deadline; ++spins) {
      receiver->ProcessReceivedMessages();
      if (g_messages < kImages) link.WaitForRecords(std::chrono::milliseconds(2));
    }
    tool.join();
    // The link serves one tool at a time: the next iteration's tool is
    // refused until the link's thread has seen this one hang up, so wait for
    // that (bounded, untimed: the reference has no such step) instead of a
    // fixed count of pumps, which ended before it at times.
    state.PauseTiming();
    const auto hangUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int i = 0; i < 1'000'000 && link.IsConnected() && std::chrono::steady_clock::now() < hangUp; ++i) {
      receiver->ProcessReceivedMessages();
      std::this_thread::yield();
    }
    state.ResumeTiming();
    if (g_messages != kImages) {
      state.SkipWithError(("images lost: " + std::to_string(g_messages) + " arrived").c_str());
      break;
    }
  }
  state.counters["blocks"] = static_cast<double>(link.GetBlocksMade());
  receiver->SetTransport(nullptr);
  Qarno2Receiver::DestroyGlobalInstance();
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageSize));
}
BENCHMARK(BM_ImagesThroughLocalLink)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both socket-pair references end alike: the pair closed, the images'
// bytes counted.
void ClosePairCountingImages(benchmark::State& state, const int (&pair)[2]) {
  close(pair[0]);
  close(pair[1]);
  state.SetBytesProcessed(state.iterations() * kImages * static_cast<std::int64_t>(kImageSize));
}

void BM_MemcpyPlusSendRecv(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  const std::vector<std::uint8_t> image(kImageSize, 0x5A);
  std::vector<std::uint8_t> in(kImageSize), copy(kImageSize);
  for (auto _ : state) {
    std::thread tool([&] {
      for (int i = 0; i < kImages; ++i)
        for (std::size_t at = 0; at < kImageSize;) {
          const ssize_t n = send(pair[0], image.data() + at, kImageSize - at, MSG_NOSIGNAL);
          if (n <= 0) return;
          at += static_cast<std::size_t>(n);
        }
    });
    for (int i = 0; i < kImages; ++i) {
      for (std::size_t at = 0; at < kImageSize;) {
        const ssize_t n = recv(pair[1], in.data() + at, kImageSize - at, 0);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      std::memcpy(copy.data(), in.data(), kImageSize);
      benchmark::DoNotOptimize(copy.data());
    }
    tool.join();
  }
  ClosePairCountingImages(state, pair);
}
BENCHMARK(BM_MemcpyPlusSendRecv)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference given the link's shape: a reading thread receives each
// image into one of a few buffers and hands it to the consuming thread
// through a lock and a condition (a wake only when the other side waits),
// which copies it out, as the link's pump does on the scene thread.
void BM_MemcpyPlusSendRecvThroughAThirdThread(benchmark::State& state) {
  constexpr int kSlots = 16;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  // A tool that stops sending cannot hold the reading thread for long.
  timeval timeout{};
  timeout.tv_sec = 5;
  setsockopt(pair[1], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  const std::vector<std::uint8_t> image(kImageSize, 0x5A);
  std::vector<std::uint8_t> slots(kSlots * kImageSize), copy(kImageSize);
  for (auto _ : state) {
    std::mutex mutex;
    std::condition_variable changed;
    int produced = 0;
    int consumed = 0;
    bool readerWaits = false;
    bool consumerWaits = false;
    bool failed = false;
    std::thread tool([&] {
      for (int i = 0; i < kImages; ++i)
        for (std::size_t at = 0; at < kImageSize;) {
          const ssize_t n = send(pair[0], image.data() + at, kImageSize - at, MSG_NOSIGNAL);
          if (n <= 0) return;
          at += static_cast<std::size_t>(n);
        }
    });
    std::thread reader([&] {
      for (int i = 0; i < kImages; ++i) {
        {
          std::unique_lock<std::mutex> lock(mutex);
          readerWaits = true;
          changed.wait(lock, [&] { return produced - consumed < kSlots; });
          readerWaits = false;
        }
        std::uint8_t* to = slots.data() + static_cast<std::size_t>(i % kSlots) * kImageSize;
        for (std::size_t at = 0; at < kImageSize;) {
          const ssize_t n = recv(pair[1], to + at, kImageSize - at, 0);
          if (n <= 0) {
            std::lock_guard<std::mutex> lock(mutex);
            failed = true;
            changed.notify_all();
            return;
          }
          at += static_cast<std::size_t>(n);
        }
        bool wake = false;
        {
          std::lock_guard<std::mutex> lock(mutex);
          ++produced;
          wake = consumerWaits;
        }
        if (wake) changed.notify_all();
      }
    });
    for (int i = 0; i < kImages; ++i) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        consumerWaits = true;
        changed.wait(lock, [&] { return produced > i || failed; });
        consumerWaits = false;
        if (failed) break;
      }
      std::memcpy(copy.data(), slots.data() + static_cast<std::size_t>(i % kSlots) * kImageSize, kImageSize);
      benchmark::DoNotOptimize(copy.data());
      bool wake = false;
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++consumed;
        wake = readerWaits;
      }
      if (wake) changed.notify_all();
    }
    reader.join();
    tool.join();
  }
  ClosePairCountingImages(state, pair);
}
BENCHMARK(BM_MemcpyPlusSendRecvThroughAThirdThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hand-off between the transport's thread and the scene thread on its
// own, as the transport's queue makes it: a thread queues a record under the
// lock and, only when the other side waits, wakes it after letting the lock
// go; the other side takes it and hands a record back the same way. One
// round trip is two hops (on one core two wakes and two task switches).
void BM_HandOffRoundTrip(benchmark::State& state) {
  constexpr int kRoundTrips = 10000;
  struct Side {
    int records = 0;
    bool waits = false;
    std::condition_variable ready;
  };
  std::mutex mutex;
  Side there, back;
  bool stop = false;
  // Queues a record for `to`, waking it only when it waits.
  auto hand = [&](Side& to) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++to.records;
      wake = to.waits;
    }
    if (wake) to.ready.notify_one();
  };
  // Waits for a record of `side` and takes it; false when stopped.
  auto take = [&](Side& side) {
    std::unique_lock<std::mutex> lock(mutex);
    side.waits = true;
    side.ready.wait(lock, [&] { return side.records > 0 || stop; });
    side.waits = false;
    if (side.records == 0) return false;
    --side.records;
    return true;
  };
  std::thread other([&] {
    while (take(there)) hand(back);
  });
  for (auto _ : state) {
    for (int i = 0; i < kRoundTrips; ++i) {
      hand(there);
      if (!take(back)) break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  there.ready.notify_one();
  other.join();
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_HandOffRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
