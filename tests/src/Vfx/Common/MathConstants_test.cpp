#include <gtest/gtest.h>

#include <cfloat>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/Common/MathConstants.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace {

namespace VC = YORB::Ulka::Engine::Vfx::Common;
using YORB::Ulka::Engine::Math::Vector;

bool Inside(const VC::Box& box, const Vector& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

TEST(VfxMathConstants, BoxesAndVectorsHoldTheirValues) {
  const VC::Box* unit = VC::GetUnitBox();
  EXPECT_EQ(unit->min.x, -1.0f);
  EXPECT_EQ(unit->min.z, -1.0f);
  EXPECT_EQ(unit->max.y, 1.0f);
  EXPECT_EQ(unit->min.w, 1.0f);
  EXPECT_EQ(unit->max.w, 1.0f);
  const VC::Box* huge = VC::GetHugeBox();
  EXPECT_TRUE(Inside(*huge, Vector{999999.0f, -999999.0f, 0.5f, 1.0f}));
  EXPECT_FALSE(Inside(*huge, Vector{1000001.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(huge->min.w, 1.0f);
  EXPECT_EQ(huge->max.w, 1.0f);
  EXPECT_EQ(VC::GetFloatMinVector()->y, FLT_MIN);
  EXPECT_EQ(VC::GetFloatMaxVector()->w, FLT_MAX);
  EXPECT_EQ(VC::GetOneVector()->z, 1.0f);
  EXPECT_EQ(VC::GetZeroVector()->w, 0.0f);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(VC::GetIdentityMatrix()->m[r][c], r == c ? 1.0f : 0.0f);
      EXPECT_EQ(VC::GetZeroMatrix()->m[r][c], 0.0f);
    }
  }
  VC::Box made{};
  EXPECT_EQ(VC::MakeUnitBox(&made), &made);
  EXPECT_EQ(made.max.x, unit->max.x);
  EXPECT_EQ(made.min.y, unit->min.y);
}

TEST(VfxMathConstants, EveryAccessorAnswersOneAddress) {
  EXPECT_EQ(VC::GetIdentityMatrix(), VC::GetIdentityMatrix());
  EXPECT_EQ(VC::GetZeroMatrix(), VC::GetZeroMatrix());
  EXPECT_EQ(VC::GetUnitBox(), VC::GetUnitBox());
  EXPECT_EQ(VC::GetHugeBox(), VC::GetHugeBox());
  EXPECT_EQ(VC::GetOneVector(), VC::GetOneVector());
  EXPECT_EQ(VC::GetZeroVector(), VC::GetZeroVector());
  EXPECT_EQ(VC::GetFloatMinVector(), VC::GetFloatMinVector());
  EXPECT_EQ(VC::GetFloatMaxVector(), VC::GetFloatMaxVector());
}

class CategorizedObject : public VC::Object {
 public:
  int value = 5;
};

TEST(VfxObject, ObjectsComeFromTheEntryInTheirCategory) {
  auto* object = new (VC::Memory::kVfxCategoryFrameworkCut) CategorizedObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(VC::Memory::GetLastVfxMemoryCategory(), VC::Memory::kVfxCategoryFrameworkCut);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
  EXPECT_EQ(object->value, 5);
  delete object;
}

}  // namespace
