#include "src/Vfx/VekControl/Controls/ParticleArrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

std::vector<BillboardParticle> Numbered(std::size_t count) {
  std::vector<BillboardParticle> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float base = 100.0f * static_cast<float>(i);
    out[i] = {{base + 1, base + 2, base + 3},
              {base + 4, base + 5, base + 6},
              base + 7,
              base + 8,
              {base + 9, base + 10, base + 11, base + 12},
              static_cast<std::uint32_t>(i) * 3 + 1};
  }
  return out;
}

bool SameBytes(const BillboardParticle& a, const BillboardParticle& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Records go into the arrays and come back whole; every field has its own
// array, so setting, moving and offsetting one particle leaves the others.
TEST(ParticleArrays, RecordsRoundTripThroughTheArrays) {
  const std::vector<BillboardParticle> records = Numbered(21);
  const ParticleBuffer buffer(records);
  const ParticleArrays& arrays = buffer.Arrays();
  ASSERT_FALSE(arrays.Empty());
  EXPECT_EQ(buffer.Capacity(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(SameBytes(arrays.Get(i), records[i])) << i;
  EXPECT_EQ(arrays.position[2][4], 403.0f);
  EXPECT_EQ(arrays.color[3][4], 412.0f);
  EXPECT_EQ(arrays.frame[4], 13u);

  std::vector<BillboardParticle> gathered;
  GatherParticles(arrays, records.size(), gathered);
  ASSERT_EQ(gathered.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(SameBytes(gathered[i], records[i])) << i;

  arrays.Move(2, 20);
  EXPECT_TRUE(SameBytes(arrays.Get(2), records[20]));
  EXPECT_TRUE(SameBytes(arrays.Get(1), records[1]));
  EXPECT_TRUE(SameBytes(arrays.Get(3), records[3]));
  arrays.MoveAllButColorAndSize(5, 19);
  BillboardParticle moved = records[19];
  moved.size = records[5].size;
  std::memcpy(moved.color, records[5].color, sizeof moved.color);
  EXPECT_TRUE(SameBytes(arrays.Get(5), moved));
  const ParticleArrays tail = arrays.From(10);
  EXPECT_TRUE(SameBytes(tail.Get(0), records[10]));
  tail.Set(1, records[0]);
  EXPECT_TRUE(SameBytes(arrays.Get(11), records[0]));
  EXPECT_TRUE(SameBytes(arrays.Get(12), records[12]));
}

// A buffer keeps what is set in it, each particle apart; an empty one has
// no arrays (and none from an offset).
TEST(ParticleArrays, BuffersKeepWhatIsSetAndEmptyOnesHaveNoArrays) {
  const std::vector<BillboardParticle> records = Numbered(40);
  const ParticleBuffer buffer(40);
  EXPECT_EQ(buffer.Capacity(), 40u);
  for (std::size_t i = records.size(); i-- > 0;) buffer.Arrays().Set(i, records[i]);
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_TRUE(SameBytes(buffer.Arrays().Get(i), records[i])) << i;
  const ParticleBuffer none(0);
  EXPECT_TRUE(none.Arrays().Empty());
  EXPECT_TRUE(none.Arrays().From(3).Empty());
  EXPECT_TRUE(ParticleArrays{}.Empty());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
