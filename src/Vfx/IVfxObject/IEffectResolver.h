#pragma once

#include <cstdint>

#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// How an effect finds what it attaches to, and in which memory category it
// lives. A leaf is the resolver of the effects made from it.
class IEffectResolver : public virtual IObject {
 public:
  // The owner id of the object that the attachment id bytes name (an actor
  // reference of the host's data); 0 for none. `value` is the caller's
  // second argument, passed on unread by the engine's own resolvers.
  virtual std::uint32_t ResolveAttachment(const std::uint8_t* idBytes, std::int32_t value) = 0;
  // The memory category of the effects made with this resolver.
  virtual std::int32_t GetEffectMemoryCategory() const = 0;
  virtual void* ResolverQuery3() const = 0;
  virtual std::int32_t ResolverQuery4() const = 0;
  virtual bool ResolverQuery5() const = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
