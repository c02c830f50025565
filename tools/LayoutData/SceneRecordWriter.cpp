#include "tools/LayoutData/SceneRecordWriter.h"

namespace Tools::LayoutData {

namespace {

using LayoutFiles::Bytes;
using LayoutFiles::PointerField;

constexpr std::uint32_t kBodyStart = 16;  // the writer writes the record header before it
constexpr std::uint8_t kLightDataVersion = 1;
constexpr std::uint8_t kPlacementsFlag = 0x20;

PointerField Text(std::uint32_t at, const std::string& text) {
  PointerField field;
  field.at = at;
  field.target = PointerField::Target::kText;
  field.text = text;
  return field;
}

PointerField Block(std::uint32_t at, Bytes bytes) {
  PointerField field;
  field.at = at;
  field.target = PointerField::Target::kBlock;
  field.block = std::move(bytes);
  return field;
}

void PutVector(Bytes& body, std::uint32_t at, const float (&v)[3]) {
  for (std::uint32_t i = 0; i < 3; ++i) LayoutFiles::PutF32(body, at - kBodyStart + 4 * i, v[i]);
}

}  // namespace

LayoutFiles::RecordRef AddBgModel(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                  const std::string& name, const ModelDescription& model) {
  Bytes body(KindRecordSize(kind) - kBodyStart, 0);
  std::vector<PointerField> pointers;
  LayoutFiles::PutU32(body, 28 - kBodyStart, static_cast<std::uint32_t>(model.defaultMotion));
  pointers.push_back(Text(32, model.model));
  if (!model.physics.empty()) pointers.push_back(Text(36, model.physics));
  if (!model.attribute.empty()) pointers.push_back(Text(44, model.attribute));
  LayoutFiles::PutF32(body, 48 - kBodyStart, model.nearDistance);
  LayoutFiles::PutF32(body, 52 - kBodyStart, model.farDistance);
  body[56 - kBodyStart] = model.category;
  body[57 - kBodyStart] = model.flags;
  PutVector(body, 60, model.boxMinimum);
  PutVector(body, 72, model.boxMaximum);
  return writer.AddRecord(LayoutFiles::BaseObjectClassPath(kind), name, std::move(body), std::move(pointers));
}

LayoutFiles::RecordRef AddLightObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                      const LightDescription& light) {
  Bytes body(KindRecordSize(4) - kBodyStart, 0);
  body[0] = kLightDataVersion;  // record byte 16: the threshold is read
  PutVector(body, 32, light.colour);
  LayoutFiles::PutF32(body, 44 - kBodyStart, light.intensity);
  LayoutFiles::PutF32(body, 48 - kBodyStart, light.decayRate);
  LayoutFiles::PutF32(body, 52 - kBodyStart, light.coneAngle);
  LayoutFiles::PutF32(body, 56 - kBodyStart, light.penumbraAngle);
  LayoutFiles::PutF32(body, 60 - kBodyStart, light.radius);
  LayoutFiles::PutU32(body, 64 - kBodyStart, light.attribute);
  body[68 - kBodyStart] = light.type;
  LayoutFiles::PutF32(body, 72 - kBodyStart, light.threshold);
  return writer.AddRecord(LayoutFiles::BaseObjectClassPath(4), name, std::move(body));
}

LayoutFiles::PointerField BgInstanceTypeData(const BgInstanceDescription& instance) {
  PointerField field = Block(16, Bytes(kBgInstanceRecordSize, 0));
  Bytes& record = field.block;
  if (!instance.drawEnvironment.empty()) field.blockFields.push_back(Text(0, instance.drawEnvironment));
  record[4] = instance.drawGroup;
  record[5] = instance.optionalMode;
  std::uint8_t flags = static_cast<std::uint8_t>(instance.drawFlags & ~kPlacementsFlag);
  if (!instance.placements.empty()) flags |= kPlacementsFlag;
  record[6] = flags;
  if (!instance.shareName.empty()) field.blockFields.push_back(Text(16, instance.shareName));
  if (!instance.placements.empty()) {
    const auto count = static_cast<std::uint32_t>(instance.placements.size());
    PointerField table = Block(20, Bytes(static_cast<std::size_t>(count) * kPartPlacementSize, 0));
    for (std::uint32_t i = 0; i < count; ++i) {
      const PartPlacementDescription& p = instance.placements[i];
      const std::uint32_t entry = i * kPartPlacementSize;
      for (std::uint32_t c = 0; c < 3; ++c) LayoutFiles::PutF32(table.block, entry + 4 * c, p.translation[c]);
      Bytes rotation(12, 0), scale(12, 0);
      for (std::uint32_t c = 0; c < 3; ++c) {
        LayoutFiles::PutF32(rotation, 4 * c, p.rotation[c]);
        LayoutFiles::PutF32(scale, 4 * c, p.scale[c]);
      }
      table.blockFields.push_back(Block(entry + 12, std::move(rotation)));
      table.blockFields.push_back(Block(entry + 16, std::move(scale)));
      if (!p.name.empty()) table.blockFields.push_back(Text(entry + 20, p.name));
    }
    field.blockFields.push_back(std::move(table));
    LayoutFiles::PutU32(record, 24, instance.countOverride != 0 ? instance.countOverride : count);
  }
  for (std::uint32_t group = 0; group < 4; ++group)
    if (!instance.materialGroups[group].empty())
      field.blockFields.push_back(Text(28 + 4 * group, instance.materialGroups[group]));
  return field;
}

}  // namespace Tools::LayoutData
