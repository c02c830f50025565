// The character actor's own cost, side by side in one run:
//   - the frame of 200 set-up characters (the actor's frame order, deferred
//     sends and timers; components not built yet are shells) against a
//     plain loop making the same component calls (goal: within 1.2x);
//   - dispatching 100,000 recorded commands (their kinds, size checks and
//     handlers) against a memcpy of their payloads (goal: within 3x).
// Figures in Application/Scene/Actor/Chara/NOTES.md.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Common/FrameTicks.h"

namespace {

namespace Actor = Application::Scene::Actor;
using Actor::Chara::Core::CharaActor;
using Actor::Chara::Core::CharaCommand;
using Actor::Chara::Visual::AppearanceRecord;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr int kCharacters = 200;
constexpr int kCommands = 100000;
constexpr std::uint32_t kFirstId = 0x10000001;

struct World {
  World() {
    Actor::Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    for (int i = 0; i < kCharacters; ++i) {
      auto* chara = dynamic_cast<CharaActor*>(container.CreateActorWithId(
          Actor::TalmereActorFactory::kCharacter, kFirstId + static_cast<std::uint32_t>(i), nullptr));
      const AppearanceRecord record{};
      chara->Dispatch(CharaCommand::kAppearance, &record, sizeof record);
      const std::int32_t status = 0;
      chara->Dispatch(CharaCommand::kMainStatus, &status, sizeof status);
      chara->Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
      chara->Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
      characters.push_back(chara);
    }
  }
  Actor::TalmereActorContainer container;
  std::vector<CharaActor*> characters;
};

// The same component calls as the actor's frame, in a plain loop.
void PlainFrame(CharaActor& c, float delta) {
  c.GetScaleController().Update();
  YORB::Ulka::Engine::Math::Matrix matrices[CharaActor::kCameraLocatorCount];
  for (std::size_t k = 0; k < CharaActor::kCameraLocatorCount; ++k)
    c.GetHierarchy().GetLocatorWorldMatrix(matrices[k], c.GetCameraLocators()[k]);
  benchmark::DoNotOptimize(matrices);
  c.GetBattleReaction().Update(delta);
  c.GetOrientation().Update();
  c.GetMainStatus().Update(delta);
  c.GetSubStatus().Update();
  c.GetCondition().Update(delta);
  c.GetMove().StepTimers(delta);
  c.GetMove().SyncFromActor();
  c.GetMovePath().Advance(delta, c.GetMove().GetPosition());
  c.GetMove().Step(delta);
  c.GetMove().ApplyToActor();
  c.GetMotion().Update(delta);
  c.GetSchEffectData().Update(delta);
  c.GetFaceOverlay().Update(delta);
  c.GetFacial().Update(delta);
  c.GetLip().Update(delta);
  c.GetBlink().Update(delta);
  c.GetTargetMotion().Update();
  c.GetOcclusion().Update();
  c.GetShapeWeights().Update();
  c.GetHierarchy().Update();
  c.GetNamePlate().Update();
  c.GetWeapons().Update();
  c.GetActions().Update();
  if (auto* controller = c.GetSchEffectController()) controller->Update(delta);
  c.GetShadow().Update(false);
  c.GetTrgBox().Update();
  c.GetCollision().Update();
  c.GetLookAt().Update();
  c.GetPhysics().Update();
  c.GetMagicFormation().Update();
  c.GetSound().Update();
  c.GetFoot().SetSpeed(c.GetMove().GetCurrentSpeed());
  c.GetFoot().Update(delta);
  Vector position{};
  c.GetPosition(position);
  c.GetLookAt().RecordHistory(2, position, c.GetHeading(), true, 1);
  c.GetLookAt().UpdateWalkDirection(delta);
  c.GetColor().Update(delta, false);
  c.GetVisual().ApplyActionSet();
  c.GetVisible().SetAlpha(c.GetColor().GetAlpha());
  c.GetVisible().SetOcclusionResult(c.GetOcclusion().GetResult());
  benchmark::DoNotOptimize(c.GetVisible().Update());
}

void BM_CharaFrame(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (CharaActor* c : world.characters)
      c->Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_CharaFrame);

void BM_CharaFramePlainLoop(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (CharaActor* c : world.characters) PlainFrame(*c, 1.0f);
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_CharaFramePlainLoop);

struct Recorded {
  std::int32_t kind;
  std::uint32_t size;
  std::uint8_t payload[64];
};

std::vector<Recorded> RecordCommands() {
  // The commands of a running scene: positions, headings, status, freeze,
  // look-at and colour switches.
  std::vector<Recorded> out(kCommands);
  const std::int32_t kinds[] = {CharaCommand::kSetPosition, CharaCommand::kHeading,
                                CharaCommand::kMainStatus,  CharaCommand::kMoveFreeze,
                                CharaCommand::kLookAtPoint, CharaCommand::kVisible,
                                CharaCommand::kAnalogMove,  CharaCommand::kSubStatus};
  const std::uint32_t sizes[] = {16, 16, 4, 1, 20, 1, 8, 4};
  for (int i = 0; i < kCommands; ++i) {
    Recorded& r = out[static_cast<std::size_t>(i)];
    const int k = i % 8;
    r.kind = kinds[k];
    r.size = sizes[k];
    std::memset(r.payload, 0, sizeof r.payload);
    const float value = static_cast<float>(i % 97);
    std::memcpy(r.payload, &value, sizeof value);
  }
  return out;
}

void BM_CommandDispatch(benchmark::State& state) {
  World world;
  const std::vector<Recorded> commands = RecordCommands();
  CharaActor& target = *world.characters.front();
  for (auto _ : state) {
    for (const Recorded& r : commands) benchmark::DoNotOptimize(target.Dispatch(r.kind, r.payload, r.size));
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_CommandDispatch);

void BM_CommandMemcpy(benchmark::State& state) {
  const std::vector<Recorded> commands = RecordCommands();
  std::uint8_t sink[64];
  for (auto _ : state) {
    for (const Recorded& r : commands) {
      std::memcpy(sink, r.payload, r.size);
      benchmark::DoNotOptimize(sink);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_CommandMemcpy);

}  // namespace

BENCHMARK_MAIN();
