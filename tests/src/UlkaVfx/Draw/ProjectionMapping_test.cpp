#include "src/UlkaVfx/Draw/ProjectionMappingDraw.h"

#include <gtest/gtest.h>

#include <vector>

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

TEST(ProjectionMappingCollectorTest, PoolGrowsToWhatTheLastFrameAskedFor) {
  ProjectionMappingCollector collector;
  ASSERT_EQ(collector.GetPoolSize(), 64u);
  Renderer::DrawableNode source;
  ProjectionMappingParameters parameters;
  parameters.projection.SetIdentity();
  std::vector<ProjectionMappingCaster*> handed;
  for (int i = 0; i < 70; ++i) handed.push_back(collector.Push(&source, parameters));
  for (int i = 0; i < 70; ++i) EXPECT_EQ(handed[static_cast<std::size_t>(i)] == nullptr, i >= 64) << i;
  for (int i = 1; i < 64; ++i)
    EXPECT_NE(handed[static_cast<std::size_t>(i)], handed[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(collector.GetUsedCount(), 64u);
  EXPECT_EQ(collector.GetRequestedCount(), 70u);

  collector.ResetFrame();
  EXPECT_EQ(collector.GetPoolSize(), 70u);
  EXPECT_EQ(collector.GetUsedCount(), 0u);
  EXPECT_EQ(collector.GetRequestedCount(), 0u);
  EXPECT_EQ(handed[0]->projector, nullptr);  // given back
  for (int i = 0; i < 70; ++i) EXPECT_NE(collector.Push(&source, parameters), nullptr) << i;
  EXPECT_EQ(collector.Push(&source, parameters), nullptr);  // refused, but asked for
  collector.ResetFrame();
  EXPECT_EQ(collector.GetPoolSize(), 71u);

  // A smaller frame never shrinks the pool.
  collector.ResetFrame();
  EXPECT_EQ(collector.GetPoolSize(), 71u);
}

TEST(ProjectionMappingCollectorTest, CasterTagsCarryTheTransposedProjection) {
  ProjectionMappingCollector collector;
  Renderer::DrawableNode source;
  Renderer::DrawableNode receiver;
  ProjectionMappingParameters parameters;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) parameters.projection.m[r][c] = static_cast<float>(r * 4 + c);
  parameters.valueA = 0x1122334455667788ull;
  parameters.valueB = 42;
  ProjectionMappingCaster* caster = collector.Push(&source, parameters);
  ASSERT_NE(caster, nullptr);
  caster->receiver = &receiver;

  auto* castTag = static_cast<ProjectionMappingCasterDrawTag*>(caster->GetCasterDrawTag());
  auto* receiveTag = static_cast<ProjectionMappingReceiverDrawTag*>(caster->GetReceiverDrawTag());
  EXPECT_EQ(castTag->owner, &source);
  EXPECT_EQ(receiveTag->owner, &receiver);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(castTag->matrix.m[r][c], parameters.projection.m[c][r]);
      EXPECT_EQ(receiveTag->matrix.m[r][c], parameters.projection.m[c][r]);
    }
  EXPECT_EQ(receiveTag->valueA, parameters.valueA);
  EXPECT_EQ(receiveTag->valueB, parameters.valueB);
  for (Renderer::DrawTag* tag :
       {static_cast<Renderer::DrawTag*>(castTag), static_cast<Renderer::DrawTag*>(receiveTag)}) {
    EXPECT_EQ(tag->stateGroup, 2);
    EXPECT_EQ(tag->sortValue, -1.0f);
    EXPECT_EQ(tag->priority, -1);
    EXPECT_EQ(tag->flags & 0x7F, 81);
    EXPECT_EQ(tag->secondFlags & 0x07, 0x02);
    float position[4];
    tag->GetPosition(position);
    EXPECT_EQ(position[3], 1.0f);
    EXPECT_EQ(position[0] + position[1] + position[2], 0.0f);
  }
  collector.ResetFrame();
  EXPECT_EQ(caster->receiver, nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
