// The element container's network side against plain peers, side by side:
//   - 100,000 zone packets of mixed opcodes (element opcodes to 500 server
//     actors' elements, script opcodes to the script client) through
//     DispatchNetworkPacket against a plain switch on the opcode with an
//     unordered_map look-up and the same virtual calls (goal: 1.2);
//   - one container update that steps a script client whose step runs two
//     queues of 32 ready commands, against the same two queues in a plain
//     deque loop (goal: 1.5). The client is a stand-in with the documented
//     step (at most 32 commands a queue, oldest first); the measure is what
//     the container adds around it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace E = Application::Main::Element;

constexpr std::uint32_t kActors = 500;
constexpr std::uint32_t kPackets = 100000;
constexpr std::size_t kQueueLimit = 32;
constexpr std::uint32_t kFirstServerId = 0x00010000;

class ServerActorElement : public E::TalmereElement {
 public:
  using TalmereElement::TalmereElement;
  void OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size) override { sum += packet[2] + size; }
  std::uint64_t sum = 0;
};

// A queued script command: applies itself; never waits here.
class Command {
 public:
  virtual ~Command() = default;
  virtual bool Apply() = 0;
};

class CountingCommand final : public Command {
 public:
  bool Apply() override {
    ++applied;
    return false;
  }
  std::uint64_t applied = 0;
};

// Up to 32 commands of a queue, oldest first; a waiting one stays and ends
// its queue's step. Applied commands go to the back again, so that every
// step sees full queues.
void StepQueue(std::deque<Command*>& queue) {
  for (std::size_t i = 0; i < kQueueLimit && !queue.empty(); ++i) {
    Command* command = queue.front();
    if (command->Apply()) break;
    queue.pop_front();
    queue.push_back(command);
  }
}

struct Queues {
  Queues() {
    for (std::size_t i = 0; i < 2 * kQueueLimit; ++i) {
      commands.push_back(std::make_unique<CountingCommand>());
      (i < kQueueLimit ? first : second).push_back(commands.back().get());
    }
  }
  std::vector<std::unique_ptr<CountingCommand>> commands;
  std::deque<Command*> first;
  std::deque<Command*> second;
};

// Takes its packets as the program's client does.
class BenchClient final : public E::DirectPacketEntries<BenchClient> {
 public:
  bool SetUp() override { return true; }
  void TearDown() override {}
  void Tick() override {
    StepQueue(queues.first);
    StepQueue(queues.second);
  }
  bool IsResetting() const override { return resetting; }
  void SetResetting(bool on) override { resetting = on; }
  bool MustPause() const override { return false; }
  bool AcceptsPackets() const override { return !resetting; }
  std::unique_ptr<E::LuaActorImplInterface> CreateNullActorImpl() override { return nullptr; }
  void RebindScriptLink(E::LuaActorImplInterface&) override {}
  bool IsPlayerReady() const override { return true; }
  std::uint16_t ChatRowOf(std::uint32_t) const override { return 0; }
  void NotifyGroup(std::uint32_t) override {}
  bool KeepsActor(std::uint32_t) const override { return false; }
  void ReleasePlayerWait() override {}
  void ForgetActor(std::uint32_t) override {}
  void FlushActorWork() override {}
  void ReportActionResult(const E::ScriptActionReport&) override {}
  void ReportActionValue(const E::ScriptActionReport&) override {}
  void OnScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                      std::span<const std::uint8_t> body) override {
    sum += opcode + actorId + body.size();
  }

  Queues queues;
  std::uint64_t sum = 0;
  bool resetting = false;
};

struct World {
  World() : container(nullptr, config, nullptr) {
    container.SetScriptClientFactory([this](E::TalmereElementContainer&) {
      auto made = std::make_unique<BenchClient>();
      client = made.get();
      return made;
    });
    // Sets the client up (no element holds a script, so none goes).
    container.ResetClient();
    for (std::uint32_t i = 0; i < kActors; ++i) {
      const std::uint32_t id = kFirstServerId + 7 * i;
      ids.push_back(id);
      elements.push_back(std::make_unique<ServerActorElement>(id, nullptr, &container, nullptr));
      byId.emplace(id, elements.back().get());
    }
    // Element opcodes and script opcodes in turn, ids scattered.
    const std::uint16_t opcodes[] = {211, 326, 302, 380, 308, 383, 325, 330, 375, 374, 317, 366};
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < kPackets; ++i) {
      state = state * 1664525u + 1013904223u;
      std::vector<std::uint8_t> packet(40, 0);
      packet[0] = 0x14;
      const std::uint16_t opcode = opcodes[i % std::size(opcodes)];
      std::memcpy(packet.data() + 2, &opcode, sizeof opcode);
      packets.push_back(std::move(packet));
      targets.push_back(ids[(state >> 8) % kActors]);
    }
  }
  ~World() {
    elements.clear();
    container.Shutdown();
  }

  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container;
  BenchClient* client = nullptr;
  std::vector<std::uint32_t> ids;
  std::vector<std::unique_ptr<ServerActorElement>> elements;
  std::unordered_map<std::uint32_t, E::TalmereElement*> byId;
  std::vector<std::vector<std::uint8_t>> packets;
  std::vector<std::uint32_t> targets;
};

World& Shared() {
  static World world;
  return world;
}

void ContainerZoneDispatch(benchmark::State& state) {
  World& world = Shared();
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kPackets; ++i) {
      const std::vector<std::uint8_t>& packet = world.packets[i];
      world.container.DispatchNetworkPacket(world.targets[i], packet.data(),
                                            static_cast<std::uint32_t>(packet.size()));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPackets);
}
BENCHMARK(ContainerZoneDispatch);

void PlainSwitchZoneDispatch(benchmark::State& state) {
  World& world = Shared();
  // Through the interface, as a dispatch that does not know the client's
  // class calls it.
  E::ScriptClientInterface* client = world.container.GetScriptClient();
  benchmark::DoNotOptimize(client);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kPackets; ++i) {
      const std::vector<std::uint8_t>& packet = world.packets[i];
      std::uint16_t opcode = 0;
      std::memcpy(&opcode, packet.data() + 2, sizeof opcode);
      const std::uint32_t size = static_cast<std::uint32_t>(packet.size());
      switch (opcode) {
        case 211:
        case 302:
        case 308:
        case 317:
        case 325:
        case 375: {
          const auto found = world.byId.find(world.targets[i]);
          if (found != world.byId.end()) found->second->OnNetworkPacket(packet.data(), size);
          break;
        }
        case 326:
        case 330:
        case 366:
        case 374:
        case 383:
          client->OnScriptPacket(opcode, world.targets[i], std::span<const std::uint8_t>(packet).subspan(16));
          break;
        case 380:
          client->OnPlayerScriptPacket(opcode, world.targets[i], 0,
                                       std::span<const std::uint8_t>(packet).subspan(16));
          break;
        default:
          break;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPackets);
}
BENCHMARK(PlainSwitchZoneDispatch);

void ContainerScriptStep(benchmark::State& state) {
  // A container of its own: the first one holds 500 elements to update.
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container(nullptr, config, nullptr);
  container.SetScriptClientFactory(
      [](E::TalmereElementContainer&) { return std::make_unique<BenchClient>(); });
  container.ResetClient();
  for (auto _ : state) benchmark::DoNotOptimize(container.Update());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kQueueLimit);
  container.Shutdown();
}
BENCHMARK(ContainerScriptStep);

void PlainDequeStep(benchmark::State& state) {
  Queues queues;
  for (auto _ : state) {
    StepQueue(queues.first);
    StepQueue(queues.second);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kQueueLimit);
}
BENCHMARK(PlainDequeStep);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Network dispatch and script client step");
  summary.PrintRatio("100,000 zone packets / plain switch with unordered_map (goal 1.2)",
                     "ContainerZoneDispatch", "PlainSwitchZoneDispatch");
  summary.PrintRatio("script step, two queues of 32 / plain deque loop (goal 1.5)", "ContainerScriptStep",
                     "PlainDequeStep");
  benchmark::Shutdown();
  return 0;
}
