#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

class BuiltinMaterialsTest : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
  }
};

// The two built-in materials: the same two samplers and 21 parameters, and
// programs whose constant tables name what the materials are specified with.
TEST_F(BuiltinMaterialsTest, BothMaterialsCarryTheirSamplersParametersAndConstants) {
  ShaderManager manager;
  ASSERT_TRUE(manager.CreateBuiltinMaterials());
  const std::vector<std::string> shared = {
      "ModelBBoxOffSet", "ModelBBoxScale", "controlColor",    "depthOffSetWVPMatrix", "fogColor",
      "fogParam",        "isSkining",      "jointMatrices",   "textureMatrix0",       "viewITMatrix",
      "worldITMatrix",   "worldMatrix",    "worldViewMatrix", "worldViewProjMatrix"};
  struct Case {
    int material;
    bool instancing;
    std::vector<std::string> pixelNames;
    std::vector<std::string> pixelAbsent;
  };
  const Case cases[] = {
      {0, false, {"_sampler_00", "latitudeMax", "latitudeParam"}, {}},
      {1, true, {}, {"_sampler_00", "latitudeMax", "latitudeParam"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    const VfxMaterialResource& m = manager.GetMaterial(c.material);
    EXPECT_EQ(m.GetSamplers(), (std::vector<std::string>{"_sampler_00", "_sampler_01"}));
    ASSERT_EQ(m.GetParameters().size(), 21u);
    EXPECT_EQ(m.GetParameters().front(), "controlColor");
    ASSERT_NE(m.GetVertexProgram(), nullptr);
    ASSERT_NE(m.GetPixelProgram(), nullptr);
    for (const std::string& name : shared) EXPECT_GE(m.FindVertexConstant(name.c_str()), 0) << name;
    for (const char* name : {"isUseInstancing", "uvofs0"})
      EXPECT_EQ(m.FindVertexConstant(name) >= 0, c.instancing) << name;
    for (const std::string& name : c.pixelNames) EXPECT_GE(m.FindPixelConstant(name.c_str()), 0) << name;
    for (const std::string& name : c.pixelAbsent) EXPECT_EQ(m.FindPixelConstant(name.c_str()), -1) << name;
  }
  // Made again: the registrations are not repeated.
  ASSERT_TRUE(manager.CreateBuiltinMaterials());
  EXPECT_EQ(manager.GetMaterial(0).GetSamplers().size(), 2u);
  EXPECT_EQ(manager.GetMaterial(1).GetParameters().size(), 21u);
  EXPECT_EQ(manager.GetMaterial(0).FindVertexConstant("worldViewProjMatrix"), 0);
}

TEST(VfxMaterialResourceTest, SamplersAreUniqueAndAtMostSixteen) {
  VfxMaterialResource m;
  EXPECT_TRUE(m.RegisterSampler("a"));
  EXPECT_FALSE(m.RegisterSampler("a"));
  for (int i = 1; i < 16; ++i) EXPECT_TRUE(m.RegisterSampler("s" + std::to_string(i)));
  EXPECT_FALSE(m.RegisterSampler("one too many"));
  EXPECT_FALSE(m.CreatePrograms({}, {}));
  EXPECT_EQ(m.FindVertexConstant("worldMatrix"), -1);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
