#include "tools/LayoutData/SceneRecordWriter.h"

#include <cstring>

namespace Tools::LayoutData {

namespace {

constexpr std::uint32_t kBodyStart = 16;  // the layout writer writes the record header before it
constexpr std::uint32_t kFlagsWordAt = 12;
constexpr std::uint32_t kLightTypeDataSize = 20;
constexpr std::int32_t kSoundEmitterKind = 6;
constexpr std::int32_t kAttributeKind = 11;

LayoutFiles::PointerField TypeDataField(LaidOutRecord laidOut) {
  LayoutFiles::PointerField field;
  field.target = LayoutFiles::PointerField::Target::kBlock;
  field.block = std::move(laidOut.bytes);
  field.blockLocalPointers = std::move(laidOut.pointers);
  return field;
}

// The record at `at` with everything after it, its pointer slots made
// relative to it.
LaidOutRecord From(const LayoutImageBytes& image, std::uint32_t at) {
  LaidOutRecord out;
  out.bytes.assign(image.Bytes().begin() + at, image.Bytes().end());
  for (const std::uint32_t slot : image.PointerSlots()) {
    const std::uint32_t target = LayoutFiles::GetU32(image.Bytes(), slot);
    // Everything the writers point at follows the record in its own image.
    if (slot >= at && target >= at) out.pointers.emplace_back(slot - at, target - at);
  }
  return out;
}

}  // namespace

LaidOutRecord LayOutRecord(std::uint32_t size,
                           const std::function<void(LayoutImageBytes&, std::uint32_t)>& write) {
  LayoutImageBytes image;
  const std::uint32_t at = image.Append(size);
  write(image, at);
  return From(image, at);
}

LayoutFiles::RecordRef AddKindRecord(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                     const std::string& name,
                                     const std::function<void(LayoutImageBytes&, std::uint32_t)>& write) {
  LaidOutRecord laidOut = LayOutRecord(KindRecordSize(kind), write);
  LayoutFiles::Bytes body(laidOut.bytes.begin() + kBodyStart, laidOut.bytes.end());
  const char* path = LayoutFiles::BaseObjectClassPath(kind);
  const LayoutFiles::RecordRef ref =
      writer.AddLaidOutRecord(path != nullptr ? path : LayoutFiles::ClassPath::kBaseObject, name,
                              std::move(body), std::move(laidOut.pointers));
  // The header's last word is the kind's own (the boxes' shape, group and
  // mask bytes); the layout writer writes the rest of the header.
  std::uint32_t word = 0;
  std::memcpy(&word, laidOut.bytes.data() + kFlagsWordAt, sizeof word);
  writer.SetRecordFlagsWord(ref, word);
  return ref;
}

LayoutFiles::RecordRef AddBgModel(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                  const std::string& name, const ModelDescription& model) {
  return AddKindRecord(writer, kind, name, [&model](LayoutImageBytes& image, std::uint32_t at) {
    WriteModelRecord(image, at, model, false);
  });
}

LayoutFiles::RecordRef AddLightObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                      const LightDescription& light) {
  return AddKindRecord(writer, 4, name, [&light](LayoutImageBytes& image, std::uint32_t at) {
    WriteLightRecord(image, at, light);
  });
}

LayoutFiles::RecordRef AddCollisionBoxObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                             const CollisionBoxDescription& box) {
  return AddKindRecord(writer, 9, name, [&box](LayoutImageBytes& image, std::uint32_t at) {
    WriteBoxRecord(image, at, box.shapeType, box.group, box.mask);
  });
}

LayoutFiles::RecordRef AddAttributeObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                          const std::string& physics, std::uint8_t collisionGroup) {
  return AddKindRecord(writer, kAttributeKind, name,
                       [&physics, collisionGroup](LayoutImageBytes& image, std::uint32_t at) {
                         WriteAttributeRecord(image, at, {}, {}, physics, collisionGroup);
                       });
}

LayoutFiles::RecordRef AddSoundEmitterObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                             const SoundEmitterDescription& emitter) {
  return AddKindRecord(
      writer, kSoundEmitterKind, name,
      [&emitter](LayoutImageBytes& image, std::uint32_t at) { WriteSoundEmitterRecord(image, at, emitter); });
}

LayoutFiles::PointerField BgInstanceTypeData(const BgInstanceDescription& instance) {
  // The record writer appends the record first, then what it points at.
  LayoutImageBytes image;
  const std::uint32_t at = WriteBgInstanceRecord(image, instance);
  return TypeDataField(From(image, at));
}

LayoutFiles::PointerField LightTypeData(const LightFadeDescription& fade) {
  return TypeDataField(LayOutRecord(kLightTypeDataSize, [&fade](LayoutImageBytes& image, std::uint32_t at) {
    WriteLightInstanceFade(image, at, fade);
  }));
}

std::vector<KindSample> AddEveryKind(LayoutFiles::LayoutWriter& writer, float spacing) {
  using Write = std::function<void(LayoutImageBytes&, std::uint32_t)>;
  ModelDescription model;
  model.model = "sample_model";
  model.subResources = {{"sample_sway", 0, 1, 0}};
  ModelDescription character;
  character.model = "sample_npc";
  character.subResources = {{"sample_walk", 0, 0, 0}};
  character.defaultMotion = 0;
  EnemyPathDescription path;
  path.names = {"start", "end"};
  path.points = {{{0, 0, 0}, 0, {1}, 1.0f, 2.0f}, {{4, 0, 0}, 1, {0}, 1.0f, 2.0f}};
  path.edges = {{-1, 0, 1, 1}};
  SoundEmitterDescription sound;
  sound.bank = "sample_bank";
  ScreenEnvDescription screen;
  const std::vector<ScheduleEntryDescription> schedule = {ScheduleEntryDescription{1, {}}.Run(16, 23)};
  const float first[3] = {0, 2, 0};
  const float second[3] = {0, 2, 5};
  struct Entry {
    std::int32_t kind;
    const char* name;
    Write write;
  };
  const std::vector<Entry> entries = {
      {1, "sample_chip",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteModelRecord(i, at, model, false); }},
      {2, "sample_parts",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteModelRecord(i, at, model, false); }},
      {3, "sample_path",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteEnemyPathRecord(i, at, path, true); }},
      {4, "sample_lamp",
       [](LayoutImageBytes& i, std::uint32_t at) { WriteLightRecord(i, at, LightDescription{}); }},
      {5, "sample_marker", [](LayoutImageBytes&, std::uint32_t) {}},
      {6, "sample_sound",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteSoundEmitterRecord(i, at, sound); }},
      {7, "sample_timeline",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteTimeLineSchedule(i, at, schedule); }},
      {8, "sample_trigger", [](LayoutImageBytes& i, std::uint32_t at) { WriteBoxRecord(i, at, 0, 0x08, 0); }},
      {9, "sample_collision",
       [](LayoutImageBytes& i, std::uint32_t at) { WriteBoxRecord(i, at, 0, 1, 0xFF); }},
      {10, "sample_occluder",
       [](LayoutImageBytes& i, std::uint32_t at) { WriteOcclusionRecord(i, at, false); }},
      {11, "sample_attribute",
       [](LayoutImageBytes& i, std::uint32_t at) {
         WriteAttributeRecord(i, at, {{"ground", 1, "grass", 0, 0}}, {{"friction", 2}}, "", 0);
       }},
      {13, "sample_screen",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteScreenEnvRecord(i, at, screen); }},
      {14, "sample_npc",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteModelRecord(i, at, character, true); }},
      {15, "sample_effect",
       [](LayoutImageBytes& i, std::uint32_t at) { WriteEffectRecord(i, at, "sample_vins", "sample_leaf"); }},
      {16, "sample_null", [](LayoutImageBytes&, std::uint32_t) {}},
      {17, "sample_camera",
       [&](LayoutImageBytes& i, std::uint32_t at) { WriteCameraRecord(i, at, first, second); }},
      {19, "sample_wind",
       [](LayoutImageBytes& i, std::uint32_t at) {
         WriteWindRecord(i, at, {{"gust", "WIND", 1}}, 2, "");
       }},
      {20, "sample_cubemap",
       [](LayoutImageBytes& i, std::uint32_t at) {
         WriteCubeMapRecord(i, at, {{"sky_cube", "", 7}});
       }},
  };
  std::vector<KindSample> placed;
  float x = 0.0f;
  for (const Entry& entry : entries) {
    KindSample sample;
    sample.kind = entry.kind;
    sample.baseObject = AddKindRecord(writer, entry.kind, entry.name, entry.write);
    LayoutFiles::Instance instance;
    instance.name = std::string(entry.name) + "_0";
    if (entry.kind == 15) instance.name = InteriorBoundEffectId(instance.name);
    instance.base = sample.baseObject;
    instance.wholeLife = true;
    instance.translation = {x, 0.0f, 0.0f};
    x += spacing;
    if (entry.kind == 1 || entry.kind == 2) {
      BgInstanceDescription bg;
      bg.drawFlags = 0x01;
      instance.typeData = BgInstanceTypeData(bg);
    } else if (entry.kind == 4) {
      instance.typeData = LightTypeData(LightFadeDescription{0.0f, 10.0f, 50.0f, 60.0f});
    }
    sample.instance = writer.AddInstance(instance);
    placed.push_back(sample);
  }
  return placed;
}

}  // namespace Tools::LayoutData
