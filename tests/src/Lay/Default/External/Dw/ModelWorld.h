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

class SkeletonStub : public YORB::Ulka::Engine::Fw::SceneObject::IMotionSkeleton {
 public:
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::IAttributeAccessor*> GetJoints() override { return {}; }
  std::uint16_t GetJointCount() const override { return 0; }
  void RequestUpdate() override {}
  void SetRootDriven(bool) override {}
  void SetRootTransform(const Math::Vector&, const Math::Vector&) override {}
};

// The renderer drawable as the model object's node, with a fixed local box.
class ModelNode final : public YORB::Ulka::Engine::Dw::Renderer::DrawableObject,
                        public YORB::Ulka::Engine::Fw::SceneObject::IModelNode {
 public:
  ModelNode(const Math::Vector& minimum, const Math::Vector& maximum) : min_(minimum), max_(maximum) {}
  void AddRef() override { YORB::Ulka::Engine::Dw::Renderer::DrawableObject::AddRef(); }
  void Release() override { YORB::Ulka::Engine::Dw::Renderer::DrawableObject::Release(); }
  void SetWorldMatrix(const Math::Matrix& matrix) override { SetMatrix(matrix); }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  bool IsEmpty() const override { return false; }
  void SetEmpty() override {}
  std::int32_t GetJointCount() const override { return 0; }
  std::int32_t FindJoint(const char*, bool) const override { return -1; }
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t) const override { out = GetMatrix(); }
  void GetJointBindMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointMatrix(Math::Matrix& out, std::int32_t) const override { out = GetMatrix(); }
  void SetJointMatrix(std::int32_t, const Math::Matrix&, bool) override {}
  void SetDrawEnvWord(std::uintptr_t value) override { drawEnv = value; }
  std::uintptr_t GetDrawEnvWord() const override { return drawEnv; }
  void SetDrawMask(std::uint32_t) override {}
  void SetOwnerActor(YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {}
  void SetParentNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode*) override {}
  bool GetLocalBounds(Math::Vector& minimum, Math::Vector& maximum) const override {
    minimum = min_;
    maximum = max_;
    return true;
  }
  void SetWorldBoundsCentre(const Math::Vector& c) override { centre = c; }
  YORB::Ulka::Engine::Fw::SceneObject::IMotionSkeleton* GetMotionSkeleton() override { return &skeleton_; }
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
  Math::Vector centre{0.0f, 0.0f, 0.0f, 0.0f};

 private:
  Math::Vector min_, max_;
  bool visible_ = true;
  SkeletonStub skeleton_;
};

class Creator : public YORB::Ulka::Engine::Fw::SceneObject::IModelInstanceCreator {
 public:
  static constexpr std::size_t kBlockSize = 64;
  std::size_t GetPartSize(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t) override {
    return kBlockSize;
  }
  std::size_t GetWorkingSize(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*,
                             std::int32_t) override {
    return kBlockSize;
  }
  void SetNodeBlock(void*, std::size_t) override {}
  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* Build(
      YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t count, bool, const char*,
      YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver*) override {
    if (count == 0) return nullptr;
    last = new ModelNode(boundsMin, boundsMax);
    return last;
  }
  void Finish(YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const*, std::int32_t,
              YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver*) override {}
  Math::Vector boundsMin{-1.0f, 0.0f, -2.0f, 1.0f};
  Math::Vector boundsMax{3.0f, 4.0f, 2.0f, 1.0f};
  ModelNode* last = nullptr;
};

// The engine world: only its actor container is real.
class ModelWorld : public YORB::Ulka::Engine::Fw::SceneObject::IWorld {
 public:
  ModelWorld() : actors_(this, nullptr, &creator) {}
  YORB::Ulka::Engine::Fw::SceneObject::IActorContainer* GetActorContainer() override { return &actors_; }
  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override {
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return nullptr; }
  YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  YORB::Ulka::Engine::Fw::SceneObject::IDrawManager* GetDrawManager() override { return nullptr; }
  YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override {
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override {
    return nullptr;
  }

  Creator creator;  // before the container, which keeps its address

 private:
  YORB::Ulka::Engine::Fw::SceneObject::ActorContainer actors_;
};

// A model resource the actor takes (the root of a model's resources).
inline YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* MakeModelRoot(const char* name) {
  auto* root = new YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot(
      YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::FromText(name), 0);
  root->AddRef();
  return root;
}

// A motion of `endFrame` frames (one key track on an unbound node); the
// caller holds one reference.
inline YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* MakeMotion(const char* name,
                                                                            float endFrame) {
  YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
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
  auto* node = new YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode(
      name, YORB::Ulka::Engine::Dw::Animation::kTypeAnimation, bytes.data(),
      static_cast<std::uint32_t>(bytes.size()));
  node->AddRef();
  return node;
}

// An instance object with the test's name, base object, property and local matrix.
class ModelInstance : public Parvel::Layout::LayoutInstanceObject {
 public:
  ModelInstance() { local.SetIdentity(); }
  const char* GetName() const override { return name.c_str(); }
  Parvel::Layout::ILayoutBaseObject* GetBaseObject() override { return base; }
  const Parvel::Layout::ILayoutBaseObject* GetBaseObject() const override { return base; }
  Parvel::Layout::ILayoutInstanceObjectProperty* GetInstanceProperty() override { return property; }
  const Parvel::Layout::ILayoutInstanceObjectProperty* GetInstanceProperty() const override {
    return property;
  }
  Math::Matrix& GetLocalMatrix(Math::Matrix& out) const override {
    out = local;
    return out;
  }
  std::string name = "chip";
  Parvel::Layout::ILayoutBaseObject* base = nullptr;
  Parvel::Layout::ILayoutInstanceObjectProperty* property = nullptr;
  Math::Matrix local;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw::LayModelWorld
