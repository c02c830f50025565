#pragma once

// The face of a model object's physics controller: the application fades the
// physics entries (IK, clipping, bone chains) of a model in and out through
// it. Operations in the order of the controller's table.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
namespace Controllers {
class IPhysicsInstance;
class SetupArena;
}  // namespace Controllers
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace YORB::Ulka::Engine::Common::ISceneObject {

class IPhysicsController {
 public:
  virtual ~IPhysicsController() = default;
  // Adds the entries of every physics resource node under `node`; without an
  // arena one is sized over the tree and allocated first.
  virtual bool Setup(Dw::SceneGraph::Resource::ResourceNode* node,
                     Fw::SceneObject::Controllers::SetupArena* arena) = 0;
  virtual void Release() = 0;
  // -1 when no entry has the name.
  virtual std::int32_t FindEntry(const char* name) const = 0;
  virtual std::int32_t GetEntryCount() const = 0;
  virtual const char* GetEntryName(std::int32_t index) const = 0;
  // Fades over `ticks` engine ticks (300000 a second); Enable and Disable
  // switch at once.
  virtual void FadeInEntry(std::int32_t index, std::int64_t ticks) = 0;
  virtual void EnableEntry(std::int32_t index) = 0;
  virtual void FadeOutEntry(std::int32_t index, std::int64_t ticks) = 0;
  virtual void DisableEntry(std::int32_t index) = 0;
  // Given to every bone-chain entry.
  virtual void SetChainParameter(float value) = 0;
  virtual Fw::SceneObject::Actor* GetModelActor() const = 0;
  virtual void SetControllerScale(float s) = 0;
  virtual float GetControllerScale() const = 0;
  virtual void SetInstanceScale(float s) = 0;
  virtual float GetInstanceScale() const = 0;
  virtual Fw::SceneObject::Controllers::IPhysicsInstance* GetPhysicsInstance() const = 0;
  virtual void SetInstanceUserWords(std::uint32_t a, std::uint32_t b) = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
