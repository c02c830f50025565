#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IActor;
class IEffectResolver;
}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject

namespace YORB::Ulka::Engine::Vfx::Vek {

class BaseUpdatableEffect;
namespace Control {
class ControlNode;
}
namespace Data {
class BaseLeaf;
}

// A group effect as its context lists it: the context counts its groups
// with the live effects and deletes the groups it owns (those its factory
// made) once they are killed.
class IGroupEffect {
 public:
  virtual ~IGroupEffect() = default;
  virtual bool IsKilled() const = 0;
};

// Makes the effects a leaf is asked for. A context owns one: the effect
// kinds install theirs (plain effects) and an adapter may replace it with
// its own (effects its host can hold). The effect belongs to the leaf's
// context like any other.
class IEffectFactory {
 public:
  static constexpr std::int32_t kUnconformable = 0;
  static constexpr std::int32_t kFull = 1;

  virtual ~IEffectFactory() = default;
  // An effect of `type` (kUnconformable or kFull) for `leaf`, under the
  // leaf's context's root effect; `resolver` (may be null) finds what it
  // attaches to and names its memory category, `creator` is the control
  // node that asks (null: none). Null for another type or when the effect
  // could not be made.
  virtual BaseUpdatableEffect* Create(std::int32_t type, const Data::BaseLeaf& leaf,
                                      IVfxObject::IEffectResolver* resolver,
                                      Control::ControlNode* creator) = 0;
  // A group of one member per usable leaf (made through `Create`, members
  // that fail skipped; a group without members is still made), on the first
  // leaf's context. Null for no leaves; a factory that makes no groups
  // answers null.
  virtual IGroupEffect* CreateGroup(const Data::BaseLeaf* const* leaves, std::size_t count,
                                    IVfxObject::IEffectResolver* resolver) {
    (void)leaves;
    (void)count;
    (void)resolver;
    return nullptr;
  }
};

// Turns the owner id a resolver answers for an attachment into the actor
// that stands for that owner (null: none).
using ActorFinder = std::function<IVfxObject::IActor*(std::uint32_t ownerId)>;

}  // namespace YORB::Ulka::Engine::Vfx::Vek
