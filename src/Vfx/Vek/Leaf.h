#pragma once

#include <cstdint>

#include "src/Vfx/Common/Object.h"
#include "src/Vfx/IVfxObject/IEffectResolver.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

// Base of the objects through which the host asks for effects; it is the
// resolver of the effects made from it. Its answers are the neutral ones:
// nothing to attach to, and the queries' defaults. The memory category of
// the effects it makes is the derived class's.
class Leaf : public Common::Object, public IVfxObject::IEffectResolver {
 public:
  static constexpr std::int32_t kDefaultQuery4 = 128;

  ~Leaf() override = default;

  std::uint32_t ResolveAttachment(const std::uint8_t*, std::int32_t) override { return 0; }
  void* ResolverQuery3() const override { return nullptr; }
  std::int32_t ResolverQuery4() const override { return kDefaultQuery4; }
  bool ResolverQuery5() const override { return true; }

 protected:
  Leaf() = default;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
