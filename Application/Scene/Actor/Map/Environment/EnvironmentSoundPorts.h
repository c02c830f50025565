#pragma once

// What the environment sound manager reaches of the sound system and the
// scene: a playing loop's controller, the sound bank an emitter names, the
// reverb, and the downward ray under the camera. The map layout actor
// implements the scene side over the layout ray cast; tests use doubles.

#include <cstdint>
#include <memory>
#include <string>

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Map::Environment {

using Vector = YORB::Ulka::Engine::Math::Vector;

// A playing, non-positional loop.
class IEnvSoundController {
 public:
  virtual ~IEnvSoundController() = default;
  virtual void SetVolume(float level, std::int32_t fadeMilliseconds) = 0;
  virtual void Stop(std::int32_t fadeMilliseconds) = 0;
};

// The environment sound emitter's base object.
class IEnvSoundSource {
 public:
  virtual ~IEnvSoundSource() = default;
  // 0 while the bank is not there.
  virtual std::uint32_t GetBankHandle() const = 0;
  virtual const char* GetName() const = 0;
};

class IEnvSoundSystem {
 public:
  virtual ~IEnvSoundSystem() = default;
  // Sound 0 of the bank started with flags 1, non-positional, played with
  // fade 0 at volume 0; null when it cannot start.
  virtual std::unique_ptr<IEnvSoundController> PlayLoop(std::uint32_t bank) = 0;
  virtual void SetReverbLevel(std::int32_t reverb, float level, std::int32_t fadeMilliseconds) = 0;
};

// What a downward ray found.
struct EnvironmentHit {
  // The hit face has the per-face attribute: zoneBit holds its bit 12.
  bool hasAttribute = false;
  std::int32_t zoneBit = 0;
  // Non-empty when the face selects a draw environment of the hit layout.
  std::string drawEnvironmentName;
  std::string layoutName;
};

class IEnvSoundScene {
 public:
  virtual ~IEnvSoundScene() = default;
  virtual bool HasLayout() const = 0;
  virtual Vector GetCameraPosition() const = 0;
  // False without a focus actor.
  virtual bool GetFocusPosition(Vector& out) const = 0;
  // The layout ray cast against the world's first layout (filter word 2);
  // false when nothing that belongs to a layout instance is hit.
  virtual bool CastDown(const Vector& start, const Vector& end, EnvironmentHit& hit) = 0;
  // The weather manager's sky; null without one.
  virtual const void* GetSky() const = 0;
  // The sky layout's header: its flags word and its image (the reverb
  // table lies in it); false without a header.
  virtual bool GetSkyHeader(const void* sky, std::uint32_t& flags, const std::uint8_t*& image,
                            std::size_t& size, std::uint32_t& count, std::uint32_t& tableOffset) const = 0;
};

}  // namespace Application::Scene::Actor::Map::Environment
