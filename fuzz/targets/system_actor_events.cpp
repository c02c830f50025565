// Event payloads from the main thread into the game manager, boot-up, effect
// and effect-debug actors, with frames of the world's passes between them.
// Each record is {u8 actor, u8 kind, u16 size, size payload bytes}; actor
// 0 to 3 picks the game manager, boot-up, effect or effect-debug actor and
// 0xFF runs a frame. The world around them has a camera whose
// screen-environment controller answers a result set, two characters with
// point and directional lights, and a loaded effect file with two effects.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/Effect/EffectActor.h"
#include "Application/Scene/Actor/Effect/EffectDebugActor.h"
#include "Application/Scene/Actor/System/BootupActor.h"
#include "Application/Scene/Actor/System/GameManagerActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace {

using namespace Application::Scene::Actor;
using Application::Scene::Interfaces::IScreenEnvOverrides;
using Application::Scene::Interfaces::IVfxEffect;
using Application::Scene::Interfaces::IVfxEffectListener;
using YORB::Ulka::Engine::Dw::Renderer::LightNode;
using YORB::Ulka::Engine::Dw::Renderer::LightType;
using YORB::Ulka::Engine::Math::Vector;
using PostEffectParameter = IScreenEnvOverrides::PostEffectParameter;

constexpr std::uint8_t kFrame = 0xFF;
constexpr std::uint32_t kCharacterIds[2] = {0xC1000010, 0xC1000011};

class QuietSink : public ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t, const void*, std::uint32_t) override {
    return (++pushes_ % 3) != 0;
  }

 private:
  std::uint32_t pushes_ = 0;
};

class ScreenEnv : public IScreenEnvOverrides {
 public:
  PostEffectParameter& GetOverrideSet() override { return overrides_; }
  void RaiseOverride(std::uint32_t groups) override { mask_ |= groups; }
  void ReleaseOverride(std::uint32_t groups) override { mask_ &= ~groups; }
  const PostEffectParameter* GetResultSet() const override { return &result_; }

 private:
  PostEffectParameter overrides_;
  PostEffectParameter result_;
  std::uint32_t mask_ = 0;
};

class Camera : public TalmereActor, public Application::Scene::Interfaces::ICameraActor {
 public:
  Camera(TalmereActorContainer* container, IScreenEnvOverrides* overrides)
      : TalmereActor("camera", TalmereActorFactory::kCamera, container, 0xC0000001), overrides_(overrides) {}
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

class Chara : public TalmereActor, public Application::Scene::Interfaces::ICharaActor {
 public:
  Chara(const char* name, TalmereActorContainer* container, std::uint32_t id, std::int32_t bodyType)
      : TalmereActor(name, TalmereActorFactory::kCharacter, container, id), bodyType_(bodyType) {
    for (LightType type :
         {LightType::POINT, LightType::DIRECTIONAL, LightType::POINT, LightType::DIRECTIONAL}) {
      lights_.push_back(std::make_unique<LightNode>());
      lights_.back()->SetType(type);
    }
  }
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
  std::size_t GetLightCount() const override { return lights_.size(); }
  LightNode* GetLight(std::size_t index) const override { return lights_[index].get(); }
  std::int32_t GetBodyTypeIndex() const override { return bodyType_; }

 private:
  std::vector<std::unique_ptr<LightNode>> lights_;
  std::int32_t bodyType_;
};

class Services : public System::IPostEffectServices {
 public:
  void FadePlane(const Vector&, std::int64_t) override { finished_ = !finished_; }
  bool IsPlaneFadeFinished() const override { return finished_; }
  void StartCrossFade(std::int64_t, float) override {}
  bool IsCrossFadeFinished() const override { return true; }
  void SetAmbientOcclusion(bool, std::int32_t, const float (&)[kAmbientOcclusionValues]) override {}
  void SetDrawEnvFog(bool) override {}

 private:
  bool finished_ = false;
};

class FuzzEffect : public IVfxEffect {
 public:
  void SetListener(IVfxEffectListener* listener) override { listener_ = listener; }
  void Start() override {}
  void Stop(std::int32_t) override {}
  void Release() override { listener_ = nullptr; }
  void SetWorldMatrix(const YORB::Ulka::Engine::Math::Matrix&) override {}

 private:
  IVfxEffectListener* listener_ = nullptr;
};

class Effects : public Application::Scene::Interfaces::IVfxEffectFactory {
 public:
  IVfxEffect* CreateInstance(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) override {
    if (node == nullptr || made_.size() >= kMaxEffects) return nullptr;
    made_.push_back(std::make_unique<FuzzEffect>());
    return made_.back().get();
  }

 private:
  static constexpr std::size_t kMaxEffects = 256;
  std::vector<std::unique_ptr<FuzzEffect>> made_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  using Application::Scene::TalmereResourceSceneGraph;
  // Declared before the container so that they outlive its actors.
  QuietSink sink;
  ScreenEnv screenEnv;
  Services services;
  Effects effects;
  TalmereResourceSceneGraph graph;
  Application::Scene::TalmereResourceContext context(&graph, nullptr);
  TalmereActorContainer container;

  container.GetFactory().RegisterCreator(
      TalmereActorFactory::kCharacter,
      [](const char* name, TalmereActorContainer& owner, std::uint32_t id, TalmereWorld*) -> TalmereActor* {
        return new Chara(name, &owner, id, static_cast<std::int32_t>(id & 0xF));
      });
  for (std::uint32_t id : kCharacterIds)
    container.CreateActorWithId(TalmereActorFactory::kCharacter, id, nullptr);
  container.GetFactory().RegisterCreator(
      TalmereActorFactory::kCamera,
      [&screenEnv](const char*, TalmereActorContainer& owner, std::uint32_t, TalmereWorld*) -> TalmereActor* {
        return new Camera(&owner, &screenEnv);
      });
  container.CreateActorWithId(TalmereActorFactory::kCamera, 0xC0000001, "camera");
  container.GetFactory().RegisterCreator(
      TalmereActorFactory::kGameManager,
      [&services](const char* name, TalmereActorContainer& owner, std::uint32_t id, TalmereWorld* world)
          -> TalmereActor* { return new System::GameManagerActor(name, &owner, id, world, &services); });
  container.GetFactory().RegisterCreator(
      TalmereActorFactory::kBootup,
      [](const char* name, TalmereActorContainer& owner, std::uint32_t id,
         TalmereWorld* world) -> TalmereActor* { return new System::BootupActor(name, &owner, id, world); });
  TalmereActor* actors[4] = {
      container.CreateActorWithId(TalmereActorFactory::kGameManager, 0xC0000004, "gm"),
      container.CreateActorWithId(TalmereActorFactory::kBootup, 0xC1000001, "boot"),
      new Effect::EffectActor("effect", &container, 0xC1000002, nullptr, &effects),
      new Effect::EffectDebugActor("debug", &container, Effect::EffectDebugActor::kFixedId, nullptr),
  };
  auto* effectActor = static_cast<Effect::EffectActor*>(actors[2]);
  effectActor->SetResourceContext(&context);
  Res::ResourceNode* ui = graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kVfxUi);
  auto* file = new Res::ResourceNode("file");
  ui->AddChild(file);
  for (const char* name : {"e0", "e1"}) {
    auto* node = new Res::ResourceNode(name);
    node->SetResourceId(Application::Scene::NodeIdFromName(name));
    node->SetType(Application::Scene::ResourceType::kEffect);
    file->AddChild(node);
  }
  effectActor->GetEffectEvent().OnNodeCreated(effectActor, file, 0);
  for (TalmereActor* actor : actors) actor->SetEventSink(&sink);

  std::size_t at = 0;
  while (at + 4 <= size) {
    const std::uint8_t target = data[at];
    const std::int32_t kind = data[at + 1];
    std::uint16_t length = 0;
    std::memcpy(&length, data + at + 2, sizeof length);
    at += 4;
    std::size_t taken = length;
    if (taken > size - at) taken = size - at;
    // The payload in a buffer of its own size, so that every read past its
    // end is caught.
    std::unique_ptr<std::uint8_t[]> payload(taken > 0 ? new std::uint8_t[taken] : nullptr);
    if (taken > 0) std::memcpy(payload.get(), data + at, taken);
    at += taken;
    if (target == kFrame) {
      TickRecord tick;
      tick.ticks = 10000 * (1 + static_cast<std::int32_t>(kind & 7));
      container.RunTick(tick);
      container.RunDraw();
      container.FlushReleasedActors();
      continue;
    }
    actors[target & 3]->OnReceiveEvent(kind, payload.get(), static_cast<std::uint32_t>(taken));
  }
  return 0;
}
