#include "src/UlkaVfx/Draw/ShaderManager.h"

#include <gtest/gtest.h>

#include "MatrixHelpers.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

TEST(ShaderManagerTest, VertexLayoutsFollowTheComponentSizes) {
  struct Expected {
    std::vector<std::uint16_t> offsets;
    std::uint32_t stride;
  };
  // float3 = 12 bytes, byte4 = 4, float4 = 16, float2 = 8.
  const Expected expected[3] = {{{0, 12}, 16}, {{0, 12, 28}, 36}, {{0, 12, 16, 24}, 28}};
  ShaderParameterRegistry::Instance().Clear();
  ShaderManager manager;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const VfxVertexLayout& layout = manager.GetLayout(i);
    ASSERT_EQ(layout.elements.size(), expected[i].offsets.size() + 1);
    for (std::size_t e = 0; e < expected[i].offsets.size(); ++e)
      EXPECT_EQ(layout.elements[e].offset, expected[i].offsets[e]);
    EXPECT_EQ(layout.elements.back().type, 255);
    EXPECT_EQ(layout.stride, expected[i].stride);
  }
  for (std::uint8_t type : {0, 2, 4, 8}) EXPECT_EQ(ComponentSize(type), 2u) << int(type);
  EXPECT_EQ(manager.GetBlendState(7).reference, -1.0f);
  EXPECT_EQ(manager.GetBlendState(0).words[2], 2u);
}

TEST(ShaderManagerTest, TextureTransformsResetPerStage) {
  struct Case {
    std::uint32_t count;
    std::uint32_t stagesWritten;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{9, 4}}) {
    SCOPED_TRACE(c.count);
    ShaderParameterRegistry& registry = ShaderParameterRegistry::Instance();
    registry.Clear();
    ShaderManager manager;
    const float marked[4] = {7, 7, 7, 7};
    for (const char* name : {"uvofs0", "uvofs1", "uvofs2", "uvofs3"}) registry.SetVector(name, marked);
    const std::uint32_t before = registry.GetWriteCount();
    manager.ResetTextureTransforms(c.count);
    EXPECT_EQ(registry.GetWriteCount() - before, 2 * c.stagesWritten);
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::string index = std::to_string(i);
      const float* offset = registry.GetVector("uvofs" + index);
      ASSERT_NE(offset, nullptr);
      EXPECT_EQ(offset[2], i < c.stagesWritten ? 1.0f : 7.0f) << i;
      if (i < c.stagesWritten) {
        Math::Matrix identity;
        identity.SetIdentity();
        EXPECT_TRUE(Testing::Equal(*registry.GetMatrix("textureMatrix" + index), identity));
      }
    }
  }
  ShaderParameterRegistry::Instance().Clear();
}

// The 96 texture objects, the process-wide blur and what needs a device.
TEST(ShaderManagerTest, TextureObjectsBlurInstanceAndDeviceResources) {
  EXPECT_EQ(ShaderManager::GetRadialBlurInstance(), nullptr);
  {
    ShaderManager manager;
    EXPECT_EQ(ShaderManager::GetRadialBlurInstance(), &manager.GetRadialBlur());
    for (std::int32_t index : {-1, 96}) EXPECT_EQ(manager.GetTexture(index), nullptr) << index;
    for (std::int32_t index : {0, 95}) {
      ASSERT_NE(manager.GetTexture(index), nullptr);
      EXPECT_EQ(manager.GetTexture(index)->texture, nullptr);
      EXPECT_EQ(manager.GetTexture(index)->word, 0u);
    }
    EXPECT_NE(manager.GetTexture(0), manager.GetTexture(95));
    // No device: nothing is made.
    EXPECT_FALSE(manager.CreateDeviceResources());
    EXPECT_FALSE(manager.HasBuiltinMaterials());
    EXPECT_FALSE(manager.GetRadialBlur().IsInitialized());
    manager.ReleaseDeviceResources();  // nothing to give back
  }
  EXPECT_EQ(ShaderManager::GetRadialBlurInstance(), nullptr);
  ShaderParameterRegistry::Instance().Clear();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
