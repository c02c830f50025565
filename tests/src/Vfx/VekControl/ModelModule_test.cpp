#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "src/Vfx/VekControl/Controls/ModelModule.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

// Keeps what each draw handed over.
class RecordingModels final : public IModelRenderer {
 public:
  void DrawModel(const ModelOutput& output) override { drawn.push_back(output); }
  std::vector<ModelOutput> drawn;
};

std::vector<std::uint8_t> BlockBytes(std::uint32_t shape, std::uint32_t blend) {
  const ModelBlock block{shape, blend};
  std::vector<std::uint8_t> bytes(sizeof block);
  std::memcpy(bytes.data(), &block, sizeof block);
  return bytes;
}

std::vector<std::uint8_t> BlockBytes(std::uint32_t shape, std::uint32_t blend, std::uint32_t flags,
                                     std::int32_t texture) {
  std::vector<std::uint8_t> bytes = BlockBytes(shape, blend);
  const ModelLookBlock look{flags, texture};
  bytes.resize(sizeof(ModelBlock) + sizeof look);
  std::memcpy(bytes.data() + sizeof(ModelBlock), &look, sizeof look);
  return bytes;
}

std::vector<std::uint8_t> BlockBytes(std::uint32_t shape, std::uint32_t blend, std::uint32_t flags,
                                     std::int32_t texture, std::int32_t model, std::uint32_t spare = 0) {
  std::vector<std::uint8_t> bytes = BlockBytes(shape, blend, flags, texture);
  const ModelSourceBlock source{model, spare};
  const std::size_t at = bytes.size();
  bytes.resize(at + sizeof source);
  std::memcpy(bytes.data() + at, &source, sizeof source);
  return bytes;
}

// Blocks are taken whole or refused whole; what a taken block chose reaches
// the renderer at the draw.
TEST(ModelModule, ParameterBlocksAreTakenWholeOrRefused) {
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool taken;
    ModelShape shape;
    ModelBlend blend;
    bool lit = false;
    std::int32_t texture = kModelNoTexture;
    std::int32_t model = kModelNoModel;
  } cases[] = {
      {"quad, additive", BlockBytes(0, 0), true, ModelShape::Quad, ModelBlend::Additive},
      {"cube, alpha", BlockBytes(1, 1), true, ModelShape::Cube, ModelBlend::Alpha},
      {"cube, opaque", BlockBytes(1, 2), true, ModelShape::Cube, ModelBlend::Opaque},
      {"unknown shape", BlockBytes(2, 1), false, ModelShape::Quad, ModelBlend::Additive},
      {"unknown blend", BlockBytes(1, 3), false, ModelShape::Quad, ModelBlend::Additive},
      {"short block", std::vector<std::uint8_t>(7, 0), false, ModelShape::Quad, ModelBlend::Additive},
      {"lit cube, texture 2", BlockBytes(1, 2, kModelFlagLit, 2), true, ModelShape::Cube, ModelBlend::Opaque,
       true, 2},
      {"unlit quad, no texture", BlockBytes(0, 1, 0, kModelNoTexture), true, ModelShape::Quad,
       ModelBlend::Alpha},
      {"unknown flag", BlockBytes(1, 1, 0x2, 0), false, ModelShape::Quad, ModelBlend::Additive},
      {"texture below -1", BlockBytes(1, 1, kModelFlagLit, -2), false, ModelShape::Quad,
       ModelBlend::Additive},
      {"look cut short", std::vector<std::uint8_t>(12, 0), false, ModelShape::Quad, ModelBlend::Additive},
      {"bytes past the look", std::vector<std::uint8_t>(20, 0), false, ModelShape::Quad,
       ModelBlend::Additive},
      {"cube standing in for model 3", BlockBytes(1, 1, 0, 0, 3), true, ModelShape::Cube, ModelBlend::Alpha,
       false, 0, 3},
      {"no model", BlockBytes(0, 2, kModelFlagLit, -1, kModelNoModel), true, ModelShape::Quad,
       ModelBlend::Opaque, true},
      {"model below -1", BlockBytes(1, 1, 0, 0, -2), false, ModelShape::Quad, ModelBlend::Additive},
      {"spare word not 0", BlockBytes(1, 1, 0, 0, 0, 1), false, ModelShape::Quad, ModelBlend::Additive},
      {"bytes past the model", std::vector<std::uint8_t>(28, 0), false, ModelShape::Quad,
       ModelBlend::Additive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingModels models;
    ModelData data;
    data.renderer = &models;
    const ControlModuleDescriptor& d = ModelDescriptor();
    d.functions.initialize(&data, nullptr);
    EXPECT_EQ(d.functions.parameterBlock(&data, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())),
              c.taken);
    EXPECT_EQ(data.shape, c.shape);
    EXPECT_EQ(data.blend, c.blend);
    d.functions.draw(&data, nullptr);
    ASSERT_EQ(models.drawn.size(), 1u);
    EXPECT_EQ(models.drawn[0].lit, c.lit);
    EXPECT_EQ(models.drawn[0].texture, c.texture);
    EXPECT_EQ(models.drawn[0].model, c.model);
  }
  ModelData data;
  EXPECT_FALSE(ReadModelBlock(data, nullptr, sizeof(ModelBlock)));
}

// The draw hands the renderer the shape, blend, linked world and the tint
// of value slot 0 (white without one; non-finite values ignored whole).
TEST(ModelModule, DrawsHandTheRendererShapeWorldAndTint) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct Case {
    const char* name;
    std::vector<float> tint;  // empty: no slot
    float colour[4];
  } cases[] = {
      {"no tint", {}, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"one value", {0.5f}, {0.5f, 0.5f, 0.5f, 1.0f}},
      {"three values", {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f, 1.0f}},
      {"four values", {0.25f, 0.5f, 0.75f, 0.4f}, {0.25f, 0.5f, 0.75f, 0.4f}},
      {"a value that is no number", {0.25f, nan, 0.75f, 0.4f}, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  Math::Matrix world;
  world.SetIdentity();
  world.m[3][0] = 2.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingModels models;
    const ControlModuleDescriptor& d = ModelDescriptor();
    ModelData data;
    // What the core writes before initialising: link, slot, reference.
    data.world = &world;
    if (!c.tint.empty()) data.tint = {c.tint.data(), static_cast<std::uint32_t>(c.tint.size())};
    data.renderer = &models;
    d.functions.initialize(&data, nullptr);
    const std::vector<std::uint8_t> block = BlockBytes(1, 1);
    ASSERT_TRUE(d.functions.parameterBlock(&data, block.data(), static_cast<std::uint32_t>(block.size())));
    d.functions.draw(&data, nullptr);
    ASSERT_EQ(models.drawn.size(), 1u);
    const ModelOutput& out = models.drawn[0];
    EXPECT_EQ(out.shape, ModelShape::Cube);
    EXPECT_EQ(out.blend, ModelBlend::Alpha);
    EXPECT_EQ(out.world, &world);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out.color[k], c.colour[k]) << k;

    // The output is what the get command answers.
    ControlCommand get{};
    get.code = kModelGet;
    d.functions.command(&data, get);
    EXPECT_EQ(get.words[0].Pointer<const ModelOutput>(), &data.output);
  }
}

TEST(ModelModule, WithoutARendererNothingIsDrawn) {
  ModelData data;
  ModelDescriptor().functions.initialize(&data, nullptr);
  ModelDescriptor().functions.draw(&data, nullptr);  // no renderer: no call, no fault
  EXPECT_EQ(data.renderer, nullptr);
  EXPECT_EQ(data.output.world, nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
