#include "src/Dramo/Controller/DrfInstanceReader.h"

#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/ClippingInstance.h"
#include "src/Dramo/Data/DrfReader.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

bool AddDrfToInstance(PhysicsInstance* instance, std::uint8_t* image, std::size_t size,
                      CompactionMemory* store, PhysicsArena* placement) {
  if (instance == nullptr) return false;
  std::uint8_t* checked = Data::CheckDrfHeader(image, size);
  if (checked == nullptr) return false;
  const std::uint32_t n = Data::DrfEntryCount(checked);
  if (!instance->ReserveEntries(n)) return false;
  const std::int32_t existing = instance->GetEntryCount();
  std::int32_t slot = 0;
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint8_t* entry = Data::DrfEntryAt(checked, k);
    // The check reads nothing of an entry of an unknown type beyond its type
    // word, so such an entry is passed over like an empty slot.
    if (entry == nullptr || !Data::DrfKnownEntryType(Data::DrfEntryTypeOf(entry))) continue;
    const std::size_t bytes = static_cast<std::size_t>(checked + size - entry);
    slot = instance->PlaceEntry(instance->FindFreeSlot(slot, existing), entry, store, placement, bytes);
    if (slot < 0) return false;
    if (entry[Data::DrfEntry::activeAtStart] != 0) {
      instance->FadeIn(slot, 0.0f, Misc::kCurveLinear);
      instance->BlendIn(slot, 0.0f, Misc::kCurveLinear);
    } else {
      instance->FadeOut(slot, 0.0f, Misc::kCurveLinear);
    }
    ++slot;
  }
  return true;
}

bool PhysicsInstance::GetEntryKinds(const void* data, std::uint32_t size,
                                    std::vector<std::uint32_t>& kinds) const {
  // The check converts a foreign-order image in place; the data block is the
  // resource's own copy.
  std::uint8_t* image = Data::CheckDrfHeader(static_cast<std::uint8_t*>(const_cast<void*>(data)), size);
  if (image == nullptr) return false;
  for (std::uint32_t k = 0; k < Data::DrfEntryCount(image); ++k) {
    if (const std::uint8_t* entry = Data::DrfEntryAt(image, k)) kinds.push_back(Data::DrfEntryTypeOf(entry));
  }
  return true;
}

std::size_t PhysicsInstance::GetEntryWorkSize(std::uint32_t kind) const {
  switch (kind) {
    case Misc::kChainInstance:
      return sizeof(Misc::ChainInstance);
    case Misc::kClippingInstance:
      return sizeof(Clipping::ClippingInstance);
    default:
      return 0;
  }
}

bool PhysicsInstance::AddEntries(const void* data, std::uint32_t size, const void* entryData,
                                 PhysicsArena& arena) {
  auto* memory = static_cast<CompactionMemory*>(const_cast<void*>(entryData));
  return AddDrfToInstance(this, static_cast<std::uint8_t*>(const_cast<void*>(data)), size, memory, &arena);
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
