#pragma once

// What the scheduled-effect controller and its container ask of their owner
// actor and the cut runtime: a cut scene object made for a cut resource
// (through the owner's cut-scene manager and its creator, with a finder over
// the resource scene graph) and given back (the cut scene player then
// destroys its released objects), and references on held resource nodes.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Vfx {
class VfxTalmereParameter;
}

namespace Application::Scene::SchEffect {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

// A running effect schedule as the controller drives it.
class ISchEffectSchedule {
 public:
  static constexpr std::int32_t kStopped = 4;

  virtual ~ISchEffectSchedule() = default;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual std::int32_t GetState() const = 0;
  // The record the schedule's clips read (the user record of its register).
  virtual void SetParameter(Vfx::VfxTalmereParameter* parameter) = 0;
};

class ISchEffectHost {
 public:
  virtual ~ISchEffectHost() = default;
  // Null when the cut scene object cannot be made.
  virtual ISchEffectSchedule* CreateSchedule(ResourceNode* cutResource) = 0;
  // Takes the listeners off, releases the schedule and flushes the player.
  virtual void ReleaseSchedule(ISchEffectSchedule* schedule) = 0;
  virtual void AddReference(ResourceNode* node) = 0;
  virtual void ReleaseReference(ResourceNode* node) = 0;
};

}  // namespace Application::Scene::SchEffect
