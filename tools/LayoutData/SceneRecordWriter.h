#pragma once

// The layout writer's records of a scene's contents, laid out by the
// bare-image record writers (KindRecordWriter, BgInstanceRecordWriter) and
// handed to the layout writer with their pointer slots: any kind's base
// object (`AddKindRecord`), BG model and light base objects, the BG instance
// record and a light's fade distances as an instance's type data.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/LayoutData/BgInstanceRecordWriter.h"
#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace Tools::LayoutData {

// A record (or type-data block) written into an image of its own: its bytes
// from its first one on and its pointer slots as (slot, target) offsets from
// its start.
struct LaidOutRecord {
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pointers;
};
// `write` writes the record at the offset it is given, and may append what
// it points at.
LaidOutRecord LayOutRecord(std::uint32_t size,
                           const std::function<void(LayoutImageBytes&, std::uint32_t)>& write);

// A base object of any kind whose kind part `write` writes (the common
// header is the layout writer's).
LayoutFiles::RecordRef AddKindRecord(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                     const std::string& name,
                                     const std::function<void(LayoutImageBytes&, std::uint32_t)>& write);

// Kind 1 (BGChip) or 2 (BGParts).
LayoutFiles::RecordRef AddBgModel(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                  const std::string& name, const ModelDescription& model);

LayoutFiles::RecordRef AddLightObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                      const LightDescription& light);

// A collision box (kind 9): its shape (0 box, 1 sphere, 2 capsule, 3 thin
// box, 4 cylinder), collision group and mask. The instance's scale sizes it
// and its bottom rests on the instance's origin.
struct CollisionBoxDescription {
  std::uint8_t shapeType = 0;
  std::uint8_t group = 0;
  std::uint8_t mask = 0x07;
};
LayoutFiles::RecordRef AddCollisionBoxObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                             const CollisionBoxDescription& box);

// An attribute object (kind 11) that places a collision shape from physics
// data: the physics resource's name ("bhp" in the layout's resource list)
// and the collision group its bodies get; no attribute table of its own.
LayoutFiles::RecordRef AddAttributeObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                          const std::string& physics, std::uint8_t collisionGroup);

// A sound emitter (kind 6): its bank resource's name ("fcss"), sound type,
// whether it starts when its instance is built, and the parameter block the
// layout's sound manager reads (a sound-layout object record of that type).
LayoutFiles::RecordRef AddSoundEmitterObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                             const SoundEmitterDescription& emitter);

// Type data for `Instance::typeData`: a model instance's BG instance record,
// a light instance's fade distances.
LayoutFiles::PointerField BgInstanceTypeData(const BgInstanceDescription& instance);
LayoutFiles::PointerField LightTypeData(const LightFadeDescription& fade);

// One base object of every kind but the unit tree (which has its own
// writer), each placed once for the layout's whole life, `spacing` apart along
// x: BG models with a BG instance record, an enemy path in the compact layout,
// a point lamp with fade distances, a sound emitter, a time line with a
// schedule block (weather 1, 08:00 to 11:59), both boxes, an occluder, an
// attribute table, a screen environment of data version 7, a character, an
// effect following the interior fade, a null object, a camera, a wind and a
// cube map. Answers the placed instances in kind order.
struct KindSample {
  std::int32_t kind = 0;
  LayoutFiles::RecordRef baseObject;
  LayoutFiles::RecordRef instance;
};
std::vector<KindSample> AddEveryKind(LayoutFiles::LayoutWriter& writer, float spacing);

}  // namespace Tools::LayoutData
