#include <gtest/gtest.h>

#include <cstring>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawing/Instancing.h"
#include "src/Dw/Renderer/RendererManager.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using FrameTest::Matrix;
using FrameTest::Vector;
using RenderInterface::BaseTexture;
using RenderInterface::RenderTargetSet;

constexpr std::uint32_t kArgb = 4;
constexpr std::uint32_t kDepth24 = 15;

class FrameRenderTextureTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
  }
};

TEST_F(FrameRenderTextureTest, DepthOnlyTargetReportsTheDepthTexturesSize) {
  RenderTextureDescription d{128, 64, 0, kDepth24, 2, 0, 0, 0};
  auto target = CreateRenderTexture(d);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->GetColorCount(), 2);
  EXPECT_EQ(target->GetColorTexture(0), nullptr);
  EXPECT_EQ(target->GetColorTexture(1), nullptr);
  ASSERT_NE(target->GetDepthTexture(), nullptr);
  EXPECT_EQ(target->GetWidth(), 128u);
  EXPECT_EQ(target->GetHeight(), 64u);
  target->Bind();
  EXPECT_EQ(RenderTargetSet::Current().colour[0], nullptr);
  EXPECT_EQ(RenderTargetSet::Current().depth, target->GetDepthTexture()->GetLevel0Surface());
  target.reset();
  EXPECT_EQ(RenderTargetSet::Current().depth, nullptr);  // unbound on destruction
}

TEST_F(FrameRenderTextureTest, BindingFewerColourTexturesClearsTheRest) {
  RenderTextureDescription four{32, 32, kArgb, 0, 4, 0, 0, 0};
  RenderTextureDescription two{16, 16, kArgb, 0, 2, 0, 0, 0};
  auto a = CreateRenderTexture(four);
  auto b = CreateRenderTexture(two);
  a->Bind();
  for (int i = 0; i < 4; ++i) EXPECT_NE(RenderTargetSet::Current().colour[i], nullptr) << i;
  b->Bind();
  EXPECT_EQ(RenderTargetSet::Current().colour[0], b->GetColorTexture(0)->GetLevel0Surface());
  EXPECT_EQ(RenderTargetSet::Current().colour[2], nullptr);
  EXPECT_EQ(RenderTargetSet::Current().colour[3], nullptr);
  EXPECT_EQ(b->GetColorTexture(7), nullptr);
  EXPECT_EQ(b->GetWidth(), 16u);
}

TEST_F(FrameRenderTextureTest, WrappingTargetUnbindsButKeepsItsTextures) {
  BaseTexture* colour = BaseTexture::Create(8, 8, 1, 1, kArgb, 0);
  ASSERT_NE(colour, nullptr);
  {
    auto wrap = CreateRenderTexture(colour, nullptr);
    EXPECT_FALSE(wrap->OwnsTextures());
    wrap->Bind();
    EXPECT_EQ(RenderTargetSet::Current().colour[0], colour->GetLevel0Surface());
  }
  EXPECT_EQ(RenderTargetSet::Current().colour[0], nullptr);
  EXPECT_EQ(colour->GetWidth(), 8u);  // still alive
  delete colour;
}

TEST_F(FrameRenderTextureTest, InstancingUploadsItsRecords) {
  GeometryInstancing instancing(3);
  ASSERT_NE(instancing.GetVertexBuffer(), nullptr);
  EXPECT_EQ(instancing.GetVertexBuffer()->GetSize(), 3 * sizeof(InstanceRecord));
  EXPECT_EQ(instancing.GetFlags(), 3u);
  Matrix m;
  m.SetRotationZ(0.3f);
  m.m[3][0] = 5;
  m.m[3][1] = 6;
  m.m[3][2] = 7;
  instancing.SetMatrix(1, m);
  // Column-vector rows: the translation in the fourth component of each row.
  EXPECT_EQ(instancing.GetRecords()[1].rows[0][3], 5.0f);
  EXPECT_EQ(instancing.GetRecords()[1].rows[2][3], 7.0f);
  const Matrix back = instancing.GetMatrix(1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(back.m[r][c], m.m[r][c]);
  ASSERT_TRUE(instancing.Upload());
  const auto& shadow = instancing.GetVertexBuffer()->GetShadow();
  ASSERT_EQ(shadow.size(), 3 * sizeof(InstanceRecord));
  EXPECT_EQ(std::memcmp(shadow.data(), instancing.GetRecords(), shadow.size()), 0);
}

TEST(FrameInstancingTest, BoundsCoverEveryInstance) {
  GeometryInstancing instancing(2);  // no device: no buffer, the records still work
  EXPECT_FALSE(instancing.Upload());
  Matrix a, b;
  a.SetIdentity();
  a.m[3][0] = -10;
  b.SetScaling(Vector{2, 2, 2, 1});
  b.m[3][1] = 4;
  instancing.SetMatrix(0, a);
  instancing.SetMatrix(1, b);
  FrameTest::TestDrawable d(0);
  d.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  Matrix placed;
  placed.SetTranslation(Vector{100, 0, 0, 1});
  d.SetMatrix(placed);
  instancing.UpdateBounds(d);
  EXPECT_EQ(d.GetMatrix().m[3][0], 0.0f);  // the instances carry the placement
  EXPECT_EQ(d.GetBoundsMin().x, -11.0f);
  EXPECT_EQ(d.GetBoundsMax().x, 2.0f);
  EXPECT_EQ(d.GetBoundsMin().y, -1.0f);
  EXPECT_EQ(d.GetBoundsMax().y, 6.0f);
  EXPECT_FLOAT_EQ(d.GetWorldCentre().x, -4.5f);
  GeometryInstancing none(0);
  FrameTest::TestDrawable e(1);
  e.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  none.UpdateBounds(e);
  EXPECT_FALSE(e.HasValidBounds());  // the empty box
}

TEST(FrameRendererManagerTest, IsAnEngineObject) {
  RendererManager* manager = new (RendererManager::kCategory) RendererManager;
  ASSERT_NE(manager, nullptr);
  delete manager;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
