#pragma once

// The unit-tree kind's interface as the instance objects use it: the unit
// tree data of its record (the root unit record, at offset 16).

#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

inline constexpr std::uint32_t kUnitTreeDataOffset = 16;
inline constexpr std::uint32_t kUnitRecordSize = 48;

class IUnitTreeBaseObject : public ILayoutBaseObject {
 public:
  // The root unit record; null without a record or when it leaves the image.
  virtual Record GetUnitTreeData() const = 0;
  // The record address plus 16 (the root unit record), checked as above.
  virtual Record GetRootUnitRecord() const = 0;
};

// Core-only until the unit-tree kind brings its own behaviour.
class UnitTreeBaseObject : public LayoutBaseObjectCore<IUnitTreeBaseObject> {
 public:
  static constexpr std::uint32_t kType = 18;
  std::uint32_t GetType() const override { return kType; }
  // The unit info reads the tree from its root unit record.
  Record GetUnitTreeData() const override { return GetRootUnitRecord(); }
  Record GetRootUnitRecord() const override {
    return EmbeddedRecord(GetImage(), GetResourceBin(), kUnitTreeDataOffset, kUnitRecordSize);
  }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
