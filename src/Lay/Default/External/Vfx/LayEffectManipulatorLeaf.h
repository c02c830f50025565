#pragma once

// The effect creator of one layout effect manipulator: it makes effects
// from the layout's effect resource and is their resolver, naming the
// layout instances their attachments refer to. It lives in the effects
// engine's memory under the layout's category:
// `new (LayEffectManipulatorLeaf::kMemoryCategory) LayEffectManipulatorLeaf(record)`.

#include <cstdint>

#include "src/Lay/Default/External/Vfx/ILayEffectManipulator.h"
#include "src/UlkaVfx/Vek/EffectCreator.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutDrawable;
}

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

class LayEffectManipulatorLeaf : public UlkaVfx::Vek::EffectCreator {
 public:
  static constexpr std::int32_t kMemoryCategory = Engine::Vfx::Common::Memory::kVfxCategoryFrameworkLay;
  static constexpr const char* kMemoryCategoryName = "Ulka.Engine.Vfx.Framework.Ulka.Lay";

  // Bound to the record's resource when it is an effect table node.
  explicit LayEffectManipulatorLeaf(const LayEffectSetupRecord& record);
  ~LayEffectManipulatorLeaf() override = default;

  const LayEffectSetupRecord& GetRecord() const { return record_; }
  Parvel::Layout::ResourceNode* GetResource() const { return record_.resource; }

  // The drawable that carries the scene object of the instance named
  // `name` in the layout (its property's drawable 0); null at any missing
  // step, and under a layout that finds no instance by name.
  Parvel::Layout::ILayoutDrawable* Resolve(const char* name) const;
  // Layout instances carry no effect owner ids: 0.
  std::uint32_t ResolveAttachment(const std::uint8_t*, std::int32_t) override { return 0; }
  // The resource query: the record's resource.
  void* ResolverQuery3() const override { return record_.resource; }

 private:
  LayEffectSetupRecord record_;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
