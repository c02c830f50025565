#pragma once

// The layout writer's records of a scene's contents: BG model base objects
// (BGChip or BGParts, with the model's resource id, draw distances and box),
// light base objects with their whole record, and the BG instance record as
// an instance's type data. Offsets are those of KindRecordWriter and
// BgInstanceRecordWriter (which write into a bare image); these describe the
// same records to the layout writer, which lays them out and lists their
// pointer slots.

#include <string>

#include "tools/LayoutData/BgInstanceRecordWriter.h"
#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace Tools::LayoutData {

// Kind 1 (BGChip) or 2 (BGParts); sub-resources are not written.
LayoutFiles::RecordRef AddBgModel(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                  const std::string& name, const ModelDescription& model);

LayoutFiles::RecordRef AddLightObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                      const LightDescription& light);

// The BG instance record as a pointer field for `Instance::typeData`.
LayoutFiles::PointerField BgInstanceTypeData(const BgInstanceDescription& instance);

}  // namespace Tools::LayoutData
