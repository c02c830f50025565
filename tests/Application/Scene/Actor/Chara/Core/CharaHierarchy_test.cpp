// The character's locator resolver on characters whose model has none of
// the locators: every damage point stands at the character's position, so
// the virtual locators between two characters fall back to positions.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Chara/Core/CharaHierarchyController.h"
#include "CharaTestHarness.h"

namespace {

using namespace Application::Scene::Actor::Chara::CharaTest;
using Application::Scene::Actor::Chara::Core::CharaHierarchyController;
using Matrix = CharaHierarchyController::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

Vector TranslationOf(const Matrix& m) {
  return Vector{m.m[3][0], m.m[3][1], m.m[3][2], 1};
}

TEST(CharaHierarchy, WithoutLocatorsEveryPointIsTheCharactersPosition) {
  Harness a(kId, "a");
  Harness b(kId + 1, "b");
  a.SetUp();
  b.SetUp();
  a.chara->SetPosition(Vector{1, 0, 2, 1});
  b.chara->SetPosition(Vector{5, 0, -3, 1});
  CharaHierarchyController& h = a.chara->GetHierarchy();
  h.Setup();
  EXPECT_EQ(h.ResolveLocator("EID_V01", CharaHierarchyController::kAllSlots),
            CharaHierarchyController::kMissing);
  EXPECT_EQ(h.ResolveLocator(nullptr, 0), CharaHierarchyController::kMissing);
  for (std::size_t i = 0; i < CharaHierarchyController::kDamagePointCount; ++i)
    EXPECT_EQ(h.GetDamagePoint(i), CharaHierarchyController::kMissing);
  EXPECT_EQ(h.GetVirtualIndex(-1), -1);
  EXPECT_EQ(h.GetVirtualIndex(7), 7) << "no virtual locator resolved: an id stands for itself";
  EXPECT_FALSE(h.IsVirtualLocator(7));

  Matrix m;
  const Vector point = TranslationOf(h.GetDamagePointMatrix(m, 4));
  EXPECT_FLOAT_EQ(point.x, 1.0f);
  EXPECT_FLOAT_EQ(point.z, 2.0f);
  const Vector missing = TranslationOf(h.GetLocatorWorldMatrix(m, CharaHierarchyController::kMissing));
  EXPECT_FLOAT_EQ(missing.z, 2.0f) << "a missing locator stands for the actor";
  const Vector between = TranslationOf(h.GetLocatorMatrixBetween(m, -1, a.chara, b.chara));
  EXPECT_FLOAT_EQ(between.x, 1.0f);
  EXPECT_EQ(a.chara->FindLocator("EID_HEAD"), CharaHierarchyController::kMissing);
}

}  // namespace
