#pragma once

#include <cstdint>
#include <memory>

#include "src/UlkaVfx/Vek/EffectCreator.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The effect tool link's throw-away creator: bound to a leaf or
// leaf-instance table node, it makes the effects the tool previews and is
// their resolver. The tool's effects belong to no scene, so no attachment
// resolves to a scene object.
class TempLeaf final : public EffectCreator {
 public:
  // The effects allocator category of temporary leaves.
  static constexpr std::int32_t kMemoryCategory = 72;

  TempLeaf() = default;
  ~TempLeaf() override = default;

  std::uint32_t ResolveAttachment(const std::uint8_t*, std::int32_t) override { return 0; }
};

// How the tool link makes its temporary leaves (the link may be given
// another factory).
class ITempLeafFactory {
 public:
  virtual ~ITempLeafFactory() = default;
  // A new leaf the caller owns; null when none could be made.
  virtual std::unique_ptr<TempLeaf> Create() = 0;
};

class TempLeafFactory final : public ITempLeafFactory {
 public:
  std::unique_ptr<TempLeaf> Create() override;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
