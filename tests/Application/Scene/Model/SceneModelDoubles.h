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

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Math = YORB::Ulka::Engine::Math;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;

class InstanceDouble : public SO::IModelNode {
 public:
  void AddRef() override { ++references; }
  void Release() override {
    if (--references == 0) delete this;
  }
  void SetWorldMatrix(const Math::Matrix& matrix) override { world = matrix; }
  void SetVisible(bool v) override { visible = v; }
  bool IsVisible() const override { return visible; }
  bool IsEmpty() const override { return false; }
  void SetEmpty() override {}
  std::int32_t GetJointCount() const override { return -7; }  // never asked by the application's rules
  std::int32_t FindJoint(const char*, bool) const override { return -7; }
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointBindMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void SetJointMatrix(std::int32_t, const Math::Matrix&, bool) override {}
  void SetDrawEnvWord(std::uintptr_t) override {}
  std::uintptr_t GetDrawEnvWord() const override { return 0; }
  void SetDrawMask(std::uint32_t) override {}
  void SetOwnerActor(SO::Actor*) override {}
  void SetParentNode(SO::IModelNode*) override {}
  std::uint32_t GetFlagWord() const override { return flags; }
  void SetFlagWord(std::uint32_t value) override { flags = value; }
  void SetLightSetWord(std::uintptr_t value) override { lightSet = value; }
  void SetDrawParameterWord(std::uintptr_t value) override { drawParameter = value; }
  void SetScalarParameter(float value) override { factor = value; }
  float GetScalarParameter() const override { return factor; }
  void SetVectorParameter(const Math::Vector& v) override { colour = v; }
  Math::Vector GetVectorParameter() const override { return colour; }
  void SetParameterA(const Math::Vector& v) override { colourA = v; }
  void SetParameterB(const Math::Vector& v) override { colourB = v; }
  SG::Skeleton* GetJointSkeleton() const override { return skeleton; }
  const SG::ElementId::IElementIdContainer* GetAttachPoints() const override { return points; }
  bool GetInstanceMatrix(Math::Matrix& out) const override {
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
  Math::Vector colour{1.0f, 1.0f, 1.0f, 0.5f};
  Math::Vector colourA{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector colourB{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Matrix world = Identity();
  SG::Skeleton* skeleton = nullptr;
  const SG::ElementId::IElementIdContainer* points = nullptr;
  std::int32_t state = 0;
  std::int32_t previousState = 0;

 private:
  static Math::Matrix Identity() {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }
};

class InstanceCreator : public SO::IModelInstanceCreator {
 public:
  std::size_t GetPartSize(SO::ResourceNode* const*, std::int32_t) override { return 64; }
  std::size_t GetWorkingSize(SO::ResourceNode* const*, std::int32_t) override { return 64; }
  void SetNodeBlock(void*, std::size_t) override {}
  SO::IModelNode* Build(SO::ResourceNode* const*, std::int32_t, bool, const char*,
                        SO::IReferenceSolver*) override {
    last = new InstanceDouble;
    return last;
  }
  void Finish(SO::ResourceNode* const*, std::int32_t, SO::IReferenceSolver*) override {}
  InstanceDouble* last = nullptr;
};

class RecordingEffectActor final : public Application::Scene::Vfx::ITalmereVfxActor {
 public:
  using ITalmereVfxActor::ITalmereVfxActor;
  void SetFlagA(bool) override {}
  bool IsFlagA() const override { return false; }
  void SetFlagB(bool) override {}
  bool IsFlagB() const override { return false; }
  Math::Matrix* GetAimedJointMatrix(Math::Matrix* out, std::int32_t) override { return out; }
  void SetState(std::int32_t value) override { states.push_back(value); }
  void SetLightList(YORB::Ulka::Engine::Dw::Renderer::LightSet* lights) override {
    lightLists.push_back(lights);
  }

  std::vector<std::int32_t> states;
  std::vector<YORB::Ulka::Engine::Dw::Renderer::LightSet*> lightLists;
};

class EffectOwner : public SO::Actor, public Application::Scene::Model::ITalmereEffectActorSource {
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
