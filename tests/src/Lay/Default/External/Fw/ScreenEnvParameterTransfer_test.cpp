// Screen-environment parameters between a written layout record and the
// renderer's post-effect record: which groups each data version brings, the
// latitude that glare replaces, tables cut to the record's room, and the
// groups written back into the image.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/Lay/Default/External/Fw/ScreenEnvParameterTransfer.h"
#include "src/Lay/Library/Kinds/KindDoubles.h"
#include "src/Lay/Library/Kinds/LayoutKinds.h"
#include "support/LayoutDoubles.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace {

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace U = YORB::Ulka::Engine::Lay::Default::External::Fw::Utils;
using Block = L::ScreenEnvBlock;
using LayoutDoubles::LayoutImageWriter;
using LayoutDoubles::LayoutLibraryScope;
using LayoutDoubles::RecordingLayoutManager;
using U::PostEffectParameter;

// The writer fills every parameter float of a block with base + its block
// offset: the expected values below come from the record layout.
constexpr float kBase = 1.0f;
float At(std::uint32_t offset) {
  return kBase + static_cast<float>(offset);
}

class TransferFixture : public ::testing::Test {
 protected:
  L::ScreenEnvBaseObject* Write(const Tools::LayoutData::ScreenEnvDescription& description) {
    writer = LayoutImageWriter();
    const std::uint32_t at =
        writer.Header(writer.KindClass("BaseObjects/ScreenEnv/ScreenEnvBaseObject"), "Env", 60);
    Tools::LayoutData::WriteScreenEnvRecord(writer.image, at, description);
    manager = std::make_unique<RecordingLayoutManager>(writer.image.Bytes(), 7);
    auto* env = dynamic_cast<L::ScreenEnvBaseObject*>(
        manager->CreateBaseObjectFromRecord(manager->GetImage().Base() + at, nullptr));
    if (env != nullptr) {
      // The writer's floats leave these flag bytes clear.
      env->SetDoFEnabled(true);
      env->SetShadowEnabled(true);
      env->SetColorCorrectionEnabled(true);
      env->SetFlag(Block::kBlur, 0x2C, 0, true);
      env->SetFlag(Block::kVolumetricLight, 0x64, 0, true);
    }
    return env;
  }
  void TearDown() override { manager.reset(); }

  LayoutLibraryScope library;
  KindDoubles::ServicesScope services;
  LayoutImageWriter writer;
  std::unique_ptr<RecordingLayoutManager> manager;
};

TEST_F(TransferFixture, EachDataVersionBringsItsGroupsAndFields) {
  const PostEffectParameter defaults;
  for (std::uint8_t version = 1; version <= 7; ++version) {
    SCOPED_TRACE(static_cast<int>(version));
    Tools::LayoutData::ScreenEnvDescription description;
    description.version = version;
    description.volumetricLight = version % 2 == 0;
    L::ScreenEnvBaseObject* env = Write(description);
    ASSERT_NE(env, nullptr);
    PostEffectParameter record;
    record.depthOfField.farLimit = -99.0f;  // reset before filling
    U::ReadScreenEnvParameters(record, *env);

    // Glare is enabled with multi-direction latitude: its latitude wins.
    EXPECT_EQ(record.glare.enabled, 1);
    EXPECT_FLOAT_EQ(record.latitude.minimum, At(0x1C));
    EXPECT_FLOAT_EQ(record.latitude.maximum, At(0x20));
    EXPECT_FLOAT_EQ(record.glare.threshold, At(0x10));
    EXPECT_FLOAT_EQ(record.glare.saturation, At(0x18));
    EXPECT_EQ(record.glare.type, 1);
    ASSERT_EQ(record.latitude.directions.count, 2u);
    EXPECT_FLOAT_EQ(record.latitude.directions.blend, At(0x30));
    // Direction entry d: floats d*10 + f.
    EXPECT_FLOAT_EQ(record.latitude.directions.entries[1].direction[2], 12.0f);
    EXPECT_FLOAT_EQ(record.latitude.directions.entries[1].cone, 13.0f);
    EXPECT_FLOAT_EQ(record.latitude.directions.entries[1].latitudeEnd, 15.0f);
    EXPECT_FLOAT_EQ(record.glare.extra, version >= 6 ? At(0x38) : defaults.glare.extra);

    EXPECT_FLOAT_EQ(record.depthOfField.focusDistance, At(0x10));
    EXPECT_FLOAT_EQ(record.depthOfField.farLimit, At(0x28));

    EXPECT_EQ(record.shadow.enabled, version >= 4 ? 1 : defaults.shadow.enabled);
    EXPECT_FLOAT_EQ(record.shadow.bias, version >= 4 ? At(0x1C) : defaults.shadow.bias);
    EXPECT_FLOAT_EQ(record.shadow.colour.w, version >= 4 ? At(0x34) : defaults.shadow.colour.w);
    EXPECT_FLOAT_EQ(record.shadow.value9, version >= 7 ? At(0x60) : defaults.shadow.value9);

    EXPECT_FLOAT_EQ(record.colourCorrection.hsv.y, At(0x14));
    EXPECT_FLOAT_EQ(record.colourCorrection.vignettingDarkness, At(0x38));
    EXPECT_FLOAT_EQ(record.screenBlur.position.y, At(0x20));
    EXPECT_FLOAT_EQ(record.screenBlur.colour.w, At(0x28)) << "the alpha";

    // Volumetric light only with the record flag.
    EXPECT_EQ(record.volumetricLight.enabled, description.volumetricLight ? 1 : 0);
    if (description.volumetricLight) {
      EXPECT_FLOAT_EQ(record.volumetricLight.values[8], At(0x48));
      EXPECT_FLOAT_EQ(record.volumetricLight.vectors[2].z, At(0x54));
      EXPECT_FLOAT_EQ(record.volumetricLight.values[9], At(0x60));
    }

    // Fog layers: entries d*100 + f; the table scalars from version 2.
    ASSERT_EQ(record.lightEnvironment.lightCount, 2);
    EXPECT_FLOAT_EQ(record.lightEnvironment.entries[1].colour.w, 109.0f);
    EXPECT_FLOAT_EQ(record.lightEnvironment.entries[1].values[2], 108.0f);
    EXPECT_FLOAT_EQ(record.lightEnvironment.entries[1].pairB[1], 110.0f);
    EXPECT_FLOAT_EQ(record.lightEnvironment.values[3],
                    version >= 2 ? At(0x28) : defaults.lightEnvironment.values[3]);

    EXPECT_EQ(record.lookUpTable.enabled, version >= 5 ? 1 : 0);
    EXPECT_EQ(record.lookUpTable.table[255][2], version >= 5 ? 255 : defaults.lookUpTable.table[255][2]);
    EXPECT_EQ(record.plane.enabled, version >= 5 ? 1 : 0);
    EXPECT_EQ(record.plane.integer, version >= 5 ? 2 : 0);
  }
}

TEST_F(TransferFixture, TablesAreCutToTheRecordsRoomAndEmptyOnesStayEmpty) {
  Tools::LayoutData::ScreenEnvDescription description;
  description.glareDirections = 12;
  description.fogEntries = 0;
  L::ScreenEnvBaseObject* env = Write(description);
  ASSERT_NE(env, nullptr);
  PostEffectParameter record;
  U::ReadScreenEnvParameters(record, *env);
  EXPECT_EQ(record.latitude.directions.count, 8u);
  EXPECT_FLOAT_EQ(record.latitude.directions.entries[7].latitudeStart, 74.0f);
  EXPECT_EQ(record.lightEnvironment.lightCount, 0) << "enabled but no entries";

  env->SetGlareMultiDirectionLatitude(false);
  U::ReadScreenEnvParameters(record, *env);
  EXPECT_EQ(record.latitude.directions.count, 0u);
  env->SetGlareEnabled(false);
  U::ReadScreenEnvParameters(record, *env);
  EXPECT_FLOAT_EQ(record.latitude.minimum, At(0x10)) << "disabled glare leaves the latitude block's";
  EXPECT_EQ(record.glare.enabled, 0);
}

TEST_F(TransferFixture, WrittenGroupsReadBackAndTheOthersStayInTheImage) {
  Tools::LayoutData::ScreenEnvDescription description;
  description.volumetricLight = true;
  L::ScreenEnvBaseObject* env = Write(description);
  ASSERT_NE(env, nullptr);
  PostEffectParameter record;
  U::ReadScreenEnvParameters(record, *env);
  PostEffectParameter changed = record;
  changed.latitude.minimum = -1.5f;
  changed.glare.brightness = 3.25f;
  changed.depthOfField.nearLimit = 0.125f;
  changed.shadow.values3to5[2] = 6.5f;
  changed.shadow.switch2 = 1;
  changed.shadow.directionFixed = 1;
  changed.colourCorrection.vignetting.y = 4.0f;
  changed.colourCorrection.greyScaleNoise = 1;
  changed.screenBlur.colour = {0.1f, 0.2f, 0.3f, 0.4f};
  changed.volumetricLight.integers[1] = -7;
  changed.volumetricLight.vectors[0] = {5.0f, 6.0f, 7.0f, 1.0f};
  changed.lightEnvironment.lightCount = 1;  // not written
  changed.plane.integer = 9;                // not written
  U::WriteScreenEnvParameters(*env, changed);

  PostEffectParameter back;
  U::ReadScreenEnvParameters(back, *env);
  EXPECT_FLOAT_EQ(back.latitude.minimum, -1.5f) << "through glare's latitude";
  EXPECT_FLOAT_EQ(env->GetLatitudeMin(), -1.5f);
  EXPECT_FLOAT_EQ(back.glare.brightness, 3.25f);
  EXPECT_FLOAT_EQ(back.depthOfField.nearLimit, 0.125f);
  EXPECT_FLOAT_EQ(back.shadow.values3to5[2], 6.5f);
  EXPECT_EQ(back.shadow.switch2, 1);
  EXPECT_EQ(back.shadow.directionFixed, 1);
  EXPECT_FLOAT_EQ(back.colourCorrection.vignetting.y, 4.0f);
  EXPECT_EQ(back.colourCorrection.greyScaleNoise, 1);
  EXPECT_FLOAT_EQ(back.screenBlur.colour.w, 0.4f);
  EXPECT_EQ(back.volumetricLight.integers[1], -7);
  EXPECT_FLOAT_EQ(back.volumetricLight.vectors[0].y, 6.0f);
  EXPECT_EQ(back.lightEnvironment.lightCount, 2) << "the fog group is not written";
  EXPECT_EQ(back.plane.integer, 2);
  EXPECT_EQ(back.latitude.directions.count, 2u) << "the direction table is not written";
}

}  // namespace
