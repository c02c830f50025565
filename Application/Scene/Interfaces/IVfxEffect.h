#pragma once

// An effect object of the effects engine as the scene's effect actors drive
// it: listener, start, stop, release and placement; and the instance
// creation of a loaded effect resource node. The effects adapter implements
// both; tests use doubles.

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Interfaces {

class IVfxEffect;

// What an effect tells the actor that listens to it.
class IVfxEffectListener {
 public:
  virtual ~IVfxEffectListener() = default;
  // The effect ended and is being released: its address must not be used
  // afterwards.
  virtual void OnEffectReleased(IVfxEffect* effect) = 0;
};

class IVfxEffect {
 public:
  static constexpr std::int32_t kStopValue = 1;

  virtual ~IVfxEffect() = default;
  // Null removes the listener.
  virtual void SetListener(IVfxEffectListener* listener) = 0;
  virtual void Start() = 0;
  virtual void Stop(std::int32_t value) = 0;
  // Marks the effect for deletion by the effects engine (release with 0);
  // the caller must not use it afterwards.
  virtual void Release() = 0;
  virtual void SetWorldMatrix(const YORB::Ulka::Engine::Math::Matrix& matrix) = 0;
};

// The instance creation of an effect resource node ('veff').
class IVfxEffectFactory {
 public:
  virtual ~IVfxEffectFactory() = default;
  // Null when no instance could be made.
  virtual IVfxEffect* CreateInstance(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) = 0;
};

}  // namespace Application::Scene::Interfaces
