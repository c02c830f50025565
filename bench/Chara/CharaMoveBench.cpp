// Movement and action queues, side by side in one run:
//   - 1,000 characters walking Hermite paths through the path follower and
//     the move controller per frame, against a plain loop evaluating the
//     same curves and rate turns (goal: within 1.5x);
//   - the action queues of 200 characters (three channels each, actions
//     that run a few frames and are queued again), against a plain loop over
//     the same entries with the same passes (goal: within 1.5x).
// Figures in Application/Scene/Actor/Chara/NOTES.md.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace {

namespace Actor = Application::Scene::Actor;
namespace Chara = Actor::Chara;
using Chara::Core::CharaActor;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr int kWalkers = 1000;
constexpr int kQueueCharacters = 200;
constexpr std::uint32_t kMoveBenchFirstId = 0x20000001;
constexpr float kPathSpeed = 15.0f;  // units per second
constexpr int kActionFrames = 4;
constexpr std::uint32_t kChannels[] = {1, 7, 12};

class FlatGround : public Chara::Lighting::CharaGround {
 public:
  bool CanProbe(const Vector&) const override { return true; }
  bool CastRay(const Vector& origin, const Vector&, float, Chara::Lighting::CharaGroundHit& hit) override {
    hit.position = {origin.x, 0.0f, origin.z, 1.0f};
    return true;
  }
};

Chara::Core::CharaMovePathRequest PathFor(int i) {
  const float x = static_cast<float>(i % 40) * 10.0f;
  const float z = static_cast<float>(i / 40) * 10.0f;
  Chara::Core::CharaMovePathRequest r;
  r.points = {{x, 0, z, 1}, {x + 6, 0, z + 3, 1}, {x + 2, 0, z + 8, 1}, {x - 3, 0, z + 4, 1}};
  r.speed = kPathSpeed;
  r.moveIndex = 2;
  r.faceStart = true;
  return r;
}

struct Walkers {
  Walkers() {
    Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    for (int i = 0; i < kWalkers; ++i) {
      auto* c = dynamic_cast<CharaActor*>(
          container.CreateActorWithId(Actor::TalmereActorFactory::kCharacter,
                                      kMoveBenchFirstId + static_cast<std::uint32_t>(i), nullptr));
      c->SetGround(&ground);
      c->GetMove().GetCallbacks().mayMove = [](bool& may) { may = true; };
      c->GetMovePath().Start(PathFor(i));
      c->GetMove().SetArrivalDistance(0.5f);
      characters.push_back(c);
    }
  }
  FlatGround ground;
  Actor::TalmereActorContainer container;
  std::vector<CharaActor*> characters;
};

void BM_PathWalk(benchmark::State& state) {
  Walkers w;
  int restarts = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < w.characters.size(); ++i) {
      CharaActor& c = *w.characters[i];
      Chara::Core::CharaMoveController& move = c.GetMove();
      move.StepTimers(1.0f);
      move.SyncFromActor();
      c.GetMovePath().Advance(1.0f, move.GetPosition());
      move.Step(1.0f);
      move.ApplyToActor();
      if (!c.GetMovePath().IsActive()) {
        c.GetMovePath().Start(PathFor(static_cast<int>(i)));
        move.SetArrivalDistance(0.5f);
        ++restarts;
      }
    }
  }
  state.counters["restarts"] = restarts;
}

// The same curves and rate turns in a plain loop.
struct PlainWalker {
  Chara::Movement::CharaPathCurve curves[3];
  float time = 0.0f;
  float total = 0.0f;
  Vector position{};
  std::uint32_t heading = 0;
};

void BM_PathWalkPlain(benchmark::State& state) {
  Walkers w;  // the curves come from the path follower
  std::vector<PlainWalker> walkers(kWalkers);
  for (int i = 0; i < kWalkers; ++i) {
    const Chara::Core::CharaMovePath& path = w.characters[static_cast<std::size_t>(i)]->GetMovePath();
    PlainWalker& p = walkers[static_cast<std::size_t>(i)];
    for (std::int32_t axis = 0; axis < 3; ++axis) {
      const Chara::Movement::CharaPathCurve& source = path.GetCurve(axis);
      p.curves[axis].Create(source.GetKeyCount());
      for (std::int32_t k = 0; k < source.GetKeyCount(); ++k)
        p.curves[axis].SetKey(k, source.GetKey(k).time, source.GetKey(k).value);
    }
    p.total = path.GetTotalTime();
    p.position = PathFor(i).points[0];
  }
  const float speed = kPathSpeed / 30.0f;
  const std::uint32_t turn = static_cast<std::uint32_t>(15.0f * 16777216.0f / 360.0f);
  for (auto _ : state) {
    for (PlainWalker& p : walkers) {
      p.time = p.time + 1.0f > p.total ? 0.0f : p.time + 1.0f;
      const float x = p.curves[0].Evaluate(p.time);
      const float y = p.curves[1].Evaluate(p.time);
      const float z = p.curves[2].Evaluate(p.time);
      float dx = x - p.position.x;
      float dz = z - p.position.z;
      const float length = std::sqrt(dx * dx + (y - p.position.y) * (y - p.position.y) + dz * dz);
      if (length > 0.001f) {
        dx /= length;
        dz /= length;
      }
      p.position.x += dx * speed;
      p.position.z += dz * speed;
      const std::uint32_t target = Chara::Core::Heading24::FromRadians(std::atan2(dx, dz));
      const std::uint32_t d = Chara::Core::Heading24::Difference(target, p.heading);
      if (d < turn || d > Chara::Core::Heading24::kFullTurn - turn) {
        p.heading = target;
      } else {
        p.heading = (d < Chara::Core::Heading24::kHalfTurn ? p.heading + turn : p.heading - turn) & 0xFFFFFF;
      }
    }
    benchmark::DoNotOptimize(walkers.data());
  }
}

// Schedules that play for a few frames.
struct CountdownSchedule : Chara::Core::CharaActionSchedule {
  bool IsPlaying() const override { return frames > 0; }
  void Stop() override { frames = 0; }
  void SetNextActionHint(std::uint32_t link) override { hint = link; }
  int frames = kActionFrames;
  std::uint32_t hint = 0;
};

struct CountdownRunner : Chara::Core::CharaActionRunner {
  bool Run(Chara::Core::CharaActionQue& queue) override {
    auto schedule = std::make_unique<CountdownSchedule>();
    schedules.push_back(schedule.get());
    return queue.AttachSchedule(std::move(schedule));
  }
  void Preload(Chara::Core::CharaActionPreLoadQue&) override {}
  std::vector<CountdownSchedule*> schedules;
};

struct QueueWorld {
  QueueWorld() {
    Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    for (int i = 0; i < kQueueCharacters; ++i) {
      auto* c = dynamic_cast<CharaActor*>(
          container.CreateActorWithId(Actor::TalmereActorFactory::kCharacter,
                                      kMoveBenchFirstId + static_cast<std::uint32_t>(i), nullptr));
      c->GetActions().SetRunner(&runner);
      characters.push_back(c);
    }
  }
  CountdownRunner runner;
  Actor::TalmereActorContainer container;
  std::vector<CharaActor*> characters;
};

void BM_ActionQueues(benchmark::State& state) {
  QueueWorld w;
  for (auto _ : state) {
    for (CharaActor* c : w.characters) {
      Chara::Core::CharaActionController& actions = c->GetActions();
      for (const std::uint32_t channel : kChannels) {
        if (actions.GetEntryCount(channel) < 2)
          actions.QueueAction(Chara::Movement::CharaActionRequest::MakeOwn(channel, c->GetId(), channel));
      }
      actions.Update();
    }
    // The schedules play one frame further.
    for (CountdownSchedule* s : w.runner.schedules) --s->frames;
    w.runner.schedules.clear();
  }
}

// The same entries and passes in a plain loop.
struct PlainEntry {
  std::int32_t state = 0;
  std::int32_t frames = 0;
  std::int32_t countDown = 0;
  std::uint32_t link = 0;
  bool attempted = false;
};

void BM_ActionQueuesPlain(benchmark::State& state) {
  std::vector<std::array<std::deque<PlainEntry>, 23>> characters(kQueueCharacters);
  std::uint32_t ended = 0;
  for (auto _ : state) {
    for (auto& channels : characters) {
      for (const std::uint32_t channel : kChannels) {
        if (channels[channel].size() < 2) channels[channel].push_back(PlainEntry{});
      }
      for (std::uint32_t c = 1; c < 23; ++c) {
        auto& q = channels[c];
        if (q.size() > (c == 7 || c == 8 ? 2U : 1U) && q.front().state == 1) q.front().state = 2;
      }
      for (auto& q : channels) {
        for (auto it = q.begin(); it != q.end();) {
          if (it->state == 3 && it->frames <= 0 && it->countDown-- <= 0) {
            it = q.erase(it);
            ++ended;
          } else {
            ++it;
          }
        }
      }
      for (auto& q : channels) {
        for (PlainEntry& e : q) {
          if (e.state != 2) continue;
          e.countDown = e.frames > 0 ? 3 : 0;
          e.frames = 0;
          e.state = 3;
        }
      }
      for (auto& q : channels) {
        PlainEntry* current = nullptr;
        for (PlainEntry& e : q) {
          if (e.state == 1) {
            if (e.frames <= 0 && e.attempted) e.state = 2;
            if (e.state == 1) current = &e;
            continue;
          }
          if (e.state == 0) {
            if (current == nullptr) {
              e.frames = kActionFrames + 1;
              e.attempted = true;
              e.state = 1;
            } else {
              current->link = e.link;
            }
          }
          break;
        }
        for (PlainEntry& e : q) --e.frames;
      }
    }
    benchmark::DoNotOptimize(ended);
  }
}

BENCHMARK(BM_PathWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathWalkPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionQueues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionQueuesPlain)->Unit(benchmark::kMicrosecond);

}  // namespace
