#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Vfx/Common/MathConstants.h"
#include "src/Vfx/SceneObject/EngineEffectActor.h"

namespace {

namespace VSO = YORB::Ulka::Engine::Vfx::SceneObject;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

bool IsIdentityMatrix(const Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

VSO::UlkaActor* NewActor(const char* name) {
  return new (YORB::Ulka::Engine::Vfx::Common::Memory::kVfxCategoryFrameworkFw) VSO::UlkaActor(name);
}

TEST(UlkaActor, AFreshActorAnswersNeutrallyOnBothFaces) {
  VSO::UlkaActor* actor = NewActor("torch");
  VI::IActor& effectSide = *actor;
  ISO::IVfxActor& engineSide = *actor;
  EXPECT_EQ(std::string(engineSide.GetName()), "torch");
  EXPECT_EQ(effectSide.FindJoint("hand", 4), 0);
  EXPECT_EQ(engineSide.FindJoint("hand"), 0);
  EXPECT_EQ(effectSide.Query(1, 2), 0);
  EXPECT_EQ(engineSide.Query(1, 2), 0);
  EXPECT_EQ(effectSide.GetDrawValueA(), 0);
  EXPECT_EQ(engineSide.GetDrawValueB(), 0);
  EXPECT_TRUE(IsIdentityMatrix(*effectSide.GetWorldMatrix()));
  EXPECT_EQ(effectSide.Hook21(0), nullptr);  // the adapter answers null where the base answers the identity
  EXPECT_EQ(effectSide.Hook22(0), nullptr);
  Matrix out{};
  out.m[0][1] = 5.0f;
  EXPECT_EQ(effectSide.GetJointWorldMatrix(&out, 3), &out);
  EXPECT_TRUE(IsIdentityMatrix(out));
  out.m[2][0] = 5.0f;
  EXPECT_EQ(engineSide.GetJointMatrixA(&out, 3), &out);
  EXPECT_TRUE(IsIdentityMatrix(out));
  Vector v{9.0f, 9.0f, 9.0f, 9.0f};
  engineSide.HookE15(&v);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.w, 1.0f);
  engineSide.HookE17(&v);
  EXPECT_EQ(v.y, 1.0f);
  EXPECT_EQ(engineSide.HookE18(), 1.0f);
  EXPECT_EQ(engineSide.HookE27(), 100);
  EXPECT_FALSE(engineSide.HookE37());
  EXPECT_EQ(engineSide.GetJointCount(), 0);
  EXPECT_EQ(engineSide.GetBoundsA()->min.x, -1.0f);
  EXPECT_EQ(engineSide.GetBoundsB()->max.z, 1.0f);
  EXPECT_TRUE(IsIdentityMatrix(*engineSide.HookE3()));
  delete &engineSide;  // the engine face's destructor destroys the whole actor
}

// A subclass that answers joints: both faces follow it.
class JointedActor : public VSO::UlkaActor {
 public:
  JointedActor() : VSO::UlkaActor("jointed") {}
  std::int32_t FindJoint(const char* name) override { return std::string(name) == "hand" ? 7 : 0; }
  using VSO::UlkaActor::FindJoint;
  Matrix* GetJointWorldMatrix(Matrix* out, std::int32_t joint) override {
    *out = Matrix{};
    out->m[3][0] = static_cast<float>(joint);
    return out;
  }
};

TEST(UlkaActor, TheEffectSideAsksTheEngineSide) {
  auto* actor = new (YORB::Ulka::Engine::Vfx::Common::Memory::kVfxCategoryFrameworkFw) JointedActor();
  VI::IActor& effectSide = *actor;
  EXPECT_EQ(effectSide.FindJoint("hand", 2), 7);  // the length is not passed on
  Matrix out{};
  effectSide.GetJointWorldMatrix(&out, 4);
  EXPECT_EQ(out.m[3][0], 4.0f);
  delete actor;
}

class EngineListener : public ISO::IVfxActorListener {
 public:
  EngineListener(const char* name, std::vector<std::string>* log) : name_(name), log_(log) {}
  void OnVfxActorReleased(ISO::IVfxActor* actor) override {
    log_->push_back(std::string(name_) + ":" + actor->GetName());
  }

 private:
  const char* name_;
  std::vector<std::string>* log_;
};

class EffectSideListener : public VI::IActorListener {
 public:
  explicit EffectSideListener(std::vector<std::string>* log) : log_(log) {}
  void OnActorReleased(VI::IActor*) override { log_->push_back("effect side"); }

 private:
  std::vector<std::string>* log_;
};

TEST(UlkaActor, DestructionTellsEngineListenersOnceThenTheEffectSide) {
  std::vector<std::string> log;
  VSO::UlkaActor* actor = NewActor("lamp");
  EngineListener a("A", &log);
  EngineListener b("B", &log);
  EngineListener c("C", &log);
  EffectSideListener effects(&log);
  EXPECT_TRUE(actor->AddListener(&a));
  EXPECT_TRUE(actor->AddListener(&a));
  EXPECT_TRUE(actor->AddListener(&b));
  EXPECT_TRUE(actor->AddListener(&c));
  EXPECT_TRUE(actor->RemoveListener(&b));
  EXPECT_TRUE(actor->RemoveListener(&b));  // absent: still true
  EXPECT_EQ(actor->GetEngineListenerCount(), 2u);
  EXPECT_TRUE(actor->AddListener(static_cast<VI::IActorListener*>(&effects)));
  delete actor;
  EXPECT_EQ(log, (std::vector<std::string>{"A:lamp", "C:lamp", "effect side"}));
}

// Removes itself while it is told.
class LeavingListener : public ISO::IVfxActorListener {
 public:
  explicit LeavingListener(int* told) : told_(told) {}
  void OnVfxActorReleased(ISO::IVfxActor* actor) override {
    ++*told_;
    actor->RemoveListener(this);
  }

 private:
  int* told_;
};

TEST(UlkaActor, AListenerThatLeavesWhileToldDoesNotHideTheNext) {
  int first = 0;
  int second = 0;
  VSO::UlkaActor* actor = NewActor("x");
  LeavingListener a(&first);
  LeavingListener b(&second);
  actor->AddListener(&a);
  actor->AddListener(&b);
  actor->NotifyReleased();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(actor->GetEngineListenerCount(), 0u);
  delete actor;
  EXPECT_EQ(first, 1);
}

}  // namespace
