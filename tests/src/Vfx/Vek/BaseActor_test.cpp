#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Vfx/Common/MathConstants.h"
#include "src/Vfx/Vek/BaseActor.h"
#include "src/Vfx/Vek/Leaf.h"

namespace {

namespace VV = YORB::Ulka::Engine::Vfx::Vek;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;
namespace VC = YORB::Ulka::Engine::Vfx::Common;
using YORB::Ulka::Engine::Math::Matrix;

// Appends "<name>:<actor>" to a shared log when told that an actor is gone.
class LoggingListener : public VI::IActorListener {
 public:
  LoggingListener(const char* name, std::vector<std::string>* log, const VI::IActor* watched)
      : name_(name), log_(log), watched_(watched) {}
  void OnActorReleased(VI::IActor* actor) override {
    log_->push_back(std::string(name_) + (actor == watched_ ? ":this" : ":other"));
  }

 private:
  const char* name_;
  std::vector<std::string>* log_;
  const VI::IActor* watched_;
};

bool IsIdentity(const Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(VfxBaseActor, ListenersAreKeptOnceAndRemovalAlwaysSucceeds) {
  std::vector<std::string> log;
  auto* actor = new (VC::Memory::kVfxCategoryVek) VV::BaseActor();
  ASSERT_NE(actor, nullptr);
  LoggingListener a("A", &log, actor);
  LoggingListener b("B", &log, actor);
  LoggingListener stranger("S", &log, actor);
  EXPECT_TRUE(actor->AddListener(&a));
  EXPECT_TRUE(actor->AddListener(&a));
  EXPECT_TRUE(actor->AddListener(&b));
  EXPECT_EQ(actor->GetListenerCount(), 2u);
  EXPECT_TRUE(actor->RemoveListener(&stranger));
  EXPECT_EQ(actor->GetListenerCount(), 2u);
  // Destruction tells A, then B, with this actor.
  delete static_cast<VI::IActor*>(actor);
  EXPECT_EQ(log, (std::vector<std::string>{"A:this", "B:this"}));
}

TEST(VfxBaseActor, ARemovedListenerIsNotToldAndTheOrderOfTheRestStays) {
  std::vector<std::string> log;
  auto* actor = new (VC::Memory::kVfxCategoryVek) VV::BaseActor();
  LoggingListener a("A", &log, actor);
  LoggingListener b("B", &log, actor);
  LoggingListener c("C", &log, actor);
  actor->AddListener(&a);
  actor->AddListener(&b);
  actor->AddListener(&c);
  actor->RemoveListener(&a);
  delete actor;
  EXPECT_EQ(log, (std::vector<std::string>{"B:this", "C:this"}));
}

TEST(VfxBaseActor, EveryQueryHasTheNeutralAnswer) {
  VV::BaseActor* actor = new (VC::Memory::kVfxCategoryVek) VV::BaseActor();
  VI::IActor& face = *actor;
  EXPECT_FALSE(face.HasCapability(0));
  EXPECT_EQ(face.Query(3, 4), 0);
  EXPECT_TRUE(IsIdentity(*face.GetWorldMatrix()));
  EXPECT_EQ(face.Hook7()->x, 1.0f);
  EXPECT_EQ(face.Hook7()->w, 1.0f);
  EXPECT_EQ(face.Hook9(), 1.0f);
  EXPECT_TRUE(face.Hook10());
  EXPECT_TRUE(face.Hook11());
  EXPECT_EQ(face.GetDrawValueA(), 0);
  EXPECT_EQ(face.GetDrawValueB(), 0);
  face.SetOwnerValueA(9);
  EXPECT_EQ(face.GetOwnerValueA(), 0);
  EXPECT_EQ(face.GetOwnerValueB(), 0);
  EXPECT_EQ(face.FindJoint("head", 4), 0);
  EXPECT_TRUE(IsIdentity(*face.Hook21(1)));
  EXPECT_TRUE(IsIdentity(*face.Hook22(1)));
  EXPECT_EQ(face.Hook25(), 0);
  // Whatever joint is asked for, the caller's 16 floats become the identity.
  for (int joint : {0, 7, -1}) {
    Matrix out{};
    for (auto& row : out.m)
      for (float& v : row) v = 3.0f;
    EXPECT_EQ(face.GetJointWorldMatrix(&out, joint), &out);
    EXPECT_TRUE(IsIdentity(out));
    for (auto& row : out.m)
      for (float& v : row) v = 3.0f;
    EXPECT_EQ(face.GetJointMatrixA(&out, joint), &out);
    EXPECT_TRUE(IsIdentity(out));
  }
  delete actor;
}

class PlainLeaf : public VV::Leaf {
 public:
  std::int32_t GetEffectMemoryCategory() const override { return 11; }
};

TEST(VfxLeaf, AnswersNothingToAttachAndTheDefaultQueries) {
  auto* leaf = new (VC::Memory::kVfxCategoryVek) PlainLeaf();
  const std::uint8_t id[4] = {1, 0, 0, 0};
  EXPECT_EQ(leaf->ResolveAttachment(id, 0), 0u);
  EXPECT_EQ(leaf->ResolverQuery3(), nullptr);
  EXPECT_EQ(leaf->ResolverQuery4(), 128);
  EXPECT_TRUE(leaf->ResolverQuery5());
  delete static_cast<VI::IEffectResolver*>(leaf);
}

}  // namespace
