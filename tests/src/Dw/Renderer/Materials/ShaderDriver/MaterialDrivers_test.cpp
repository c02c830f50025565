#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/StandardShaderDrivers.h"
#include "tests/src/Dw/Renderer/Materials/ShaderDriver/DriverFixture.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

namespace SD = YORB::Ulka::Engine::Dw::Renderer::shaderDriver;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using YORB::Ulka::Engine::Math::Vector;

// A material file whose programs carry the driver families' names, loaded
// with the standard drivers installed: applying an instance runs the
// material drivers of both programs after the constant caches.
class MaterialDriversTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    SD::InstallShaderDrivers();
  }
  void TearDown() override {
    SD::UninstallShaderDrivers();
    DriverFixture::TearDown();
  }
};

TEST_F(MaterialDriversTest, ApplyingAnInstanceRunsTheMaterialDriversOfItsPrograms) {
  RendererData::MaterialFile file;
  file.renderState = R::Material::kDepthTest;
  file.programs = {ProgramWith("m.vpo", {F("lightColors", 30, 4), F("lightCount", 34),
                                         F("ambientLightColor", 35), F("fogParam", 36), F("tint", 37)}),
                   ProgramWith("m.fpo", {F("latitudeParam", 0), F("lightColors", 1, 4), F("lightCount", 5),
                                         F("glow", 6), F("shadowColor", 7)})};
  file.parameters = {Parameter("tint", 0, 1, 2, 3, 4), Parameter("glow", 1, 5, 6, 7, 8)};
  Held<R::MaterialResourceNode> node = Load(file);
  ASSERT_TRUE(node && node->GetMaterial());
  R::Material& material = *node->GetMaterial();
  const R::ShaderProgramList& set = *material.GetShaderSet();
  ASSERT_EQ(set.vertex[0].program->GetDrivers().GetMaterialDrivers().size(), 1u) << "vertex lights";
  ASSERT_EQ(set.pixel[0].program->GetDrivers().GetMaterialDrivers().size(), 2u) << "pixel lights, shadow map";

  R::LightNode vertexLight;
  vertexLight.SetType(R::LightType::POINT);
  vertexLight.SetColor(Vector{1, 0.5f, 0.25f, 1});
  vertexLight.SetIntensity(2);
  R::LightNode pixelLight;
  pixelLight.SetType(R::LightType::DIRECTIONAL);
  pixelLight.SetColor(Vector{0.5f, 0.5f, 0.5f, 1});
  auto slots = std::make_unique<R::LightSlots>();
  slots->Add(&vertexLight, R::LightSlots::kPerVertex);
  slots->Add(&pixelLight, R::LightSlots::kPerPixel);
  context_->lightSlots = slots.get();

  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  Select(material);
  instance.Apply(*context_);
  EXPECT_EQ(VS(37), (Floats{1, 2, 3, 4})) << "the constant cache";
  EXPECT_EQ(VS(30), (Floats{2, 1, 0.5f, 2})) << "the vertex light driver";
  EXPECT_EQ(VS(34), (Floats{1, 0, 0, 0}));
  EXPECT_EQ(PS(6), (Floats{5, 6, 7, 8}));
  EXPECT_EQ(PS(1), (Floats{0.5f, 0.5f, 0.5f, 0})) << "the pixel light driver";
  EXPECT_EQ(PS(5), (Floats{1, 0, 0, 0}));
  EXPECT_EQ(PS(7), (Floats{0, 0, 0, 0})) << "no shadow received";

  // A pre-pass skips the pixel program's material drivers.
  pixelLight.SetColor(Vector{0.25f, 0.25f, 0.25f, 1});
  vertexLight.SetIntensity(1);
  context_->prepass = 1;
  R::Material::ResetCurrentMaterial();
  instance.Apply(*context_);
  EXPECT_EQ(VS(30), (Floats{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(PS(1), (Floats{0.5f, 0.5f, 0.5f, 0}));
  context_->prepass = 0;
  context_->lightSlots = nullptr;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
