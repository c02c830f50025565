#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Cut/Listeners/CutCharacterListener.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace Math = YORB::Ulka::Engine::Math;
using Cut::Listeners::CutCharacterListener;
using Cut::Listeners::IPhysicsInstance;
using Cut::Plugins::IKLimitElement;
using Cut::Plugins::IKLimitRecord;
using Cut::Plugins::IKTargetRecord;
using Cut::Scheduler::SceneObject;
using Cut::Scheduler::VirtualActor;

// A physics instance that records what it is told.
class RecordingPhysics : public IPhysicsInstance {
 public:
  struct Entry {
    std::string name;
    std::int32_t kind;
    std::vector<std::string> limits;
  };
  std::int32_t GetEntryCount() const override { return static_cast<std::int32_t>(entries.size()); }
  const char* GetEntryName(std::int32_t e) const override { return entries[e].name.c_str(); }
  std::int32_t GetEntryKind(std::int32_t e) const override { return entries[e].kind; }
  void FadeIn(std::int32_t e, float s, std::int32_t c) override { Log("in", e, s, c); }
  void FadeOut(std::int32_t e, float s, std::int32_t c) override { Log("out", e, s, c); }
  void BlendIn(std::int32_t e, float s, std::int32_t c) override { Log("blendin", e, s, c); }
  void BlendOut(std::int32_t e, float s, std::int32_t c) override { Log("blendout", e, s, c); }
  void Pause(std::int32_t e) override { Log("pause", e, 0, 0); }
  void Resume(std::int32_t e) override { Log("resume", e, 0, 0); }
  void ResetEntry(std::int32_t e, float s) override { Log("reset", e, s, 0); }
  void ResetAll(float s) override { Log("resetall", -1, s, 0); }
  void SetIKWeight(std::int32_t e, float w) override {
    calls.push_back("weight " + std::to_string(e));
    weights.push_back(w);
  }
  void SetIKTarget(std::int32_t e, const Math::Vector& p) override {
    calls.push_back("target " + std::to_string(e));
    targets.push_back(p);
  }
  std::int32_t FindLimit(std::int32_t e, const char* name) const override {
    for (std::size_t i = 0; i < entries[e].limits.size(); ++i)
      if (entries[e].limits[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  void SetLimitBox(std::int32_t e, std::int32_t limit, const float (&range)[4]) override {
    calls.push_back("box " + std::to_string(e) + " " + std::to_string(limit));
    boxes.push_back({range[0], range[1], range[2], range[3]});
  }
  void SetLimitMatrix(std::int32_t e, std::int32_t joint, std::int32_t element,
                      const Math::Vector* const (&vectors)[8], float weight) override {
    calls.push_back("matrix " + std::to_string(e) + " " + std::to_string(joint) + " " +
                    std::to_string(element));
    std::vector<float> firsts;
    for (const Math::Vector* v : vectors) firsts.push_back(v->x);
    matrices.push_back(firsts);
    matrixWeights.push_back(weight);
  }
  void Log(const char* what, std::int32_t e, float s, std::int32_t c) {
    calls.push_back(std::string(what) + " " + std::to_string(e) + " " + std::to_string(c));
    seconds.push_back(s);
  }

  std::vector<Entry> entries;
  std::vector<std::string> calls;
  std::vector<float> seconds, weights, matrixWeights;
  std::vector<Math::Vector> targets;
  std::vector<std::vector<float>> boxes, matrices;
};

class FakeServices : public Cut::Listeners::ICharacterServices {
 public:
  IPhysicsInstance* GetPhysicsInstance(SceneObject* object) override {
    return object == hero ? &physics : nullptr;
  }
  std::int32_t FindPhysicsEntry(SceneObject*, const char* name) override {
    for (std::size_t i = 0; i < physics.entries.size(); ++i)
      if (physics.entries[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t GetJointIndex(SceneObject*, const char*) override { return 3; }
  bool GetJointMatrix(SceneObject* object, std::int32_t joint, Math::Matrix& out) override {
    if (object != other || joint != 2) return false;
    out = jointMatrix;
    return true;
  }
  bool GetTransform(SceneObject*, Math::Vector&, Math::Vector&, Math::Vector&) override { return false; }
  void SetTranslation(SceneObject*, const Math::Vector&) override {}
  void SetRotation(SceneObject*, const Math::Vector&) override {}
  void SetScale(SceneObject*, const Math::Vector&) override {}
  bool IsShown(SceneObject*) override { return true; }
  void Show(SceneObject*, bool) override {}

  SceneObject* hero = nullptr;
  SceneObject* other = nullptr;
  RecordingPhysics physics;
  Math::Matrix jointMatrix{};
};

// Scene objects the services double tells apart by address and never reads.
alignas(16) unsigned char g_objects[2][16];
SceneObject* Object(int i) {
  return reinterpret_cast<SceneObject*>(g_objects[i]);
}

class CharacterListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.hero = Object(0);
    services_.other = Object(1);
    services_.physics.entries = {{"hair", 1, {}},
                                 {"arm_ik", 7, {"elbow", "wrist", "hand"}},
                                 {"abc", 2, {}},
                                 {"leg_ik", 7, {}},
                                 {"a", 2, {}}};
  }
  FakeServices services_;
  CutCharacterListener listener_{&services_};
  VirtualActor hero_{Object(0)};
  VirtualActor other_{Object(1)};
  VirtualActor nobody_{nullptr};
};

// Point times row-vector matrix, in double precision: the reference.
std::array<double, 3> Transform(const Math::Matrix& m, double x, double y, double z) {
  std::array<double, 3> out{};
  for (int c = 0; c < 3; ++c) out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
  return out;
}

TEST_F(CharacterListenerTest, AnIKTargetInTheCutsSpaceGoesThroughTheBaseTransform) {
  Math::Matrix transform;
  transform.SetRotation({0.3f, -1.1f, 0.7f, 0.0f});
  transform.m[3][0] = 5.0f;
  transform.m[3][1] = -2.0f;
  transform.m[3][2] = 0.25f;
  IKTargetRecord record;
  record.weight = 0.75f;
  record.chain = -1;
  record.kind = 0;
  record.position = {1.5f, 2.0f, -3.0f, 1.0f};
  listener_.SetIKTarget(nullptr, &hero_, nullptr, record, transform);
  // Every IK entry (kind 7), in order: weight first, then target.
  EXPECT_EQ(services_.physics.calls,
            (std::vector<std::string>{"weight 1", "target 1", "weight 3", "target 3"}));
  const auto expected = Transform(transform, 1.5, 2.0, -3.0);
  for (const Math::Vector& p : services_.physics.targets) {
    EXPECT_NEAR(p.x, expected[0], 1e-5);
    EXPECT_NEAR(p.y, expected[1], 1e-5);
    EXPECT_NEAR(p.z, expected[2], 1e-5);
    EXPECT_EQ(p.w, 1.0f);
  }
  EXPECT_EQ(services_.physics.weights, (std::vector<float>{0.75f, 0.75f}));
}

TEST_F(CharacterListenerTest, AnIKTargetOnAJointAddsTheOffsetToTheJointsTranslation) {
  services_.jointMatrix.SetRotation({0.5f, 0.5f, 0.5f, 0.0f});
  services_.jointMatrix.m[3][0] = 10.0f;
  services_.jointMatrix.m[3][1] = 20.0f;
  services_.jointMatrix.m[3][2] = 30.0f;
  IKTargetRecord record;
  record.weight = 1.0f;
  record.chain = 3;
  record.kind = 1;
  record.targetJoint = 2;
  record.position = {0.1f, 0.2f, 0.3f, 1.0f};
  listener_.SetIKTarget(nullptr, &hero_, &other_, record, Math::Matrix{});
  ASSERT_EQ(services_.physics.targets.size(), 1u);
  EXPECT_EQ(services_.physics.calls, (std::vector<std::string>{"weight 3", "target 3"}));
  const Math::Vector& p = services_.physics.targets[0];
  EXPECT_FLOAT_EQ(p.x, static_cast<float>(10.0 + static_cast<double>(0.1f)));
  EXPECT_FLOAT_EQ(p.y, static_cast<float>(20.0 + static_cast<double>(0.2f)));
  EXPECT_FLOAT_EQ(p.z, static_cast<float>(30.0 + static_cast<double>(0.3f)));
}

TEST_F(CharacterListenerTest, AnIKTargetOnAnEntryThatIsNoIKEntryChangesNothing) {
  IKTargetRecord record;
  record.chain = 0;  // "hair" is kind 1
  listener_.SetIKTarget(nullptr, &hero_, nullptr, record, Math::Matrix{});
  record.chain = 99;
  listener_.SetIKTarget(nullptr, &hero_, nullptr, record, Math::Matrix{});
  record.chain = -1;
  listener_.SetIKTarget(nullptr, &nobody_, nullptr, record, Math::Matrix{});
  EXPECT_TRUE(services_.physics.calls.empty());
}

TEST_F(CharacterListenerTest, LimitsSetTheRangeAndHandOverElementsInTheirOrder) {
  IKLimitRecord record;
  record.controller = "arm_ik";
  record.joint = "wrist";
  const float angles[6] = {10.5f, -20.25f, 30.125f, -40.0f, 1.1f, 2.2f};
  std::memcpy(record.angles, angles, sizeof(angles));
  IKLimitElement elements[3];
  const char* names[3] = {"hand", "missing", "elbow"};
  for (int e = 0; e < 3; ++e) {
    elements[e].name = names[e];
    for (int k = 0; k < 8; ++k) elements[e].vectors[k] = {static_cast<float>(10 * e + k), 0, 0, 1};
  }
  listener_.SetIKTargetLimit(nullptr, &hero_, record, 3, elements);
  EXPECT_EQ(services_.physics.calls, (std::vector<std::string>{"box 1 1", "matrix 1 1 2", "matrix 1 1 0"}));
  // The reference: sums in double precision, kept as floats.
  const std::vector<float> range = {
      static_cast<float>(double(angles[0]) + angles[4]), static_cast<float>(double(angles[1]) + angles[4]),
      static_cast<float>(double(angles[3]) + angles[5]), static_cast<float>(double(angles[2]) + angles[5])};
  EXPECT_EQ(services_.physics.boxes[0], range);
  EXPECT_EQ(services_.physics.matrices[0], (std::vector<float>{6, 3, 7, 4, 2, 5, 0, 1}));
  EXPECT_EQ(services_.physics.matrices[1], (std::vector<float>{26, 23, 27, 24, 22, 25, 20, 21}));
  EXPECT_EQ(services_.physics.matrixWeights[0], 0.16666667f);
}

TEST_F(CharacterListenerTest, LimitsNeedBothNamesAnEntryAndAJointLimit) {
  IKLimitRecord record;
  record.controller = "arm_ik";
  record.joint = "";
  listener_.SetIKTargetLimit(nullptr, &hero_, record, 0, nullptr);
  record.joint = "knee";  // no such limit
  listener_.SetIKTargetLimit(nullptr, &hero_, record, 0, nullptr);
  record.controller = "tail";
  record.joint = "wrist";
  listener_.SetIKTargetLimit(nullptr, &hero_, record, 0, nullptr);
  EXPECT_TRUE(services_.physics.calls.empty());
}

TEST_F(CharacterListenerTest, PhysicsFadesTakeSecondsAndTheDefaultCurve) {
  listener_.FadePhysicsEntry(nullptr, &hero_, "hair", 1, 150000, 0, 0);
  listener_.FadePhysicsEntry(nullptr, &hero_, "hair", 0, 300000, 3, 0);
  listener_.FadePhysicsEntries(nullptr, &hero_, "ab", 1, 0, 2, 0);
  listener_.ResetPhysics(nullptr, &hero_, "", 600000);
  listener_.ResetPhysics(nullptr, &hero_, "leg_ik", 0);
  listener_.PausePhysicsEntry(nullptr, &hero_, "a", 1, 0);
  listener_.FadePhysicsEntry(nullptr, &hero_, "unknown", 1, 1, 1, 0);
  EXPECT_EQ(services_.physics.calls, (std::vector<std::string>{"in 0 1", "out 0 3", "in 2 2", "resetall -1 0",
                                                               "reset 3 0", "pause 4 0"}));
  EXPECT_EQ(services_.physics.seconds, (std::vector<float>{0.5f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f}));
  services_.physics.calls.clear();
  listener_.FadePhysicsEntries(nullptr, &hero_, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(services_.physics.calls.size(), 5u);
}

TEST_F(CharacterListenerTest, AnActorWithoutObjectAnswersNeutralValues) {
  Math::Vector v{};
  listener_.GetScale(&v, nullptr, &nobody_);
  EXPECT_EQ(v.x + v.y + v.z + v.w, 4.0f);
  listener_.GetTranslation(&v, nullptr, &nobody_);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.w, 1.0f);
  listener_.GetRotation(&v, nullptr, &nobody_);
  EXPECT_EQ(v.w, 1.0f);
  EXPECT_EQ(listener_.GetPhysicsEntryIndex(nullptr, &nobody_, "hair"), -1);
  EXPECT_EQ(listener_.GetPhysicsEntryIndex(nullptr, &hero_, ""), -1);
  EXPECT_EQ(listener_.GetPhysicsEntryIndex(nullptr, &hero_, "leg_ik"), 3);
  EXPECT_EQ(listener_.GetJointIndex(nullptr, &nobody_, "x"), -1);
  EXPECT_FALSE(listener_.IsObjectShown(nullptr, &nobody_));
  EXPECT_TRUE(listener_.IsCharacterReady(nullptr, &nobody_));
}

TEST_F(CharacterListenerTest, ComposeTransformMatchesTheMatrixProduct) {
  const Math::Vector baseRotation{0.0f, 1.5707964f, 0.0f, 0.0f};
  const Math::Vector basePosition{10.0f, 0.0f, 0.0f, 1.0f};
  const Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector rotation{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector translation{1.0f, 2.0f, 3.0f, 1.0f};
  listener_.ComposeTransform(nullptr, nullptr, baseRotation, basePosition, scale, rotation, translation);
  // The point (1, 2, 3) turned by the base rotation about y, then moved by (10, 0, 0).
  Math::Matrix r;
  r.SetRotation(baseRotation);
  const auto turned = Transform(r, 1.0, 2.0, 3.0);
  EXPECT_NEAR(translation.x, turned[0] + 10.0, 1e-4);
  EXPECT_NEAR(translation.y, turned[1], 1e-4);
  EXPECT_NEAR(translation.z, turned[2], 1e-4);
  EXPECT_NEAR(rotation.y, 1.5707964f, 1e-3);
}

TEST(ClipListenerHolder, PackAndMotionComeFromTheirOwnFields) {
  Cut::Plugins::ClipListenerHolder holder;
  auto* pack = reinterpret_cast<Cut::Plugins::ICutPackListener*>(g_objects[0]);
  auto* motion = reinterpret_cast<Cut::Plugins::ICutMotionListener*>(g_objects[1]);
  holder.pack = pack;
  holder.motion = motion;
  EXPECT_EQ(holder.GetPackListener(), pack);
  EXPECT_EQ(holder.GetMotionListener(), motion);
  EXPECT_EQ(holder.GetCharacterListener(), nullptr);
}

TEST(ClipListenerHolderContainer, NamesFindTheirHolderElseTheDefault) {
  Cut::Scheduler::ClipListenerHolderContainer container;
  EXPECT_EQ(container.Get("FogClip"), nullptr);
  auto* fallback = new Cut::Plugins::ClipListenerHolder();
  auto* first = new Cut::Plugins::ClipListenerHolder();
  auto* second = new Cut::Plugins::ClipListenerHolder();
  first->AddRef();  // kept alive here to see the release
  container.SetDefault(fallback);
  container.Register("FogClip", first);
  EXPECT_EQ(container.Get("FogClip"), first);
  EXPECT_EQ(container.Get("fogclip"), fallback);  // names compare exactly
  container.Register("FogClip", second);
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_EQ(container.Get("FogClip"), second);
  first->Release();
}

}  // namespace
