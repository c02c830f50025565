#pragma once

// Doubles of what the system actors drive: the camera with its
// screen-environment controller, characters with their light nodes, the
// framework's post-effect services and the main thread's event queue.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/System/IPostEffectServices.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace Application::Scene::Actor::System::SystemActorTest {

using Application::Scene::Actor::ActorEventSink;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Interfaces::IScreenEnvOverrides;
using PostEffectParameter = IScreenEnvOverrides::PostEffectParameter;
using YORB::Ulka::Engine::Dw::Renderer::LightNode;
using YORB::Ulka::Engine::Dw::Renderer::LightType;
using YORB::Ulka::Engine::Math::Vector;

using Bytes = std::vector<std::uint8_t>;

// Writes the value at the offset, growing the payload as needed.
template <typename T>
void Put(Bytes& bytes, std::size_t offset, const T& value) {
  if (bytes.size() < offset + sizeof(T)) bytes.resize(offset + sizeof(T));
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

struct SentEvent {
  std::uint32_t id;
  std::int32_t code;
  std::vector<std::uint8_t> payload;
};

class RecordingSink : public ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                      std::uint32_t size) override {
    if (busy) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({actorId, code, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
  }
  std::vector<std::int32_t> TakeCodes() {
    std::vector<std::int32_t> codes;
    for (const SentEvent& event : events) codes.push_back(event.code);
    events.clear();
    return codes;
  }
  std::vector<SentEvent> events;
  bool busy = false;
};

// The screen-environment controller as far as overrides go: the map's
// result set, the override set and mask, and an update that applies the
// map's values to every group not overridden once a reapply was requested,
// and the override set to the overridden ones.
class ScreenEnvDouble : public IScreenEnvOverrides {
 public:
  PostEffectParameter& GetOverrideSet() override { return overrides; }
  void RaiseOverride(std::uint32_t groups) override {
    mask |= groups;
    raisedThisFrame |= groups;
  }
  void ReleaseOverride(std::uint32_t groups) override {
    mask &= ~groups;
    releasedThisFrame |= groups;
    reapply = true;
  }
  const PostEffectParameter* GetResultSet() const override { return hasResult ? &result : nullptr; }

  // The glare the renderer gets after the controller's update.
  void Update() {
    if (reapply && (mask & PostEffectParameter::kGlare) == 0) applied.glare = result.glare;
    if ((mask & PostEffectParameter::kGlare) != 0) applied.glare = overrides.glare;
    reapply = false;
  }
  void NewFrame() { raisedThisFrame = releasedThisFrame = 0; }

  PostEffectParameter result;
  PostEffectParameter overrides;
  PostEffectParameter applied;
  std::uint32_t mask = 0;
  std::uint32_t raisedThisFrame = 0;
  std::uint32_t releasedThisFrame = 0;
  bool reapply = true;
  bool hasResult = true;
};

class CameraDouble : public TalmereActor, public Application::Scene::Interfaces::ICameraActor {
 public:
  CameraDouble(const char* name, TalmereActorContainer* container, std::uint32_t id,
               IScreenEnvOverrides* overrides)
      : TalmereActor(name, TalmereActorFactory::kCamera, container, id), overrides_(overrides) {}
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const Vector&) override {}
  void SetDesiredLookAt(const Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  IScreenEnvOverrides* GetScreenEnvOverrides() override { return overrides_; }

 private:
  IScreenEnvOverrides* overrides_;
};

// A character with its own light nodes in list order.
class CharaDouble : public TalmereActor, public Application::Scene::Interfaces::ICharaActor {
 public:
  CharaDouble(const char* name, TalmereActorContainer* container, std::uint32_t id)
      : TalmereActor(name, TalmereActorFactory::kCharacter, container, id) {}
  std::uint32_t GetStatusFlags() const override { return 0; }
  std::int32_t GetCharacterType() const override { return 0; }
  void SetControllerFlag(std::int32_t, bool) override {}
  void SetShortCode(const char*) override {}
  void AddCutLightSet(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {}
  void RemoveCutLights(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {}
  void ApplyCutLightSet(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {}
  void ApplyCutObject(std::int32_t, void*) override {}
  void ResetCutGroup(std::int32_t) override {}
  std::int32_t SetUpForCut(const char*, const char*) override { return 0; }
  std::int32_t SetUpCutResources(void*, const char*, bool, bool) override { return 0; }
  void DetachFromCut() override {}

  std::size_t GetLightCount() const override { return lights.size(); }
  LightNode* GetLight(std::size_t index) const override { return lights[index].get(); }
  std::int32_t GetBodyTypeIndex() const override { return bodyType; }
  Vector GetModelScale() const override { return scale; }

  LightNode* AddLight(LightType type) {
    lights.push_back(std::make_unique<LightNode>());
    lights.back()->SetType(type);
    return lights.back().get();
  }

  std::vector<std::unique_ptr<LightNode>> lights;
  std::int32_t bodyType = 0;
  Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
};

class ServicesDouble : public Application::Scene::Actor::System::IPostEffectServices {
 public:
  struct PlaneFade {
    Vector colour;
    std::int64_t ticks;
  };
  void FadePlane(const Vector& colour, std::int64_t ticks) override { planeFades.push_back({colour, ticks}); }
  bool IsPlaneFadeFinished() const override { return planeFinished; }
  void StartCrossFade(std::int64_t ticks, float value) override { crossFades.push_back({value, ticks}); }
  bool IsCrossFadeFinished() const override { return crossFinished; }
  void SetAmbientOcclusion(bool on, std::int32_t mode,
                           const float (&values)[kAmbientOcclusionValues]) override {
    ambientOcclusionCalls++;
    ambientOcclusionOn = on;
    ambientOcclusionMode = mode;
    ambientOcclusionFirst = values[0];
  }
  void SetDrawEnvFog(bool ownEntries) override { fogSwitch.push_back(ownEntries); }

  std::vector<PlaneFade> planeFades;
  std::vector<std::pair<float, std::int64_t>> crossFades;
  bool planeFinished = false;
  bool crossFinished = false;
  int ambientOcclusionCalls = 0;
  bool ambientOcclusionOn = false;
  std::int32_t ambientOcclusionMode = 0;
  float ambientOcclusionFirst = 0.0f;
  std::vector<bool> fogSwitch;
};

}  // namespace Application::Scene::Actor::System::SystemActorTest
