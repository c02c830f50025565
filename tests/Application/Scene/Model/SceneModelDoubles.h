#pragma once

// Doubles for the application's model object: an instance node that keeps
// what the model object hands it (and answers a skeleton, attach points and
// its own matrix), the creator that builds it, an effect actor that records
// the state and lights it is given, and an owner that answers that effect
// actor as its current one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Model/ITalmereEffectActorSource.h"
#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Model::ModelTest {

class InstanceDouble : public YORB::Ulka::Engine::Fw::SceneObject::IModelNode {
 public:
  void AddRef() override { ++references; }
  void Release() override {
    if (--references == 0) delete this;
  }
  void SetWorldMatrix(const YORB::Ulka::Engine::Math::Matrix& matrix) override { world = matrix; }
  void SetVisible(bool v) override { visible = v; }
  bool IsVisible() const override { return visible; }
  bool IsEmpty() const override { return false; }
  void SetEmpty() override {}
  std::int32_t GetJointCount() const override { return -7; }  // never asked by the application's rules
  std::int32_t FindJoint(const char*, bool) const override { return -7; }
  void GetJointWorldMatrix(YORB::Ulka::Engine::Math::Matrix& out, std::int32_t) const override {
    out.SetIdentity();
  }
  void GetJointBindMatrix(YORB::Ulka::Engine::Math::Matrix& out, std::int32_t) const override {
    out.SetIdentity();
  }
  void GetJointMatrix(YORB::Ulka::Engine::Math::Matrix& out, std::int32_t) const override {
    out.SetIdentity();
  }
  void SetJointMatrix(std::int32_t, const YORB::Ulka::Engine::Math::Matrix&, bool) override {}
  void SetDrawEnvWord(std::uintptr_t) override {}
  std::uintptr_t GetDrawEnvWord() const override { return 0; }
  void SetDrawMask(std::uint32_t) override {}
  void SetOwnerActor(YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {}
  void SetParentNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode*) override {}
  std::uint32_t GetFlagWord() const override { return flags; }
  void SetFlagWord(std::uint32_t value) override { flags = value; }
  void SetLightSetWord(std::uintptr_t value) override { lightSet = value; }
  void SetDrawParameterWord(std::uintptr_t value) override { drawParameter = value; }
  void SetScalarParameter(float value) override { factor = value; }
  float GetScalarParameter() const override { return factor; }
  void SetVectorParameter(const YORB::Ulka::Engine::Math::Vector& v) override { colour = v; }
  YORB::Ulka::Engine::Math::Vector GetVectorParameter() const override { return colour; }
  void SetParameterA(const YORB::Ulka::Engine::Math::Vector& v) override { colourA = v; }
  void SetParameterB(const YORB::Ulka::Engine::Math::Vector& v) override { colourB = v; }
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* GetJointSkeleton() const override { return skeleton; }
  const YORB::Ulka::Engine::Dw::SceneGraph::ElementId::IElementIdContainer* GetAttachPoints() const override {
    return points;
  }
  bool GetInstanceMatrix(YORB::Ulka::Engine::Math::Matrix& out) const override {
    out = world;
    return true;
  }
  void SetStateWord(std::int32_t value) override { state = value; }
  void SetPreviousStateWord(std::int32_t value) override { previousState = value; }

  int references = 0;
  bool visible = false;
  std::uint32_t flags = 0;
  std::uintptr_t lightSet = 0;
  std::uintptr_t drawParameter = 0;
  float factor = 1.0f;
  YORB::Ulka::Engine::Math::Vector colour{1.0f, 1.0f, 1.0f, 0.5f};
  YORB::Ulka::Engine::Math::Vector colourA{1.0f, 1.0f, 1.0f, 1.0f};
  YORB::Ulka::Engine::Math::Vector colourB{1.0f, 1.0f, 1.0f, 1.0f};
  YORB::Ulka::Engine::Math::Matrix world = Identity();
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* skeleton = nullptr;
  const YORB::Ulka::Engine::Dw::SceneGraph::ElementId::IElementIdContainer* points = nullptr;
  std::int32_t state = 0;
  std::int32_t previousState = 0;

 private:
  static YORB::Ulka::Engine::Math::Matrix Identity() {
    YORB::Ulka::Engine::Math::Matrix m;
    m.SetIdentity();
    return m;
  }
};

class InstanceCreator : public YORB::Ulka::Engine::Fw::SceneObject::IModelInstanceCreator {
 public:
  std::size_t GetPartSize(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t) override {
    return 64;
  }
  std::size_t GetWorkingSize(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*,
                             std::int32_t) override {
    return 64;
  }
  void SetNodeBlock(void*, std::size_t) override {}
  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* Build(
      YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t, bool, const char*,
      YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver*) override {
    last = new InstanceDouble;
    return last;
  }
  void Finish(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t,
              YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver*) override {}
  InstanceDouble* last = nullptr;
};

class RecordingEffectActor final : public Application::Scene::Vfx::ITalmereVfxActor {
 public:
  using ITalmereVfxActor::ITalmereVfxActor;
  void SetFlagA(bool) override {}
  bool IsFlagA() const override { return false; }
  void SetFlagB(bool) override {}
  bool IsFlagB() const override { return false; }
  YORB::Ulka::Engine::Math::Matrix* GetAimedJointMatrix(YORB::Ulka::Engine::Math::Matrix* out,
                                                        std::int32_t) override {
    return out;
  }
  void SetState(std::int32_t value) override { states.push_back(value); }
  void SetLightList(YORB::Ulka::Engine::Dw::Renderer::LightSet* lights) override {
    lightLists.push_back(lights);
  }

  std::vector<std::int32_t> states;
  std::vector<YORB::Ulka::Engine::Dw::Renderer::LightSet*> lightLists;
};

class EffectOwner : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                    public Application::Scene::Model::ITalmereEffectActorSource {
 public:
  EffectOwner() : Actor("owner", 0, nullptr) {}
  Application::Scene::Vfx::ITalmereVfxActor* GetCurrentEffectActor() override {
    ++asked;
    return current;
  }
  Application::Scene::Vfx::ITalmereVfxActor* current = nullptr;
  int asked = 0;
};

}  // namespace Application::Scene::Model::ModelTest
