#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Application/Scene/Actor/Map/Model/BgInstanceRecord.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Library/Kinds/AttributeKind.h"
#include "src/Lay/Library/Kinds/BoxKinds.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"

namespace Tools::LayoutData {
namespace {

namespace Lay = YORB::Ulka::Engine::Lay::Parvel::Layout;
using Application::Scene::Actor::Map::Model::BgInstanceRecord;
using Application::Scene::Actor::Map::Model::PartPlacement;

float FloatAt(const std::uint8_t* record, std::uint32_t at) {
  float value = 0;
  std::memcpy(&value, record + at, sizeof value);
  return value;
}

std::uint32_t WordAt(const std::uint8_t* record, std::uint32_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, record + at, sizeof value);
  return value;
}

// A layout of a BG parts model placed once with its BG instance record, and
// a lamp with fade distances; read back from the written file's image.
class SceneRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelDescription model;
    model.model = "tree_a";
    model.farDistance = 400.0f;
    model.boxMaximum[1] = 9.5f;
    base = AddBgModel(writer, 2, "tree_a", model);
    BgInstanceDescription bg;
    bg.drawEnvironment = "env_meadow";
    bg.shareName = "tree_a";
    bg.materialGroups[1] = "leaves";
    PartPlacementDescription first, second;
    first.translation[0] = 1.5f;
    second.scale[2] = 2.0f;
    second.name = "branch";
    bg.placements = {first, second};
    LayoutFiles::Instance tree;
    tree.name = "tree_a_0000";
    tree.base = base;
    tree.typeData = BgInstanceTypeData(bg);
    instance = writer.AddInstance(tree);
    LightDescription light;
    light.type = 2;
    light.coneAngle = 0.6f;
    lightBase = AddLightObject(writer, "lamp_def", light);
    LayoutFiles::Instance lamp;
    lamp.name = "lamp";
    lamp.base = lightBase;
    LightFadeDescription fade;
    fade.fadeOutStart = 60.0f;
    fade.fadeOutEnd = 75.0f;
    fade.selectionFlags = kLightSelectedByOwnLayout;
    lamp.typeData = LightTypeData(fade);
    lampInstance = writer.AddInstance(lamp);
    file = writer.Write();
    image.assign(file.begin() + LayoutFiles::kFileHeaderSize,
                 file.begin() + LayoutFiles::kFileHeaderSize + writer.ImageSize());
    view = Lay::ImageView(image.data(), image.size());
  }

  const std::uint8_t* RecordOf(LayoutFiles::RecordRef ref) const {
    return image.data() + writer.RecordOffset(ref);
  }
  // The record a pointer slot names, checked by the layout library's view.
  const std::uint8_t* Follow(const std::uint8_t* record, std::uint32_t slot, std::size_t size) const {
    return Lay::ResolveField(view, record, slot, size);
  }

  LayoutFiles::LayoutWriter writer;
  LayoutFiles::RecordRef base, instance, lightBase, lampInstance;
  LayoutFiles::Bytes file, image;
  Lay::ImageView view;
};

TEST_F(SceneRecordsTest, TheBgInstanceRecordReadsBackThroughTheMapsReader) {
  const std::uint8_t* typeData = Follow(RecordOf(instance), 16, kBgInstanceRecordSize);
  ASSERT_NE(typeData, nullptr);
  const BgInstanceRecord record(view, typeData);
  EXPECT_STREQ(record.GetShareName(), "tree_a");
  EXPECT_STREQ(record.GetMaterialGroupName(2), "leaves");
  EXPECT_EQ(record.GetMaterialGroupName(1), nullptr);
  EXPECT_STREQ(Lay::ResolveText(view, typeData, 0), "env_meadow");
  ASSERT_TRUE(record.HasPlacements());
  ASSERT_EQ(record.GetPlacementCount(), 2u);
  PartPlacement placement;
  ASSERT_TRUE(record.GetPlacement(0, placement));
  EXPECT_EQ(placement.translation[0], 1.5f);
  EXPECT_EQ(placement.scale[2], 1.0f);
  ASSERT_TRUE(record.GetPlacement(1, placement));
  EXPECT_EQ(placement.scale[2], 2.0f);
  EXPECT_STREQ(placement.name, "branch");
  // The instance names its base object at 60.
  EXPECT_EQ(WordAt(RecordOf(instance), 60), writer.RecordOffset(base));
}

TEST_F(SceneRecordsTest, BaseObjectRecordsKeepTheKindWritersOffsets) {
  const std::uint8_t* model = RecordOf(base);
  EXPECT_STREQ(Lay::ResolveText(view, model, 32), "tree_a");
  EXPECT_EQ(FloatAt(model, 52), 400.0f);
  EXPECT_EQ(FloatAt(model, 76), 9.5f);                          // box maximum y
  EXPECT_EQ(static_cast<std::int32_t>(WordAt(model, 28)), -1);  // no default motion
  EXPECT_TRUE(Lay::IsRecordOfClass(view, model, "BaseObjects/BG/BGPartsBaseObject"));
  const std::uint8_t* light = RecordOf(lightBase);
  EXPECT_EQ(light[16], 1);  // data version
  EXPECT_EQ(light[68], 2);  // spot
  EXPECT_EQ(FloatAt(light, 52), 0.6f);
  const std::uint8_t* fade = Follow(RecordOf(lampInstance), 16, 20);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(FloatAt(fade, 12), 60.0f);
  EXPECT_EQ(FloatAt(fade, 16), 75.0f);
  EXPECT_EQ(FloatAt(fade, 4), 0.0f);
  // The selection flags' byte, as the engine's light instance reads its bit 2.
  EXPECT_EQ(fade[0], 1u << 2);
}

TEST_F(SceneRecordsTest, EveryPointerSlotIsInTheRelocationTable) {
  // The table behind the image: a count, then the slots; every slot the test reads is listed.
  const std::size_t table = LayoutFiles::kFileHeaderSize + writer.ImageSize();
  const std::uint32_t count = WordAt(file.data(), table);
  std::vector<std::uint32_t> slots(count);
  std::memcpy(slots.data(), file.data() + table + 4, count * 4u);
  const auto listed = [&](std::uint32_t slot) {
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
  };
  EXPECT_TRUE(listed(writer.RecordOffset(base) + 32));
  EXPECT_TRUE(listed(writer.RecordOffset(instance) + 16));
  EXPECT_TRUE(listed(writer.RecordOffset(lampInstance) + 16));
  const std::uint32_t typeData = WordAt(image.data(), writer.RecordOffset(instance) + 16);
  EXPECT_TRUE(listed(typeData + 16));  // the share name inside the BG instance record
  EXPECT_TRUE(listed(typeData + 20));  // its placement table
}

}  // namespace
}  // namespace Tools::LayoutData

namespace Tools::LayoutData {
namespace {

// layout_write's "kinds": one base object of every kind, each record of its
// kind's class and placed once, with the type data the application kinds read.
TEST(EveryKindSample, EachKindIsOfItsClassAndPlacedOnce) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const std::vector<KindSample> samples = AddEveryKind(writer, 8.0f);
  const LayoutFiles::Bytes file = writer.Write();
  const LayoutFiles::Bytes image(file.begin() + LayoutFiles::kFileHeaderSize,
                                 file.begin() + LayoutFiles::kFileHeaderSize + writer.ImageSize());
  const Lay::ImageView view(image.data(), image.size());
  std::vector<std::int32_t> kinds;
  for (const KindSample& sample : samples) {
    SCOPED_TRACE(sample.kind);
    kinds.push_back(sample.kind);
    const std::uint8_t* base = image.data() + writer.RecordOffset(sample.baseObject);
    EXPECT_TRUE(Lay::IsRecordOfClass(view, base, LayoutFiles::BaseObjectClassPath(sample.kind)));
    const std::uint8_t* placed = image.data() + writer.RecordOffset(sample.instance);
    EXPECT_EQ(WordAt(placed, 60), writer.RecordOffset(sample.baseObject));
    if (sample.kind == 7) {
      // The schedule block at 0x1C: one entry, weather 1, 08:00 to 11:59 (flag byte 2 full).
      const std::uint8_t* block = Lay::ResolveField(view, base, 0x1C, 0x18);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(WordAt(block, 0x14), 1u);
      const std::uint8_t* entry = Lay::ResolveField(view, block, 0x10, 8);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry[0], 1);
      EXPECT_EQ(entry[2 + 2], 0xFF);
      EXPECT_EQ(entry[2 + 1], 0);
    } else if (sample.kind == 4) {
      const std::uint8_t* fade = Lay::ResolveField(view, placed, 16, 20);
      ASSERT_NE(fade, nullptr);
      EXPECT_EQ(FloatAt(fade, 8), 10.0f);
      EXPECT_EQ(FloatAt(fade, 16), 60.0f);
    } else if (sample.kind == 15) {
      EXPECT_STREQ(Lay::ResolveText(view, placed, 8), "cbind_sample_effect_0");
    }
  }
  EXPECT_EQ(kinds,
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20}));
}

}  // namespace
}  // namespace Tools::LayoutData

namespace Tools::LayoutData {
namespace {

// A collision box object: of the collision-box class, shape, group and mask
// where the box kind reads them, its instance sized by its scale.
TEST(CollisionBoxObject, ShapeGroupAndMaskLandWhereTheBoxKindReadsThem) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const struct {
    const char* name;
    CollisionBoxDescription box;
  } cases[] = {{"floor", {0, 1, 0x07}}, {"pillar", {4, 2, 0x03}}, {"wall", {3, 1, 0x05}}};
  std::vector<LayoutFiles::RecordRef> bases, placed;
  for (const auto& c : cases) {
    bases.push_back(AddCollisionBoxObject(writer, c.name, c.box));
    LayoutFiles::Instance instance;
    instance.name = std::string(c.name) + "_0";
    instance.base = bases.back();
    instance.scale = {30.0f, 1.0f, 120.0f};
    placed.push_back(writer.AddInstance(instance));
  }
  const LayoutFiles::Bytes file = writer.Write();
  const LayoutFiles::Bytes image(file.begin() + LayoutFiles::kFileHeaderSize,
                                 file.begin() + LayoutFiles::kFileHeaderSize + writer.ImageSize());
  const Lay::ImageView view(image.data(), image.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::uint8_t* base = image.data() + writer.RecordOffset(bases[i]);
    EXPECT_TRUE(Lay::IsRecordOfClass(view, base, "BaseObjects/CollisionBox/CollisionBoxBaseObject"));
    EXPECT_EQ(base[Lay::BoxRecord::kShapeType], cases[i].box.shapeType);
    EXPECT_EQ(base[Lay::BoxRecord::kByte14], cases[i].box.group);
    EXPECT_EQ(base[Lay::BoxRecord::kByte15], cases[i].box.mask);
    const std::uint8_t* instance = image.data() + writer.RecordOffset(placed[i]);
    EXPECT_EQ(WordAt(instance, 60), writer.RecordOffset(bases[i]));
  }
}

}  // namespace
}  // namespace Tools::LayoutData

namespace Tools::LayoutData {
namespace {

// An attribute object: of the attribute class, its physics resource's name and
// collision group where the attribute kind reads them, and no table of its own.
TEST(AttributeObject, PhysicsNameAndGroupLandWhereTheAttributeKindReadsThem) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const struct {
    const char* name;
    const char* physics;
    std::uint8_t group;
  } cases[] = {{"ground_0_0", "m0_gnd_0_0", 1}, {"ground_3_2", "m2_gnd_3_2", 4}};
  std::vector<LayoutFiles::RecordRef> bases;
  for (const auto& c : cases) bases.push_back(AddAttributeObject(writer, c.name, c.physics, c.group));
  const LayoutFiles::Bytes file = writer.Write();
  const LayoutFiles::Bytes image(file.begin() + LayoutFiles::kFileHeaderSize,
                                 file.begin() + LayoutFiles::kFileHeaderSize + writer.ImageSize());
  const Lay::ImageView view(image.data(), image.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::uint8_t* base = image.data() + writer.RecordOffset(bases[i]);
    EXPECT_TRUE(Lay::IsRecordOfClass(view, base, "BaseObjects/Attribute/AttributeBaseObject"));
    const char* physics = Lay::ResolveText(view, base, Lay::AttributeRecord::kPhysicsId);
    ASSERT_NE(physics, nullptr);
    EXPECT_STREQ(physics, cases[i].physics);
    EXPECT_EQ(base[Lay::AttributeRecord::kCollisionGroup], cases[i].group);
    EXPECT_EQ(WordAt(base, Lay::AttributeRecord::kEntryCount), 0u);
    EXPECT_EQ(WordAt(base, Lay::AttributeRecord::kNamedValueCount), 0u);
  }
}

}  // namespace
}  // namespace Tools::LayoutData

namespace Tools::LayoutData {
namespace {

// A sound emitter object: of the sound-emitter class, its bank name, sound
// type, start flag and parameter block where the emitter kind reads them.
TEST(SoundEmitterObject, BankTypeFlagAndParametersLandWhereTheEmitterKindReadsThem) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  SoundEmitterDescription wind;
  wind.bank = "amb_wind";
  wind.soundType = 1;
  wind.parameters = {1, 2, 3, 4, 5, 6, 7, 8};
  SoundEmitterDescription room;
  room.bank = "amb_room";
  room.soundType = 10;
  room.startWhenBuilt = false;
  const struct {
    const char* name;
    const SoundEmitterDescription& emitter;
  } cases[] = {{"wind", wind}, {"room", room}};
  std::vector<LayoutFiles::RecordRef> bases;
  for (const auto& c : cases) bases.push_back(AddSoundEmitterObject(writer, c.name, c.emitter));
  const LayoutFiles::Bytes file = writer.Write();
  const LayoutFiles::Bytes image(file.begin() + LayoutFiles::kFileHeaderSize,
                                 file.begin() + LayoutFiles::kFileHeaderSize + writer.ImageSize());
  const Lay::ImageView view(image.data(), image.size());
  namespace Record = Lay::SoundEmitterRecord;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const SoundEmitterDescription& emitter = cases[i].emitter;
    const std::uint8_t* base = image.data() + writer.RecordOffset(bases[i]);
    EXPECT_TRUE(Lay::IsRecordOfClass(view, base, "BaseObjects/SE/SEBaseObject"));
    const char* bank = Lay::TextAt(view, WordAt(base, Record::kBankId));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(std::string(bank), emitter.bank);
    EXPECT_EQ(base[Record::kSoundType], emitter.soundType);
    EXPECT_EQ((base[Record::kFlags] & Record::kStartWhenBuilt) != 0, emitter.startWhenBuilt);
    const std::uint32_t parameters = WordAt(base, Record::kParameters);
    if (emitter.parameters.empty()) {
      EXPECT_EQ(parameters, 0u);
      continue;
    }
    ASSERT_TRUE(view.Contains(parameters, static_cast<std::uint32_t>(emitter.parameters.size())));
    EXPECT_EQ(std::memcmp(image.data() + parameters, emitter.parameters.data(), emitter.parameters.size()),
              0);
  }
}

}  // namespace
}  // namespace Tools::LayoutData
