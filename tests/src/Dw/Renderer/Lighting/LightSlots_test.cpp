#include <gtest/gtest.h>

#include <vector>

#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Vector;

// A draw tag that hands out its own light lists.
class ListTag : public DrawTag {
 public:
  void GetPosition(float out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0.0f; }
  std::int32_t GetLightListCount() const override { return static_cast<std::int32_t>(lists.size()); }
  const void* GetLightLists() const override { return lists.empty() ? nullptr : lists.data(); }
  std::vector<std::vector<LightNode*>> lists;
};

// The thermometer code written from its definition: n ones from bit 0.
std::uint32_t Ones(int n) {
  std::uint32_t bits = 0;
  for (int i = 0; i < n && i < 4; ++i) bits |= 1u << i;
  return bits;
}

std::uint32_t Code(int directional, int point, int spot) {
  return Ones(directional) | (Ones(point) << 4) | (Ones(spot) << 8);
}

struct LightPool {
  LightNode* Make(LightType type) {
    lights.emplace_back(new LightNode());
    lights.back()->SetType(type);
    return lights.back().get();
  }
  std::vector<std::unique_ptr<LightNode>> lights;
};

TEST(LightSlotsTest, AddRespectsEightSlotsAndFourPerKind) {
  LightPool pool;
  LightSlots slots;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(slots.Add(pool.Make(LightType::POINT), LightSlots::kPerPixel));
  EXPECT_FALSE(slots.Add(pool.Make(LightType::POINT), LightSlots::kPerPixel)) << "fifth per-pixel light";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(slots.Add(pool.Make(LightType::SPOT), LightSlots::kPerVertex));
  EXPECT_FALSE(slots.Add(pool.Make(LightType::SPOT), LightSlots::kPerVertex)) << "fifth per-vertex light";
  EXPECT_EQ(slots.count, 8);
  EXPECT_EQ(slots.perPixelCount, 4);
  EXPECT_EQ(slots.perVertexCount, 4);
  EXPECT_EQ(slots.slotKind[0], LightSlots::kPerPixel);
  EXPECT_EQ(slots.slotKind[7], LightSlots::kPerVertex);
  EXPECT_EQ(slots.slots[3].light, pool.lights[3].get());
  EXPECT_EQ(slots.slots[3].colourScale.x, 1.0f);
  EXPECT_EQ(slots.slots[3].vector.w, 0.0f);
}

TEST(LightSlotsTest, AmbientLightsSumColourTimesIntensityAndNeverTakeASlot) {
  LightPool pool;
  LightSlots slots;
  LightNode* a = pool.Make(LightType::AMBIENT);
  a->SetColor(Vector{0.5f, 0.25f, 1.0f, 1.0f});
  a->SetIntensity(2.0f);
  LightNode* b = pool.Make(LightType::AMBIENT);
  b->SetColor(Vector{0.1f, 0.2f, 0.3f, 0.5f});
  EXPECT_FALSE(slots.Add(a, LightSlots::kPerPixel));
  EXPECT_FALSE(slots.Add(b, LightSlots::kPerVertex));
  slots.AddAmbient(Vector{1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(slots.count, 0);
  EXPECT_FLOAT_EQ(slots.ambient.x, 1.0f + 0.1f + 1.0f);
  EXPECT_FLOAT_EQ(slots.ambient.y, 0.5f + 0.2f + 1.0f);
  EXPECT_FLOAT_EQ(slots.ambient.z, 2.0f + 0.3f + 1.0f);
  EXPECT_FLOAT_EQ(slots.ambient.w, 2.0f + 0.5f + 1.0f);
}

TEST(LightSlotsTest, ResetClearsCountersAndClearDropsTheLights) {
  LightPool pool;
  LightSlots slots;
  slots.Add(pool.Make(LightType::POINT), LightSlots::kPerVertex);
  slots.slotUseCounters[2] = 3;
  slots.Reset();
  EXPECT_EQ(slots.count, 0);
  EXPECT_EQ(slots.perVertexCount, 0);
  EXPECT_EQ(slots.slotUseCounters[2], 0);
  EXPECT_EQ(slots.slots[0].light, pool.lights[0].get()) << "reset keeps the pointers";
  slots.count = 1;
  slots.Clear();
  EXPECT_EQ(slots.count, 0);
  EXPECT_EQ(slots.slots[0].light, nullptr);
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<LightType, std::uint8_t>> slotLights;  // type, kind
  std::vector<LightType> tagLights;
  std::uint32_t vertex;
  std::uint32_t pixel;
};

class LightSlotsKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LightSlotsKeyTest, ThermometerCodesCountLightsByKindAndType) {
  const KeyCase& c = GetParam();
  LightPool pool;
  LightSlots slots;
  for (const auto& [type, kind] : c.slotLights) slots.Add(pool.Make(type), kind);
  ListTag tag;
  if (!c.tagLights.empty()) {
    tag.lists.emplace_back();
    for (LightType type : c.tagLights) tag.lists.back().push_back(pool.Make(type));
  }
  ShaderRequirement vertex;
  ShaderRequirement pixel;
  vertex.required0 = 0xABCDE000u | 0xFFFu;  // bits from 12 up stay, the light fields are rewritten
  pixel.required0 = 0x12345000u;
  vertex.required1 = 7;
  slots.ComputeShaderKeys(vertex, pixel, &tag);
  EXPECT_EQ(vertex.required0, 0xABCDE000u | c.vertex);
  EXPECT_EQ(pixel.required0, 0x12345000u | c.pixel);
  EXPECT_EQ(vertex.required1, 7u);
}

constexpr std::uint8_t P = LightSlots::kPerPixel;
constexpr std::uint8_t V = LightSlots::kPerVertex;
using T = LightType;

INSTANTIATE_TEST_SUITE_P(
    Cases, LightSlotsKeyTest,
    ::testing::Values(
        KeyCase{"Empty", {}, {}, Code(0, 0, 0), Code(0, 0, 0)},
        KeyCase{"FiveDirectionalTagLightsCapAtFour",
                {},
                {T::DIRECTIONAL, T::DIRECTIONAL, T::DIRECTIONAL, T::DIRECTIONAL, T::DIRECTIONAL},
                Code(0, 0, 0),
                Code(4, 0, 0)},
        KeyCase{"PixelAndVertexSlotsCountApart",
                {{T::DIRECTIONAL, P}, {T::POINT, P}, {T::POINT, P}, {T::SPOT, V}, {T::DIRECTIONAL, V}},
                {},
                Code(1, 0, 1),
                Code(1, 2, 0)},
        KeyCase{"TagListsAddToThePixelSideOnly",
                {{T::SPOT, P}, {T::SPOT, V}},
                {T::SPOT, T::POINT, T::AMBIENT},
                Code(0, 0, 1),
                Code(0, 1, 2)},
        KeyCase{"AmbientAndNoneCountNowhere",
                {{T::NONE, P}, {T::AMBIENT, P}},
                {T::NONE},
                Code(0, 0, 0),
                Code(0, 0, 0)},
        KeyCase{"FourOfEachKind",
                {{T::POINT, P},
                 {T::POINT, P},
                 {T::POINT, P},
                 {T::POINT, P},
                 {T::SPOT, V},
                 {T::SPOT, V},
                 {T::SPOT, V},
                 {T::SPOT, V}},
                {T::POINT},
                Code(0, 0, 4),
                Code(0, 4, 0)}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
