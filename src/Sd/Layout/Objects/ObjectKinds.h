#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Sd/Layout/Objects/LayoutObject.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// An object of kind 1-10 with its default record; null for another kind or
// when no memory can be had.
SoundObject* CreateLayoutObject(std::int32_t kind, SoundPage* page, std::int32_t id);
// An object built from a record of the layout's data: its kind from the
// header. Null when the kind is unknown or size is below the kind's record
// size. copy: the object owns a copy; else the record is used in place and
// must outlive the object.
LayoutObject* CreateLayoutObjectFromRecord(void* record, std::size_t size, SoundPage* page, std::int32_t id,
                                           bool copy);
// Makes every kind available to `SoundPage::CreateObjectOfKind`.
void InstallLayoutObjectKinds();

}  // namespace YORB::Ulka::Engine::Sd::Layout
