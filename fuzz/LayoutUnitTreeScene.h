#pragma once

// The input of the layout_unit_tree target: three record offsets (unit-tree
// base object, its placement, a shared folder; 0 = none), then the layout
// image they point into.

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/LayoutDoubles.h"

namespace Fuzz::LayoutUnitTreeScene {

inline constexpr std::size_t kPrefixSize = 12;

struct Offsets {
  std::uint32_t tree = 0;
  std::uint32_t placement = 0;
  std::uint32_t folder = 0;
};

inline std::vector<std::uint8_t> Encode(const Offsets& offsets, const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> out(kPrefixSize);
  std::memcpy(out.data(), &offsets, kPrefixSize);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

// A placed two-level unit tree and a folder holding the placement.
inline std::vector<std::uint8_t> Sample() {
  LayoutDoubles::LayoutImageWriter writer;
  const std::uint32_t lamp = writer.BaseObject("BaseObjects/Light/LightBaseObject", "Lamp");
  Tools::LayoutData::UnitDescription root;
  root.unitId = 1;
  Tools::LayoutData::UnitMemberDescription m;
  m.id = "A";
  m.definition = lamp;
  m.memberId = 1;
  root.members.push_back(m);
  Tools::LayoutData::UnitDescription child;
  child.unitId = 2;
  m.id = "B";
  m.memberId = 2;
  child.members.push_back(m);
  child.children.push_back(Tools::LayoutData::UnitDescription{});
  root.children.push_back(child);
  Offsets offsets;
  offsets.tree = writer.UnitTreeBaseObject("Tree", root);
  LayoutDoubles::LayoutImageWriter::Instance placement;
  placement.id = "Placed";
  placement.followMode = 1;
  placement.members.push_back({0, 0x05, 0, 1});
  placement.members.push_back({0, 0x01, 0, 2});
  offsets.placement = writer.InstanceObject(placement);
  offsets.folder = writer.SharedFolder("Folder", {offsets.placement});
  return Encode(offsets, writer.image.Bytes());
}

}  // namespace Fuzz::LayoutUnitTreeScene
