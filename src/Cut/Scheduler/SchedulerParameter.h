#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Cut::Scheduler {

class IInquiryGameActor;

// The world's frame rate as the cut player reads and sets it.
class IFrameRate {
 public:
  virtual ~IFrameRate() = default;
  virtual void SetFrameRate(float framesPerSecond) = 0;
  virtual float GetFrameRate() const = 0;
};

// A frame rate that is only a number (30 frames a second at first); the
// player's own when the world gives none.
class FixedFrameRate : public IFrameRate {
 public:
  void SetFrameRate(float framesPerSecond) override { rate_ = framesPerSecond; }
  float GetFrameRate() const override { return rate_; }

 private:
  float rate_ = 30.0f;
};

// The world's loader of resource packs: (pack name, the cut's node).
class IPackHandler {
 public:
  virtual ~IPackHandler() = default;
  virtual bool Load(const char* name, Dw::SceneGraph::Resource::ResourceNode* node) = 0;
  virtual bool Unload(const char* name, Dw::SceneGraph::Resource::ResourceNode* node) = 0;
  virtual bool IsLoaded(const char* name, Dw::SceneGraph::Resource::ResourceNode* node) = 0;
};

// What every scheduler of the player is built with.
class SchedulerParameter : public Common::CutSceneMemoryObject {
 public:
  SchedulerParameter(Fw::SceneObject::IWorld* world, std::intptr_t value)
      : world_(world),
        resources_(world != nullptr ? world->GetResourceSceneGraph() : nullptr),
        value_(value) {}
  ~SchedulerParameter() override = default;

  Fw::SceneObject::IWorld* GetWorld() const { return world_; }
  Fw::SceneObject::IResourceSceneGraph* GetResourceManager() const { return resources_; }
  std::intptr_t GetValue() const { return value_; }
  IInquiryGameActor* GetInquiryActor() const { return inquiry_; }
  void SetInquiryActor(IInquiryGameActor* inquiry) { inquiry_ = inquiry; }
  IPackHandler* GetPackHandler() const { return packs_; }
  void SetPackHandler(IPackHandler* packs) { packs_ = packs; }

 private:
  Fw::SceneObject::IWorld* world_;
  Fw::SceneObject::IResourceSceneGraph* resources_;
  std::intptr_t value_;
  IInquiryGameActor* inquiry_ = nullptr;
  IPackHandler* packs_ = nullptr;
};

// The player's playback settings; every field 0 when made.
class PreviewParameter : public Common::CutSceneMemoryObject {
 public:
  std::int32_t values[5] = {};
  std::uint32_t fixedPreviewFrameRate = 0;  // low byte used
  std::uint8_t loop = 0;
  std::int32_t extra = 0;

  bool UsesFixedFrameRate() const { return (fixedPreviewFrameRate & 0xFF) != 0; }
  bool Loops() const { return loop != 0; }
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
