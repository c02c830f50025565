#pragma once

// The engine's default drawable of layout instances that show a model (BG
// chips, BG parts, characters): an engine actor made in the layout world's
// engine world for the instance, placed at the instance's transform, that
// takes the layout's visibility, draw switches and animation requests on to
// the actor, its model object, the model's renderer drawable and its motion
// controller. Every operation does nothing (or answers false, -1, 0 or null)
// when the part it needs is missing.
//
// The display manager makes it through `LayDefaultModelObjectFactory` under
// kind 0; an application replaces that factory by registering its own under
// the same kind.

#include <cstdint>
#include <utility>
#include <vector>

#include "src/Fw/SceneObject/Actor.h"
#include "src/Lay/Default/External/Dw/ILayoutAnimationDrawable.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Lay/Library/MotionUtils.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawableObject;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
class MotionController;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

class LayDefaultModelObject : public Parvel::LayoutMemoryObject,
                              public Parvel::Layout::Kinds::IKindModelDrawable,
                              public ILayoutAnimationDrawable,
                              public Engine::Fw::SceneObject::IActorListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";
  // Actor kinds by the instance's base-object type.
  static constexpr std::int32_t kCharacterActorKind = 1;
  static constexpr std::int32_t kBGPartsActorKind = 2;
  static constexpr std::int32_t kBGChipActorKind = 3;
  static constexpr std::int32_t kOtherActorKind = 0;
  // Bits of the renderer drawable's layout flag word.
  static constexpr std::uint32_t kFirstDrawFlagBit = 2;  // SetDrawFlag2 .. SetDrawFlag5: bits 2 to 5
  static constexpr std::uint32_t kDrawFlag12Bit = 12;
  // The shadow switch in the drawable's layout state byte.
  static constexpr std::uint8_t kShadowBit = 0x08;
  // Only a draw-mode value with this bit is taken; its low two bits are the mode.
  static constexpr std::uint8_t kDrawModeValid = 0x80;
  static constexpr std::uint8_t kDrawModeMask = 0x03;
  static constexpr std::size_t kAnimationNameSize = 16;

  LayDefaultModelObject() = default;
  ~LayDefaultModelObject() override;
  LayDefaultModelObject(const LayDefaultModelObject&) = delete;
  LayDefaultModelObject& operator=(const LayDefaultModelObject&) = delete;

  // Makes the actor for `instance` (replacing the one made before) in the
  // layout world's engine world and places it at instance x parent. False
  // for a null resource (the previous actor stays) or without an engine
  // world; true once an actor is asked for, even when the world makes none.
  bool SetupModel(Parvel::Layout::ResourceNode* resource, Parvel::Layout::ILayoutInstanceObject* instance,
                  const Math::Matrix& parent);
  Parvel::Layout::ResourceNode* GetResource() const { return resource_; }
  // Destroys the actor and forgets the resource.
  void Release();

  // The model object's transform, the node's matrix and its world-space
  // bounding centre (the local box's midpoint placed by the matrix).
  void SetTransform(const Math::Matrix& matrix);
  // The model object's state (its blend state).
  std::uint32_t GetInstanceState() const;
  // With `next` != 0 and a positive time: a blend from `state` to `next`
  // over `time`; otherwise `state` at once. The model's blend has no modes.
  void ChangeState(std::uint32_t state, std::uint32_t next, std::uint32_t mode, float time);
  // index 2 to 5 and 12: that bit of the drawable's layout flag word.
  void SetDrawFlagBit(std::uint32_t bit, bool on);
  void SetDrawGroup(std::uint8_t group) override;
  // Only a value with bit 7 set changes the mode (its low two bits).
  void SetDrawMode(std::uint8_t value);
  // The model object's visibility switch, negated.
  void SetHidden(bool hidden);
  std::uint8_t GetDrawGroup() const { return drawGroup_; }
  std::uint8_t GetDrawMode() const { return drawMode_; }

  // Animations: pairs of (handle, resource) in order of addition.
  std::int32_t AddAnimation(Parvel::Layout::ResourceNode* animation) override;
  // Removes the first pair of the handle; a handle >= 0 is removed from the
  // controller even when it is not in the list. False without a controller.
  bool RemoveAnimation(std::int32_t handle) override;
  void ClearAnimations();
  std::uint32_t GetAnimationCount() const { return static_cast<std::uint32_t>(animations_.size()); }
  // -1 outside the count.
  std::int32_t GetAnimationHandle(std::uint32_t index) const;
  // The first pair whose resource has the type code and whose name, cut to
  // its last 15 characters and zero-padded, equals the 16 bytes; -1 when none.
  std::int32_t FindAnimation(std::uint32_t typeCode, const char* name16) const;
  // The flags are the controller's play priority (their low byte).
  void PlayAnimation(std::int32_t handle, std::uint32_t flags) override;
  bool IsAnimationPlaying(std::int32_t handle) const;
  void StopAnimation(std::int32_t handle) override;
  void StopAllAnimations();
  // A negative rate: the animation's own pace.
  void SetAnimationRate(std::int32_t handle, float rate);
  // 0.0 without that animation.
  float GetAnimationRate(std::int32_t handle) const;
  void SetAnimationLoop(std::int32_t handle, std::uint32_t value);
  void SetAnimationTimeScale(float scale);
  // Counted: the first suspension stops the updates, the last resume starts them.
  void SetSuspended(bool suspended);
  std::int32_t GetSuspendCount() const { return suspendCount_; }
  static bool IsValidHandle(std::int32_t handle) { return handle >= 0; }

  // Bit 0 of the named sub-model's flags; false without such a sub-model.
  bool SetSubModelFlag(const char* name, bool on);
  // 1 sets the drawable's mesh flags, any other value clears them.
  bool SetMeshFlags(std::uint32_t flag);
  // The model's box placed by the node's matrix; the model's own box.
  bool GetWorldBounds(Math::Vector& minimum, Math::Vector& maximum) const;
  bool GetLocalBounds(Math::Vector& minimum, Math::Vector& maximum) const;
  // The actor: what effects attach to. Null without one.
  Engine::Fw::SceneObject::Actor* GetSceneObject() const { return actor_; }

  // ILayoutDrawable: the world box, the transform, and the mesh flags.
  bool GetBoundingBox(Math::Vector& minimum, Math::Vector& maximum) const override {
    return GetWorldBounds(minimum, maximum);
  }
  void SetWorldMatrix(const Math::Matrix& world) override { SetTransform(world); }
  bool Request(std::uint32_t value) override { return SetMeshFlags(value); }

  // IKindModelDrawable (the model kinds' view of the same operations).
  void Setup(Parvel::Layout::ResourceNode* model, Parvel::Layout::ILayoutInstanceObject* instance,
             const Math::Matrix& parent) override {
    (void)SetupModel(model, instance, parent);
  }
  // The model object's draw environment.
  void SetDrawEnvironment(const std::uint8_t* environment) override;
  // Flags 1 to 4: bits 2 to 5; flag 5 hides the model.
  void SetDrawFlag(std::uint32_t index, bool on) override;
  void SetOptionalMode(std::uint8_t mode) override { SetDrawMode(mode); }
  Parvel::Display::MotionUtils::IMotionContainer* GetMotionContainer() override { return &motions_; }
  void Activate() override {}
  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  void HideCounted() override { SetSuspended(true); }
  // The controller's play of that animation with the blend value as its
  // flags; every animation stopped.
  void StartMotion(std::int32_t index, std::uint32_t blend) override { PlayAnimation(index, blend); }
  void StopAllMotions() override { StopAllAnimations(); }

  // IActorListener: the world released the actor first.
  void OnActorReleased(Engine::Fw::SceneObject::Actor* actor) override;

  Engine::Fw::SceneObject::ModelObject* GetModelObject() const;
  Engine::Fw::SceneObject::MotionController* GetController() const;
  Engine::Dw::Renderer::DrawableObject* GetNode() const;

 private:
  // The model kinds' motion container over this drawable's animations: a
  // motion added plays at once; its index is the animation handle.
  class MotionContainer final : public Parvel::Display::MotionUtils::IMotionContainer {
   public:
    explicit MotionContainer(LayDefaultModelObject& owner) : owner_(owner) {}
    std::int32_t FindMotion(std::uint32_t typeCode, const char* name16) const override {
      return owner_.FindAnimation(typeCode, name16);
    }
    std::int32_t AddMotion(Parvel::Layout::ResourceNode* resource) override;
    void SetLoop(std::int32_t index, std::uint32_t value) override { owner_.SetAnimationLoop(index, value); }
    void SetSecondSetting(std::int32_t index, std::uint8_t value) override;
    void SetPosition(std::int32_t index, float frames) override;
    void SetSpeed(std::int32_t index, float speed) override { owner_.SetAnimationRate(index, speed); }
    bool IsPlaying(std::int32_t index) const override { return owner_.IsAnimationPlaying(index); }
    void Stop(std::int32_t index) override { owner_.StopAnimation(index); }
    void RemoveMotion(std::int32_t index) override { (void)owner_.RemoveAnimation(index); }

   private:
    LayDefaultModelObject& owner_;
  };

  static Math::Matrix IdentityMatrix() {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }
  void DestroyActor();

  Parvel::Layout::ResourceNode* resource_ = nullptr;
  Engine::Fw::SceneObject::Actor* actor_ = nullptr;
  std::vector<std::pair<std::int32_t, Parvel::Layout::ResourceNode*>> animations_;
  std::int32_t suspendCount_ = 0;
  Math::Matrix matrix_ = IdentityMatrix();
  std::uint8_t drawGroup_ = 0;
  std::uint8_t drawMode_ = 0;
  MotionContainer motions_{*this};
};

// Makes `LayDefaultModelObject`s (kind 0).
class LayDefaultModelObjectFactory : public Parvel::LayoutMemoryObject,
                                     public Parvel::Display::ILayoutDrawableFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";
  // Where the framework allocates the factory it registers.
  static constexpr const char* kFrameworkCategory = "Ulka.Engine.Fw.Framework";
  static constexpr std::uint32_t kKind = 0;

  std::uint32_t GetKind() const override { return kKind; }
  // Null when the allocation fails.
  Parvel::Layout::ILayoutDrawable* CreateDrawable() override;
};

// Registers a new `LayDefaultModelObjectFactory` with the layout system's
// display manager (the framework's drawable-factory step). False without a
// display manager or when the allocation fails.
bool RegisterLayDefaultModelObjectFactory();

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
