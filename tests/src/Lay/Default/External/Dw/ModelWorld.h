#pragma once

// An engine world whose actor container builds real actors and model
// objects, for the layout's default model drawable: the instance creator
// makes a renderer drawable that is the model objects' node, with a local
// box and a skeleton the motion controller drives (no joints, so motions
// play without a scene graph). Also an instance object with a name, a base
// object and a local matrix of the test's, and motion resources.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/World.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "tools/Animation/AnimationFiles.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dw::LayModelWorld {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace M = YORB::Ulka::Engine::Math;

class SkeletonStub : public SO::IMotionSkeleton {
 public:
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::IAttributeAccessor*> GetJoints() override { return {}; }
  std::uint16_t GetJointCount() const override { return 0; }
  void RequestUpdate() override {}
  void SetRootDriven(bool) override {}
  void SetRootTransform(const M::Vector&, const M::Vector&) override {}
};

// The renderer drawable as the model object's node, with a fixed local box.
class ModelNode final : public R::DrawableObject, public SO::IModelNode {
 public:
  ModelNode(const M::Vector& minimum, const M::Vector& maximum) : min_(minimum), max_(maximum) {}
  void AddRef() override { R::DrawableObject::AddRef(); }
  void Release() override { R::DrawableObject::Release(); }
  void SetWorldMatrix(const M::Matrix& matrix) override { SetMatrix(matrix); }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  bool IsEmpty() const override { return false; }
  void SetEmpty() override {}
  std::int32_t GetJointCount() const override { return 0; }
  std::int32_t FindJoint(const char*, bool) const override { return -1; }
  void GetJointWorldMatrix(M::Matrix& out, std::int32_t) const override { out = GetMatrix(); }
  void GetJointBindMatrix(M::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointMatrix(M::Matrix& out, std::int32_t) const override { out = GetMatrix(); }
  void SetJointMatrix(std::int32_t, const M::Matrix&, bool) override {}
  void SetDrawEnvWord(std::uintptr_t value) override { drawEnv = value; }
  std::uintptr_t GetDrawEnvWord() const override { return drawEnv; }
  void SetDrawMask(std::uint32_t) override {}
  void SetOwnerActor(SO::Actor*) override {}
  void SetParentNode(SO::IModelNode*) override {}
  bool GetLocalBounds(M::Vector& minimum, M::Vector& maximum) const override {
    minimum = min_;
    maximum = max_;
    return true;
  }
  void SetWorldBoundsCentre(const M::Vector& c) override { centre = c; }
  SO::IMotionSkeleton* GetMotionSkeleton() override { return &skeleton_; }
  // The state as the fade mode (bits 18-19 of the mode word).
  std::uint32_t GetModeWord() const override { return modeWord; }
  void StartFade(float duration, std::uint32_t mode) override {
    fadeDuration = duration;
    modeWord = (modeWord & ~(3u << 18)) | (mode << 18);
  }
  void SetFadeSource(std::uint32_t mode) override { fadeSource = mode; }

  std::uintptr_t drawEnv = 0;
  std::uint32_t modeWord = 0;
  std::uint32_t fadeSource = 0;
  float fadeDuration = -1.0f;
  M::Vector centre{0.0f, 0.0f, 0.0f, 0.0f};

 private:
  M::Vector min_, max_;
  bool visible_ = true;
  SkeletonStub skeleton_;
};

class Creator : public SO::IModelInstanceCreator {
 public:
  static constexpr std::size_t kBlockSize = 64;
  std::size_t GetPartSize(SO::ResourceNode* const*, std::int32_t) override { return kBlockSize; }
  std::size_t GetWorkingSize(SO::ResourceNode* const*, std::int32_t) override { return kBlockSize; }
  void SetNodeBlock(void*, std::size_t) override {}
  SO::IModelNode* Build(SO::ResourceNode* const*, std::int32_t count, bool, const char*,
                        SO::IReferenceSolver*) override {
    if (count == 0) return nullptr;
    last = new ModelNode(boundsMin, boundsMax);
    return last;
  }
  void Finish(SO::ResourceNode* const*, std::int32_t, SO::IReferenceSolver*) override {}
  M::Vector boundsMin{-1.0f, 0.0f, -2.0f, 1.0f};
  M::Vector boundsMax{3.0f, 4.0f, 2.0f, 1.0f};
  ModelNode* last = nullptr;
};

// The engine world: only its actor container is real.
class ModelWorld : public SO::IWorld {
 public:
  ModelWorld() : actors_(this, nullptr, &creator) {}
  SO::IActorContainer* GetActorContainer() override { return &actors_; }
  SO::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  SO::ICameraContainer* GetCameraContainer() override { return nullptr; }
  YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return nullptr;
  }
  SO::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  SO::IDrawManager* GetDrawManager() override { return nullptr; }
  SO::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  SO::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  Creator creator;  // before the container, which keeps its address

 private:
  SO::ActorContainer actors_;
};

// A model resource the actor takes (the root of a model's resources).
inline SG::ResourceRoot* MakeModelRoot(const char* name) {
  auto* root = new SG::ResourceRoot(SG::ResourceUid::FromText(name), 0);
  root->AddRef();
  return root;
}

// A motion of `endFrame` frames (one key track on an unbound node); the
// caller holds one reference.
inline A::AnimationResourceNode* MakeMotion(const char* name, float endFrame) {
  A::InitializeAnimation();
  AnimationFiles::AnimationFileWriter w;
  w.SetEndFrame(endFrame);
  w.SetNodeNames({"root"});
  AnimationFiles::Group g;
  g.id = 0;
  AnimationFiles::Curve c;
  c.name = "tx";
  c.kind = AnimationFiles::Kind::kLinear16;
  c.keys = {{0, 0.0f}, {endFrame, endFrame * 0.1f}};
  g.curves = {c};
  w.SetCurveGroups({g});
  const AnimationFiles::Bytes bytes = w.Build();
  auto* node = new A::AnimationResourceNode(name, A::kTypeAnimation, bytes.data(),
                                            static_cast<std::uint32_t>(bytes.size()));
  node->AddRef();
  return node;
}

// An instance object with the test's name, base object, property and local matrix.
class ModelInstance : public L::LayoutInstanceObject {
 public:
  ModelInstance() { local.SetIdentity(); }
  const char* GetName() const override { return name.c_str(); }
  L::ILayoutBaseObject* GetBaseObject() override { return base; }
  const L::ILayoutBaseObject* GetBaseObject() const override { return base; }
  L::ILayoutInstanceObjectProperty* GetInstanceProperty() override { return property; }
  const L::ILayoutInstanceObjectProperty* GetInstanceProperty() const override { return property; }
  M::Matrix& GetLocalMatrix(M::Matrix& out) const override {
    out = local;
    return out;
  }
  std::string name = "chip";
  L::ILayoutBaseObject* base = nullptr;
  L::ILayoutInstanceObjectProperty* property = nullptr;
  M::Matrix local;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw::LayModelWorld
