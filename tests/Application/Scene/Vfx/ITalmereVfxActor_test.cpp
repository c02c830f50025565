#include "Application/Scene/Vfx/ITalmereVfxActor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace Math = YORB::Ulka::Engine::Math;
using Application::Scene::Vfx::ITalmereVfxActor;

// The shape the application's effect actor takes: flags in bits 3 and 4 of a
// word, the aimed joint falling back to the joint's world matrix when the
// effect has no caster or target.
class FlagActor final : public ITalmereVfxActor {
 public:
  using ITalmereVfxActor::ITalmereVfxActor;
  void SetFlagA(bool on) override { Set(kFlagA, on); }
  bool IsFlagA() const override { return (flags & kFlagA) != 0; }
  void SetFlagB(bool on) override { Set(kFlagB, on); }
  bool IsFlagB() const override { return (flags & kFlagB) != 0; }
  Math::Matrix* GetAimedJointMatrix(Math::Matrix* out, std::int32_t joint) override {
    return GetJointWorldMatrix(out, joint);
  }
  static constexpr std::uint32_t kFlagA = 1u << 3, kFlagB = 1u << 4;
  std::uint32_t flags = 0;

 private:
  void Set(std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }
};

TEST(TalmereVfxActorFace, FlagsAndTheAimedJointThroughTheApplicationFace) {
  auto* actor = new (FlagActor::kMemoryCategory) FlagActor("spark");
  ITalmereVfxActor& face = *actor;
  face.SetFlagB(true);
  EXPECT_FALSE(face.IsFlagA());
  EXPECT_TRUE(face.IsFlagB());
  EXPECT_EQ(actor->flags, FlagActor::kFlagB);
  face.SetFlagA(true);
  face.SetFlagB(false);
  EXPECT_EQ(actor->flags, FlagActor::kFlagA);
  // Without an owner the engine side answers the neutral identity.
  Math::Matrix m{};
  m.m[3][1] = 7.0f;
  EXPECT_EQ(face.GetAimedJointMatrix(&m, 0), &m);
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.m[3][1], 0.0f);
  EXPECT_EQ(face.GetOwner(), nullptr);
  delete actor;
}

}  // namespace
