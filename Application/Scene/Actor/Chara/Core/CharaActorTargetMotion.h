#pragma once

// The character actor's answers to its target motion: its own and the
// target character's positions and body radii, its distances, and the root
// motions ("btm" resources of the character) played through a root-motion
// player.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/TargetMotion.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// Plays root motions whose root translation is pointed, stretched and
// turned. Handles are its own (>= 0).
class CharaRootMotionPlayer {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~CharaRootMotionPlayer() = default;
  // -1 when the resource cannot be played.
  virtual std::int32_t Load(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* resource) = 0;
  virtual void SetRoot(std::int32_t handle, const Vector& direction, const Vector& scale,
                       const Vector& turn) = 0;
  // Blend cleared and played with full weight.
  virtual void Play(std::int32_t handle) = 0;
  virtual void Release(std::int32_t handle) = 0;
  virtual bool IsFinished(std::int32_t handle) const = 0;
  virtual float GetFrame(std::int32_t handle) const = 0;
  virtual float GetEndFrame(std::int32_t handle) const = 0;
  virtual void SetFrame(std::int32_t handle, float frame) = 0;
};

// The body radius of a character: the 'cibb' radius times the y scale (0
// without the record).
float GetCharaBodyRadius(const CharaActor& chara);
// Distance 1-4 of a weapon slot: the weapon's when above 0, else the 'cibb'
// distance, times the y scale.
float GetCharaDistance(const CharaActor& chara, std::uint32_t slot, std::int32_t number);

std::unique_ptr<TargetMotionHost> MakeCharaTargetMotionHost(CharaActor& owner);

}  // namespace Application::Scene::Actor::Chara::Core
