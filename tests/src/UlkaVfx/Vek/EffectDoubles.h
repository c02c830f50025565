#pragma once

// An engine effect as the tests drive it: every operation of the engine face
// answers neutrally, the listener list follows the effect wrappers' rules
// (no listener twice, removal keeps the order, the ended report walks a
// snapshot and stops once the effect is gone, destruction reports the
// release first), and the operations the engine's callers use are counted.
// The listener list is locked so that a test may report from another thread.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles {

class NeutralEffect : public Common::ISceneObject::IEffect {
 public:
  NeutralEffect() = default;
  explicit NeutralEffect(std::atomic<int>* destroyed) : destroyed_(destroyed) {}
  ~NeutralEffect() override {
    *alive_ = false;
    for (Common::ISceneObject::IEffectListener* listener : Snapshot()) listener->OnEffectReleased(this);
    if (destroyed_ != nullptr) destroyed_->fetch_add(1);
  }
  NeutralEffect(const NeutralEffect&) = delete;
  NeutralEffect& operator=(const NeutralEffect&) = delete;

  // The effect's life is over: listeners removed meanwhile are skipped, and
  // the report stops once a listener destroyed the effect.
  void ReportEnded() {
    const std::shared_ptr<std::atomic<bool>> alive = alive_;
    for (Common::ISceneObject::IEffectListener* listener : Snapshot()) {
      if (!IsListening(listener)) continue;
      listener->OnEffectEnded(this);
      if (!*alive) return;
    }
  }
  void ReportStarted() {
    for (Common::ISceneObject::IEffectListener* listener : Snapshot()) listener->OnEffectStarted(this);
  }
  void ReportLoopEnd() {
    for (Common::ISceneObject::IEffectListener* listener : Snapshot()) listener->OnEffectLoopEnd(this);
  }

  bool IsListening(Common::ISceneObject::IEffectListener* listener) const {
    std::lock_guard<std::mutex> guard(lock_);
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
  }
  std::size_t GetListenerCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return listeners_.size();
  }

  std::atomic<int> plays{0};
  std::atomic<int> removals{0};
  int matrices = 0;
  Math::Matrix lastMatrix{};

  // The engine face.
  std::int32_t GetEffectType() const override { return Common::ISceneObject::kSingleEffect; }
  void Kill(bool) override {}
  void Play() override { plays.fetch_add(1); }
  void Pause() override {}
  void Replay() override {}
  bool IsPlaying() const override { return plays.load() > 0; }
  void Suspend() override {}
  void Resume() override {}
  bool IsPlayingThisFrame() const override { return false; }
  bool IsDelayed() const override { return false; }
  bool IsFinished() const override { return false; }
  void SetVisible(bool) override {}
  bool IsVisible() const override { return true; }
  void RequestEnd(std::uint32_t) override {}
  void Hook17(std::intptr_t) override {}
  void Hook18() override {}
  std::int32_t GetElapsedFrames() const override { return 0; }
  std::int32_t GetSourceInfo() const override { return 0; }
  void SetRootValue(std::intptr_t) override {}
  const Math::Vector* GetRootVector() const override { return nullptr; }
  const Math::Vector* GetRootState() const override { return nullptr; }
  void SetMatrixA(const Math::Matrix& matrix) override {
    ++matrices;
    lastMatrix = matrix;
  }
  void SetMatrixB(const Math::Matrix&) override {}
  const Math::Matrix* GetMatrixA() const override { return &lastMatrix; }
  const Math::Matrix* GetMatrixB() const override { return nullptr; }
  const Math::Matrix* GetWorldMatrix() const override { return nullptr; }
  const ::YORB::Ulka::Engine::Vfx::Common::Box* GetBoundingBox() const override { return nullptr; }
  void SetScreenPosition(const Math::Vector&) override {}
  const Math::Vector* GetScreenPosition() const override { return nullptr; }
  bool SetActorByKey(::YORB::Ulka::Engine::Vfx::IVfxObject::IActor*, std::int32_t, std::int32_t) override {
    return false;
  }
  bool SetActorById(::YORB::Ulka::Engine::Vfx::IVfxObject::IActor*, std::uint32_t) override { return false; }
  bool SetActorAt(::YORB::Ulka::Engine::Vfx::IVfxObject::IActor*, std::uint8_t) override { return false; }
  void AddListener(Common::ISceneObject::IEffectListener* listener) override {
    std::lock_guard<std::mutex> guard(lock_);
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
      listeners_.push_back(listener);
  }
  void RemoveListener(Common::ISceneObject::IEffectListener* listener) override {
    std::lock_guard<std::mutex> guard(lock_);
    removals.fetch_add(1);
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end()) listeners_.erase(found);
  }
  void AddRemainingFrames(std::int32_t) override {}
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

 private:
  std::vector<Common::ISceneObject::IEffectListener*> Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    return listeners_;
  }

  mutable std::mutex lock_;
  std::vector<Common::ISceneObject::IEffectListener*> listeners_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  std::atomic<int>* destroyed_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles
