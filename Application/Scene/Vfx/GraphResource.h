#pragma once

// One time-of-day graph: an effect whose controls compute a value along its
// timeline and report it to the graph's embedded actor. The graph keeps the
// effect's position in step with the time of day, holds the current value
// for its users, and tells the users' effects when it changes.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Vfx/IGraphResourceListener.h"
#include "Application/Scene/Vfx/IVfxGraphHost.h"
#include "src/Common/FrameTicks.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace Application::Scene::Vfx {

class TalmereVfxActor;

struct GraphBinding {
  YORB::Ulka::Engine::Common::ISceneObject::IEffect* effect = nullptr;
  std::intptr_t userValue = 0;
  bool operator==(const GraphBinding&) const = default;
};

class GraphResource : public IGraphResourceListener,
                      public YORB::Ulka::Engine::Common::ISceneObject::IEffectListener {
 public:
  using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;
  static constexpr std::size_t kNameSize = 16;
  static constexpr auto kTicksPerSecond =
      static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  static constexpr double kSecondsPerDay = 86400.0;

  GraphResource(IVfxGraphHost& host, const char* name, std::uint32_t fileId, bool fixed, bool named);
  // Destroys the effect and every user effect still bound.
  ~GraphResource() override;
  GraphResource(const GraphResource&) = delete;
  GraphResource& operator=(const GraphResource&) = delete;

  // Graph value face.
  void OnGraphValue(const GraphValue& value) override;
  const void* GetGraphValue() const override { return output_.empty() ? nullptr : output_.data(); }

  // Effect listener face: an ended or released graph effect is forgotten.
  void OnEffectStarted(IEffect*) override {}
  void OnEffectEnded(IEffect* effect) override;
  void OnEffectReleased(IEffect* effect) override;

  void Bind(IEffect* userEffect, std::intptr_t userValue);
  // Removes the first matching binding; false when there is none.
  bool Unbind(IEffect* userEffect, std::intptr_t userValue);
  // Replaces (and destroys) the graph effect; null is ignored.
  void SetEffect(IEffect* effect);
  // Positions the effect at the time of day (unless fixed) and plays it.
  void Start(IEffect* effect);
  void CopyValue();
  // `secondsOfDay` in [0, 86400).
  void SyncToTimeOfDay(double secondsOfDay);
  void SetTimeScale(std::int32_t clockSpeed);
  // The effect file arrived: make the effect. True when the request is done.
  bool FinishLoad();

  TalmereVfxActor& GetActor() const { return *actor_; }
  IEffect* GetEffect() const { return effect_; }
  std::uint32_t GetFileId() const { return fileId_; }
  const char* GetName() const { return name_.data(); }
  bool IsNamed() const { return named_; }
  bool IsFixed() const { return fixed_; }
  bool IsSynchronised() const { return synchronised_; }
  bool IsLoading() const { return request_ != nullptr; }
  std::size_t GetBindingCount() const { return bindings_.size(); }
  std::int32_t GetValueKind() const { return valueKind_; }

 private:
  void TakeEffect(IEffect* effect);
  void DropEffect();
  double CurrentSecondsOfDay() const;

  IVfxGraphHost& host_;
  std::array<char, kNameSize> name_{};
  std::unique_ptr<TalmereVfxActor, void (*)(TalmereVfxActor*)> actor_;
  IGraphFileRequest* request_ = nullptr;
  std::uint32_t fileId_;
  IEffect* effect_ = nullptr;
  const void* valueSource_ = nullptr;
  std::vector<std::uint8_t> output_;
  std::int32_t valueKind_ = 0;
  std::vector<GraphBinding> bindings_;
  bool fixed_;
  bool synchronised_ = false;
  bool named_;

  friend class VfxGraphManager;
};

}  // namespace Application::Scene::Vfx
