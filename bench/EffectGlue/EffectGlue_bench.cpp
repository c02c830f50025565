// Motion slots of 200 characters with all eight slots busy (a new looping
// motion with a 10-frame eased fade-in every 4 frames, so slots are always
// fading in, fading out and being evicted), against a plain loop that walks
// the same 8 x 5 players per character and writes the same kind of eased
// weights. Goal: within 2x.
//
// VfxGraphManager::Update with 64 live graphs (alone, and after a time-of-day
// push that synchronises every graph) against the same number of effect
// clock settings (AddRemainingFrames) made directly. Figures in
// Application/Scene/Vfx/NOTES.md.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/MotionSlot/CharaMotionSlotController.h"
#include "Application/Scene/MotionSlot/FadeEasing.h"
#include "Application/Scene/Vfx/VfxGraphListFile.h"
#include "Application/Scene/Vfx/VfxGraphManager.h"
#include "src/Common/FrameTicks.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace {

namespace MS = Application::Scene::MotionSlot;
namespace Vfx = Application::Scene::Vfx;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace Math = YORB::Ulka::Engine::Math;
namespace Common = YORB::Ulka::Engine::Common;

constexpr int kCharacters = 200;
constexpr int kSlots = 8;
constexpr int kPlayers = 5;
constexpr int kSwitchFrames = 4;
constexpr std::int8_t kFade = 10;
// A 60-frame motion.
constexpr std::int64_t kMotionTicks = 60 * Common::kTicksPerMotionFrame;

struct Player final : MS::MotionPlayer {
  void SetTime(Common::FrameTicks t) override { time = t.GetTicks(); }
  Common::FrameTicks GetTime() const override { return Common::FrameTicks(time); }
  Common::FrameTicks GetEndTime() const override { return Common::FrameTicks(kMotionTicks); }
  void SetPlayState(std::int32_t s) override { state = s; }
  void SetAdditive(std::int32_t a) override { additive = a; }
  void SetBlendLength(float b) override { blend = b; }
  void SetPriority(std::int32_t p) override { priority = p; }
  void SetWeight(float w) override { weight = w; }
  std::int64_t time = 0;
  std::int32_t state = 0, additive = 0, priority = 0;
  float blend = 0.0f, weight = 0.0f;
};

// A character whose motions are drawn from a pool (made once, reused).
class Character final : public MS::CharaMotionSlotHost {
 public:
  Character() {
    for (auto& p : pool_) free_.push_back(&p);
  }
  MS::MotionPlayer* FindMotion(const char*) override {
    if (free_.empty()) return nullptr;
    Player* p = free_.back();
    free_.pop_back();
    p->time = 0;
    return p;
  }
  void ReleaseMotion(MS::MotionPlayer* p) override { free_.push_back(static_cast<Player*>(p)); }
  bool FindBlendRow(const char*, const char* row, MS::BlendRow& out) const override {
    if (std::strcmp(row, "out") == 0) return false;
    out = MS::BlendRow{3, kFade};
    return true;
  }
  void Advance() {
    for (auto& p : pool_) p.time += Common::kTicksPerMotionFrame;
  }

 private:
  std::array<Player, (kSlots + 3) * kPlayers> pool_{};
  std::vector<Player*> free_;
};

void BM_MotionSlots(benchmark::State& state) {
  std::vector<std::unique_ptr<Character>> characters;
  std::vector<std::unique_ptr<MS::CharaMotionSlotController>> slots;
  for (int i = 0; i < kCharacters; ++i) {
    characters.push_back(std::make_unique<Character>());
    slots.push_back(std::make_unique<MS::CharaMotionSlotController>(*characters.back()));
  }
  MS::MotionPlayParams looping;
  looping.loopCount = -1;
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      if (frame % kSwitchFrames == 0) slots[i]->PlayMotion("a0zm1", looping);
      characters[i]->Advance();
      slots[i]->Update(1.0f);
    }
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_MotionSlots);

void BM_MotionSlotsPlainLoop(benchmark::State& state) {
  // The same players behind the same interface, the same start calls every
  // four frames and the same eased weights every frame, without slots.
  struct Slot {
    std::array<MS::MotionPlayer*, kPlayers> players{};
    float timer = 0.0f;
  };
  struct Plain {
    Character character;
    std::array<Slot, kSlots> slots{};
    int next = 0;
  };
  std::vector<std::unique_ptr<Plain>> characters;
  for (int i = 0; i < kCharacters; ++i) {
    characters.push_back(std::make_unique<Plain>());
    for (Slot& slot : characters.back()->slots)
      for (auto& p : slot.players) p = characters.back()->character.FindMotion("a0zm1");
  }
  const YORB::Ulka::Engine::Common::FrameTicks zero;
  int frame = 0;
  for (auto _ : state) {
    for (auto& plain : characters) {
      if (frame % kSwitchFrames == 0) {
        Slot& slot = plain->slots[static_cast<std::size_t>(plain->next)];
        plain->next = (plain->next + 1) % kSlots;
        slot.timer = 0.0f;
        for (MS::MotionPlayer* p : slot.players) {
          p->SetPriority(80);
          p->SetAdditive(0);
          p->SetWeight(0.0f);
          p->SetBlendLength(1.0f);
          p->SetPlayState(1);
          p->SetTime(zero);
        }
      }
      plain->character.Advance();
      for (Slot& slot : plain->slots) {
        const std::int64_t now = slot.players[0]->GetTime().GetTicks();
        benchmark::DoNotOptimize(now);
        const float w = MS::FadeEasing(3, slot.timer, kFade);
        for (MS::MotionPlayer* p : slot.players) p->SetWeight(w);
        slot.timer = slot.timer >= kFade ? kFade : slot.timer + 1.0f;
      }
    }
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_MotionSlotsPlainLoop);

constexpr int kGraphs = 64;

// The effect face with the graph's operations as plain stores.
struct Effect final : ISO::IEffect {
  std::int32_t GetEffectType() const override { return ISO::kSingleEffect; }
  void Kill(bool) override {}
  void Play() override {}
  void Pause() override {}
  void Replay() override {}
  bool IsPlaying() const override { return true; }
  void Suspend() override {}
  void Resume() override {}
  bool IsPlayingThisFrame() const override { return true; }
  bool IsDelayed() const override { return false; }
  bool IsFinished() const override { return false; }
  void SetVisible(bool) override {}
  bool IsVisible() const override { return true; }
  void RequestEnd(std::uint32_t) override {}
  void Hook17(std::intptr_t) override {}
  void Hook18() override {}
  std::int32_t GetElapsedFrames() const override { return elapsed; }
  std::int32_t GetSourceInfo() const override {
    return static_cast<std::int32_t>(10 * YORB::Ulka::Engine::Common::kTicksPerSecond);
  }
  void SetRootValue(std::intptr_t) override {}
  const Math::Vector* GetRootVector() const override { return nullptr; }
  const Math::Vector* GetRootState() const override { return nullptr; }
  void SetMatrixA(const Math::Matrix&) override {}
  void SetMatrixB(const Math::Matrix&) override {}
  const Math::Matrix* GetMatrixA() const override { return nullptr; }
  const Math::Matrix* GetMatrixB() const override { return nullptr; }
  const Math::Matrix* GetWorldMatrix() const override { return nullptr; }
  const YORB::Ulka::Engine::Vfx::Common::Box* GetBoundingBox() const override { return nullptr; }
  void SetScreenPosition(const Math::Vector&) override {}
  const Math::Vector* GetScreenPosition() const override { return nullptr; }
  bool SetActorByKey(YORB::Ulka::Engine::Vfx::IVfxObject::IActor*, std::int32_t, std::int32_t) override {
    return true;
  }
  bool SetActorById(YORB::Ulka::Engine::Vfx::IVfxObject::IActor*, std::uint32_t) override { return true; }
  bool SetActorAt(YORB::Ulka::Engine::Vfx::IVfxObject::IActor*, std::uint8_t) override { return true; }
  void AddListener(ISO::IEffectListener*) override {}
  void RemoveListener(ISO::IEffectListener*) override {}
  void AddRemainingFrames(std::int32_t f) override { elapsed += f; }
  void ResetRemainingFrames() override {}
  void Delay(std::int32_t) override {}
  void SetLifeMode(std::int32_t) override {}
  void SetLifeFrame(std::int32_t) override {}
  void SetLifeLength(std::int32_t) override {}
  void FadeOut(std::int32_t) override {}
  std::uint8_t GetLifeState() const override { return 0; }
  void SetSpeed(float) override {}
  void Hook44(std::intptr_t) override {}
  void SetDrawValueA(std::int32_t) override {}
  std::int32_t GetDrawValueA() const override { return 0; }
  void SetDrawValueB(std::int32_t) override {}
  std::int32_t GetDrawValueB() const override { return 0; }
  void SetUserValue(std::int32_t) override {}
  std::int32_t GetUserValue() const override { return 0; }
  void SetRootValueA(std::intptr_t) override {}
  void SetRootValueB(std::intptr_t) override {}
  std::uint8_t GetRootFlagC() const override { return 0; }
  std::intptr_t SetRootValueC(std::intptr_t) override { return 0; }
  bool SetControlValue(const char*, std::intptr_t, std::intptr_t) override { return false; }
  std::int32_t elapsed = 0;
};

struct File final : Vfx::IGraphFileRequest {
  bool IsLoaded() const override { return true; }
  const std::uint8_t* GetData() const override { return bytes.data(); }
  std::size_t GetSize() const override { return bytes.size(); }
  std::vector<std::uint8_t> bytes;
};

struct World final : Vfx::IVfxGraphHost {
  Vfx::IGraphFileRequest* RequestFile(std::uint32_t id) override {
    auto* file = new File;
    if (id == Vfx::GraphListLayout::kFileId) {
      // A valid empty list: the header alone.
      file->bytes.assign(Vfx::GraphListLayout::kHeaderSize, 0);
      std::memcpy(file->bytes.data(), Vfx::GraphListLayout::kMagic, Vfx::GraphListLayout::kMagicSize);
      std::memcpy(file->bytes.data() + Vfx::GraphListLayout::kVersionOffset, Vfx::GraphListLayout::kVersion,
                  Vfx::GraphListLayout::kVersionSize);
      file->bytes[Vfx::GraphListLayout::kSizeOffset] =
          static_cast<std::uint8_t>(Vfx::GraphListLayout::kHeaderSize);
    }
    return file;
  }
  void ReleaseFile(Vfx::IGraphFileRequest* r) override { delete r; }
  ISO::IEffect* CreateEffect(const char*, const Vfx::IGraphFileRequest&) override { return new Effect; }
  void DestroyEffect(ISO::IEffect* e) override { delete e; }
  double GetGameSeconds() const override { return seconds; }
  double seconds = 43200.0;
};

void BM_GraphManagerUpdate(benchmark::State& state) {
  World world;
  Vfx::VfxGraphManager manager(world);
  for (int i = 0; i < kGraphs; ++i) {
    manager.AcquireGraph("g", 0x00AB0000u + static_cast<std::uint32_t>(i), nullptr, 0, 0);
  }
  manager.Update();
  const bool push = state.range(0) != 0;
  for (auto _ : state) {
    world.seconds += 1.0;
    // With the weather manager's push: every graph is synchronised.
    if (push) manager.SetTimeOfDayAll(static_cast<float>(world.seconds));
    manager.Update();
  }
  state.SetItemsProcessed(state.iterations() * kGraphs);
}
BENCHMARK(BM_GraphManagerUpdate)->Arg(0)->Arg(1);

void BM_GraphClockSettingsDirect(benchmark::State& state) {
  std::vector<std::unique_ptr<Effect>> effects;
  for (int i = 0; i < kGraphs; ++i) effects.push_back(std::make_unique<Effect>());
  std::int32_t step = 1;
  for (auto _ : state) {
    for (auto& effect : effects) effect->AddRemainingFrames(step);
    ++step;
    benchmark::DoNotOptimize(effects.data());
  }
  state.SetItemsProcessed(state.iterations() * kGraphs);
}
BENCHMARK(BM_GraphClockSettingsDirect);

}  // namespace

BENCHMARK_MAIN();
