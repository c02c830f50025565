#pragma once

// Layout objects for the layout's own clips: an instance object whose base
// object and property are the caller's, base objects of a kind that find
// one motion by name, and recording effect, sound, collision and model
// properties with a recording animation drawable.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Lay/Default/External/Dw/ILayoutAnimationDrawable.h"
#include "src/Lay/Library/Kinds/EffectKind.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectKinds.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayObjectDoubles {

// An instance object whose base object and property are the test's.
class PlacedObject : public Parvel::Layout::LayoutInstanceObject {
 public:
  Parvel::Layout::ILayoutBaseObject* GetBaseObject() override { return base; }
  const Parvel::Layout::ILayoutBaseObject* GetBaseObject() const override { return base; }
  Parvel::Layout::ILayoutInstanceObjectProperty* GetInstanceProperty() override { return property; }
  const Parvel::Layout::ILayoutInstanceObjectProperty* GetInstanceProperty() const override {
    return property;
  }
  Parvel::Layout::ILayoutBaseObject* base = nullptr;
  Parvel::Layout::ILayoutInstanceObjectProperty* property = nullptr;
};

// A base object of a kind that finds one motion by its 16-byte name.
template <std::uint32_t kKind>
class MotionBase : public Parvel::Layout::CoreOnlyBaseObject<kKind, Parvel::Layout::ILayoutBaseObject> {
 public:
  Parvel::Layout::ResourceNode* FindResource(const std::uint32_t& type, const char* name16) override {
    asked = std::string(name16, strnlen(name16, 16));
    askedType = type;
    return asked == motionName ? motion : nullptr;
  }
  std::string motionName, asked;
  std::uint32_t askedType = 0;
  Parvel::Layout::ResourceNode* motion = nullptr;
};

class EffectDouble : public Parvel::Layout::Kinds::IKindEffectManipulator {
 public:
  bool Initialize(Parvel::Layout::ResourceNode*, Parvel::Layout::ILayoutManager*) override { return true; }
  bool Start(bool, std::uint32_t, const Math::Matrix&, std::int32_t) override { return true; }
  void SetTransform(const Math::Matrix&) override {}
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  void SetOwner(Parvel::Layout::ILayoutInstanceObjectProperty*) override {}
  void Kill() override { ++kills; }
  void Restart(std::int32_t frame) override { restarts.push_back(frame); }
  bool visible = false;
  int kills = 0;
  std::vector<std::int32_t> restarts;
};

class VfxPropertyDouble
    : public Parvel::Layout::Kinds::KindInstanceProperty<Parvel::Layout::IVfxInstanceObjectProperty, 15> {
 public:
  std::uint32_t GetStartWord() const override { return 0; }
  bool CreateEffect(Parvel::Layout::ResourceNode*, Parvel::Layout::ResourceNode*,
                    const Math::Matrix&) override {
    return true;
  }
  void ReleaseEffects() override {}
  Parvel::Layout::Kinds::IKindEffectManipulator* GetEffect() const override { return own; }
  void SetEffectTransform(const Math::Matrix&) override {}
  Parvel::Layout::Kinds::IKindEffectManipulator* StartAdditionalEffect(std::int32_t value) override {
    spawnedWith.push_back(value);
    return &spawned;
  }
  void ReleaseAdditionalEffect(Parvel::Layout::Kinds::IKindEffectManipulator*) override {}
  EffectDouble* own = nullptr;
  EffectDouble spawned;
  std::vector<std::int32_t> spawnedWith;
};

class SoundPropertyDouble
    : public Parvel::Layout::Kinds::KindInstanceProperty<Parvel::Layout::ISEInstanceObjectProperty, 6> {
 public:
  void SetPageId(std::int32_t) override {}
  std::int32_t GetPageId() const override { return 0; }
  std::int32_t GetSoundObjectId() const override { return 0; }
  std::uint8_t GetHeaderByte17() const override { return 0; }
  bool CreateSoundObject(std::uint32_t argument) override {
    started.push_back(static_cast<std::int32_t>(argument));
    return true;
  }
  bool StopSound(std::uint32_t fade) override {
    stopped.push_back(fade);
    return true;
  }
  std::int32_t SetSoundLevel(float) override { return 0; }
  bool IsPlaying() const override { return false; }
  std::vector<std::int32_t> started;
  std::vector<std::uint32_t> stopped;
};

class CollisionPropertyDouble : public Parvel::Layout::LayoutInstanceObjectPropertyBase {
 public:
  std::uint32_t GetType() const override { return 9; }
  void SetRigidBodyEnabled(bool on) override { switches.push_back(on); }
  std::vector<bool> switches;
};

class AnimationDrawable : public Parvel::Layout::ILayoutDrawable, public Dw::ILayoutAnimationDrawable {
 public:
  bool GetBoundingBox(Math::Vector&, Math::Vector&) const override { return false; }
  void SetWorldMatrix(const Math::Matrix&) override {}
  bool Request(std::uint32_t) override { return false; }
  std::int32_t AddAnimation(Parvel::Layout::ResourceNode* animation) override {
    log.push_back("add");
    added = animation;
    return 7;
  }
  bool RemoveAnimation(std::int32_t handle) override {
    log.push_back("remove " + std::to_string(handle));
    return true;
  }
  void PlayAnimation(std::int32_t handle, std::uint32_t flags) override {
    log.push_back("play " + std::to_string(handle) + " " + std::to_string(flags));
  }
  void StopAnimation(std::int32_t handle) override { log.push_back("stop " + std::to_string(handle)); }
  std::vector<std::string> log;
  Parvel::Layout::ResourceNode* added = nullptr;
};

class ModelPropertyDouble : public Parvel::Layout::LayoutInstanceObjectPropertyBase {
 public:
  std::uint32_t GetType() const override { return 1; }
  Parvel::Layout::ILayoutDrawable* GetTypeObject(std::uint32_t index) override {
    return index == 0 ? drawable : nullptr;
  }
  Parvel::Layout::ILayoutDrawable* drawable = nullptr;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayObjectDoubles
