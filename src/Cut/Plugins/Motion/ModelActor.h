#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IActorContainer;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

struct MODEL_ACTOR_DATA {
  std::uint8_t bytes[Scheduler::CutData::kActorHeaderSize + 8];
};
struct SOUND_ACTOR_DATA {
  std::uint8_t bytes[Scheduler::CutData::kActorHeaderSize];
};
struct LAYOUT_ACTOR_DATA {
  std::uint8_t bytes[Scheduler::CutData::kActorHeaderSize];
};

// A cut actor that owns a model object of the game's scene: loading creates
// it (named after the actor, through the world's actor container) from the
// model resource the record names, releasing deletes it. Its scene object
// is that model, so clips reach it exactly while it exists.
class ModelActor : public Scheduler::BaseActorImpl<MODEL_ACTOR_DATA> {
 public:
  static constexpr std::size_t kResourceIndexOffset = 32;
  static constexpr std::int32_t kModelKind = 0;

  using BaseActorImpl::BaseActorImpl;
  ~ModelActor() override;

  // False when a model exists already, the record names no resource or the
  // resource or the model cannot be had.
  bool LoadResources() override;
  // Tells the actor's listeners, then deletes the model; false without one.
  bool ReleaseResources() override;
  Scheduler::SceneObject* GetSceneObject() const override { return model_; }

  // The record's resource number; -1 when the record does not reach it.
  std::int32_t GetResourceIndex() const;
  Dw::SceneGraph::Resource::ResourceNode* GetModelResource() const { return modelResource_; }

 private:
  Fw::SceneObject::IActorContainer* ModelCreator() const;

  Scheduler::SceneObject* model_ = nullptr;
  Dw::SceneGraph::Resource::ResourceNode* modelResource_ = nullptr;
};

// "CharacterActor" and "MapActor": model actors under their own kind names.
class CharacterActor : public ModelActor {
 public:
  static constexpr const char* kKindName = "CharacterActor";
  using ModelActor::ModelActor;
};
class MapActor : public ModelActor {
 public:
  static constexpr const char* kKindName = "MapActor";
  using ModelActor::ModelActor;
};

// "SoundActor" and "LayoutActor": the default actor under their kind names
// (no scene object).
class SoundActor : public Scheduler::BaseActorImpl<SOUND_ACTOR_DATA> {
 public:
  static constexpr const char* kKindName = "SoundActor";
  using BaseActorImpl::BaseActorImpl;
};
class LayoutActor : public Scheduler::BaseActorImpl<LAYOUT_ACTOR_DATA> {
 public:
  static constexpr const char* kKindName = "LayoutActor";
  using BaseActorImpl::BaseActorImpl;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
