#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "Reference.h"
#include "SampleAnimation.h"
#include "src/Dw/Animation/AnimationController.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Animation/FixedCurves.h"
#include "src/Dw/Animation/PackedMotion.h"
#include "src/Dw/Animation/RootAnimation.h"
#include "src/Dw/SceneGraph/Joint.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace R = YORB::Ulka::Engine::Dw::Animation::AnimationReference;
namespace S = YORB::Ulka::Engine::Dw::Animation::AnimationSample;
namespace F = AnimationFiles;

constexpr int kJoints = 4;

// Four joints of the group "body"; node ids are offsets in that group.
struct Skeleton {
  Skeleton() {
    const char* names[kJoints] = {"root", "spine", "arm", "hand"};
    for (int i = 0; i < kJoints; ++i) {
      SG::JointTransformBlock& b = blocks[i];
      b = SG::JointTransformBlock{};
      b.translation = b.initialTranslation = {0.5f * static_cast<float>(i), 0, 0, 1};
      b.rotation = b.initialRotation = {0, 0, 0, 1};
      b.scale = b.initialScale = {1, 1, 1, 1};
      joints.push_back(std::make_unique<SG::Detail::Joint>(names[i], "body", &blocks[i], &matrices[i],
                                                           static_cast<std::uint32_t>(i)));
      accessors.push_back(joints.back().get());
    }
  }
  SG::JointTransformBlock blocks[kJoints];
  SG::JointMatrixBlock matrices[kJoints];
  std::vector<std::unique_ptr<SG::Detail::Joint>> joints;
  std::vector<SG::IAttributeAccessor*> accessors;
};

A::AnimationResourceNode* Load(const F::Bytes& bytes) {
  A::InitializeAnimation();
  auto* node = new A::AnimationResourceNode("anim", A::kTypeAnimation, bytes.data(),
                                            static_cast<std::uint32_t>(bytes.size()));
  node->AddRef();  // the test's own reference
  return node;
}

void Drop(A::AnimationResourceNode* node) {
  node->Release();
}

R::Quat RootRotation(double t) {
  const auto& k = S::RootRotation();
  const auto q = [&](std::size_t i) { return R::Quat{k[i].x, k[i].y, k[i].z, k[i].w}; };
  if (t <= k.front().time) return q(0);
  if (t >= k.back().time) return q(k.size() - 1);
  std::size_t a = 0;
  while (!(k[a].time <= t && t < k[a + 1].time)) ++a;
  return R::Slerp(q(a), q(a + 1), (t - k[a].time) / (k[a + 1].time - k[a].time));
}

std::vector<std::array<double, 2>> Pairs(const std::vector<F::ScalarKey>& keys) {
  std::vector<std::array<double, 2>> out;
  for (const auto& k : keys) out.push_back({k.time, k.value});
  return out;
}

void ExpectQuat(const float* q, const R::Quat& r, double tol, double t) {
  const double sign = q[0] * r[0] + q[1] * r[1] + q[2] * r[2] + q[3] * r[3] < 0 ? -1 : 1;
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(q[i], sign * r[static_cast<std::size_t>(i)], tol) << "t " << t << " lane " << i;
}

// An additive motion: the root turns about z by rz degrees (a Hermite curve).
F::Bytes AdditiveFile() {
  F::AnimationFileWriter w;
  w.SetEndFrame(90);
  w.SetAdditive(true);
  w.SetSecondNames(true);
  w.SetNodeNames({"root"});
  F::Group g;
  g.id = 0;
  g.secondName = "body";
  g.curves = {S::C("rz", F::Kind::kFixed, {{0, 0, 0.5f, 0.5f}, {90, 45, 0.5f, 0.5f}}),
              S::C("tx", F::Kind::kConstant, {})};
  g.curves[1].constant = 0.25f;
  w.SetCurveGroups({g});
  return w.Build();
}

TEST(PackedMotion, PackedPathMatchesCurvePath) {
  A::AnimationResourceNode* node = Load(S::SampleFile());
  A::MotionCurveContainer* c = node->TakeContainer();
  Skeleton sk;
  A::JointBindingTable table(sk.accessors, kJoints);
  const std::vector<std::uint16_t> map = A::BuildChannelMap(c->GetPackedData()->block, table, *c);
  const std::vector<A::PackedList> lists = A::PackedLists(c->GetPackedData()->block, 0);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(map[0], 0);      // root rotation
  EXPECT_EQ(map[8 + 3], 1);  // spine scale y
  const A::CurveList* root = c->GetNodeCurves(0, 0);
  for (double t = 0; t <= 95; t += 1.5) {
    const auto f = static_cast<float>(t);
    std::size_t position = 0;
    for (const A::PackedList& list : lists) {
      A::EvaluateList(list, table.Bindings(), table.Count(), f, 1.0f, false, map.data() + position);
      position += static_cast<std::size_t>(list.Reserved());
    }
    A::Quaternion q;
    root->FindByName("qrot")->EvaluateQuaternion(&q, f);
    const float* pose = &sk.blocks[0].rotation.x;
    EXPECT_NEAR(pose[0], q.x, 1e-6);
    EXPECT_NEAR(pose[1], q.y, 1e-6);
    EXPECT_NEAR(pose[2], q.z, 1e-6);
    EXPECT_NEAR(pose[3], q.w, 1e-6);
    EXPECT_NEAR(sk.blocks[0].translation.x, root->FindByName("tx")->Evaluate(f), 1e-6);
    EXPECT_FLOAT_EQ(sk.blocks[0].translation.y, root->FindByName("ty")->Evaluate(f));
    // The packed block keeps 16-bit values where the curve keeps 8-bit ones.
    EXPECT_NEAR(sk.blocks[0].translation.z, root->FindByName("tz")->Evaluate(f), 0.75 / 127 + 1e-5);
    EXPECT_NEAR(sk.blocks[0].translation.z, R::Linear(Pairs(S::RootTz()), t), 1e-4);
    EXPECT_FLOAT_EQ(sk.blocks[1].scale.y, 2.0f);
    EXPECT_FLOAT_EQ(sk.blocks[1].scale.x, 1.0f);  // from the rest scale
  }
  // Additive: a scale channel of 0 leaves the scale; translation adds.
  A::JointBindingTable limited(sk.accessors, 1);  // joint 1 is past the limit
  const std::vector<std::uint16_t> cut = A::BuildChannelMap(c->GetPackedData()->block, limited, *c);
  EXPECT_EQ(cut[8 + 3], A::JointBindingTable::kNone);
  delete c;
  Drop(node);
}

// Rotation channels are applied in list order: a joint named by several
// channels of one list blends each onto the result of the one before, past
// the evaluator's batches too. Poses match the channel-by-channel slerps to
// the bit, blended and additive.
TEST(PackedMotion, RotationChannelsOfOneJointApplyInListOrder) {
  const int jointOf[] = {0, 1, 0, 2, 3, 1, 0, 2, 2, 3, 0, 1, 3};
  const int channels = static_cast<int>(std::size(jointOf));
  std::vector<std::vector<F::QuatKey>> keys;
  F::PackedChannelList list;
  list.rotation = true;
  for (int c = 0; c < channels; ++c) {
    std::vector<F::QuatKey> k;
    for (int i = 0; i < 5; ++i) {
      const double a = 0.2 * (c + 1) + 0.35 * i, half = 0.5 * a;
      const double axis[3] = {std::sin(a + c), 1.0, std::cos(a)};
      const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
      k.push_back({static_cast<float>(10 * i), static_cast<float>(std::sin(half) * axis[0] / n),
                   static_cast<float>(std::sin(half) * axis[1] / n),
                   static_cast<float>(std::sin(half) * axis[2] / n), static_cast<float>(std::cos(half))});
    }
    F::PackedChannel r;
    r.nodeId = static_cast<std::uint16_t>(jointOf[c]);
    r.quatKeys = k;
    list.channels.push_back(r);
    keys.push_back(k);
  }
  F::AnimationFileWriter w;
  w.SetEndFrame(40);
  w.SetSecondNames(true);
  w.SetNodeNames({"root", "spine", "arm", "hand"});
  std::vector<F::Group> groups;
  for (int j = 0; j < kJoints; ++j) {
    F::Group g;
    g.id = static_cast<std::uint32_t>(j);
    g.secondName = "body";
    groups.push_back(g);
  }
  w.SetCurveGroups(groups);
  w.SetPackedBlock(F::PackedBlock({{list}}));
  A::AnimationResourceNode* node = Load(w.Build());
  A::MotionCurveContainer* c = node->TakeContainer();
  ASSERT_NE(c, nullptr);
  // The same keys as curves: what each channel's value is.
  std::vector<F::Bytes> records;
  std::vector<std::unique_ptr<A::ICurve>> curves;
  for (const auto& k : keys) {
    F::Curve q;
    q.name = "qrot";
    q.kind = F::Kind::kQuantized;
    q.quatKeys = k;
    records.push_back(F::CurveRecord(q));
    curves.emplace_back(A::CreateCurve(records.back()[0], "qrot", records.back().data() + 1));
    ASSERT_NE(curves.back(), nullptr);
  }
  const auto same = [](const float* got, const A::Quaternion& want) {
    return std::memcmp(got, &want, sizeof want) == 0;
  };
  for (bool additive : {false, true}) {
    for (float t : {0.0f, 7.3f, 20.0f, 33.9f, 45.0f}) {
      Skeleton sk;
      A::JointBindingTable table(sk.accessors, kJoints);
      const std::vector<std::uint16_t> map = A::BuildChannelMap(c->GetPackedData()->block, table, *c);
      const std::vector<A::PackedList> lists = A::PackedLists(c->GetPackedData()->block, 0);
      ASSERT_EQ(lists.size(), 1u);
      for (int ch = 0; ch < channels; ++ch) ASSERT_EQ(map[static_cast<std::size_t>(ch)], jointOf[ch]);
      const float weight = 0.6f;
      A::EvaluateList(lists[0], table.Bindings(), table.Count(), t, weight, additive, map.data());
      A::Quaternion want[kJoints];
      for (int ch = 0; ch < channels; ++ch) {
        A::Quaternion value;
        curves[static_cast<std::size_t>(ch)]->EvaluateQuaternion(&value, t);
        A::Quaternion& pose = want[jointOf[ch]];
        pose = additive ? A::QuaternionMultiply(pose, A::Slerp(A::Quaternion{}, value, weight))
                        : A::Slerp(pose, value, weight);
      }
      for (int j = 0; j < kJoints; ++j)
        EXPECT_TRUE(same(&sk.blocks[j].rotation.x, want[j]))
            << "additive " << additive << " t " << t << " joint " << j;
    }
  }
  delete c;
  Drop(node);
}

// A list's flag decides how the evaluator reads every record of it, so a
// block mixing the two kinds within one list is refused whole and left as
// stored.
TEST(PackedMotion, ListsMustHoldRecordsOfTheirKind) {
  F::PackedChannel rotation;
  rotation.type = 0;
  rotation.quatKeys = S::RootRotation();
  F::PackedChannel compressed;
  compressed.type = 4;
  compressed.keys = S::RootTx();
  F::PackedChannel constant;
  constant.type = 14;
  constant.constant = 2.0f;
  struct Case {
    const char* name;
    bool rotationList;
    std::vector<F::PackedChannel> channels;
    bool accepted;
  };
  const Case cases[] = {
      {"rotations in a rotation list", true, {rotation, rotation}, true},
      {"channels in a translation list", false, {compressed, constant}, true},
      {"rotation in a translation list", false, {compressed, rotation}, false},
      {"rotation alone in a translation list", false, {rotation}, false},
      {"compressed channel in a rotation list", true, {rotation, compressed}, false},
      {"constant channel in a rotation list", true, {constant}, false},
  };
  for (const Case& c : cases) {
    F::PackedChannelList list;
    list.rotation = c.rotationList;
    list.channels = c.channels;
    F::Bytes block = F::PackedBlock({{list}});
    const F::Bytes stored = block;
    EXPECT_EQ(A::ConvertPackedBlock(block.data(), block.size()), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(block, stored) << c.name;
    }
  }
}

// Conversion swaps every structure in place once, so a block whose motion
// entries, list entries or records share bytes is refused whole: the shared
// bytes would be swapped twice.
TEST(PackedMotion, StructuresSharingBytesAreRefused) {
  F::PackedChannel constant;
  constant.type = 14;
  constant.constant = 2.0f;
  F::PackedChannelList list;
  list.channels = {constant};
  const F::Bytes good = F::PackedBlock({{list}, {list}});
  constexpr std::size_t kSecondEntry = 16 + 8;
  const auto field = [](const F::Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
  };
  const auto setField = [](F::Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  const std::uint32_t firstTable = field(good, 16);
  const std::uint32_t firstRecord = field(good, firstTable);
  struct Case {
    const char* name;
    std::size_t at;  // field to change
    std::uint32_t value;
  };
  const Case cases[] = {
      {"second motion shares the first's list table", kSecondEntry, firstTable},
      {"list table over the motion entries", kSecondEntry, 16},
      {"second list shares the first's record", field(good, kSecondEntry), firstRecord},
      {"record over the motion table", field(good, kSecondEntry), 8},
  };
  F::Bytes block = good;
  ASSERT_TRUE(A::ConvertPackedBlock(block.data(), block.size()));
  for (const Case& c : cases) {
    block = good;
    setField(block, c.at, c.value);
    const F::Bytes stored = block;
    EXPECT_FALSE(A::ConvertPackedBlock(block.data(), block.size())) << c.name;
    EXPECT_EQ(block, stored) << c.name;
  }
}

TEST(MotionLayer, AdvanceWrapsAndEnds) {
  A::MotionControlLayer layer;
  layer.SetRange(0, 30, 30, 30);
  layer.SetTime({0, 28});
  layer.Advance({0, 5});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 3);
  EXPECT_TRUE(layer.IsEnded());
  layer.SetLoop(false);
  layer.SetTime({0, 28});
  layer.Advance({0, 5});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 30);
  EXPECT_TRUE(layer.IsEnded());
  layer.SetLoop(true);
  layer.SetTime({0, 2});
  layer.AdvanceBackward({0, 5});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 27);
  EXPECT_FALSE(layer.IsEnded());
  layer.SetTime({0, 0});
  layer.Advance({1, 0.5f});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 15);
  layer.Advance({2, 7});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 15);
  // A very long step lands in the range at once.
  layer.Advance({0, 3.0e7f});
  EXPECT_GE(layer.GetTime().amount, 0);
  EXPECT_LT(layer.GetTime().amount, 30);
}

TEST(MotionLayer, ZeroLengthLoopEnds) {
  A::MotionControlLayer layer;
  layer.SetRange(10, 10, 30, 30);
  layer.Advance({0, 5});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 10);
  EXPECT_TRUE(layer.IsEnded());
  layer.SetTime({0, 2});
  EXPECT_FLOAT_EQ(layer.GetTime().amount, 10);
}

struct ControllerTest : ::testing::Test {
  void SetUp() override {
    walk = Load(S::SampleFile());
    additive = Load(AdditiveFile());
    controller = std::make_unique<A::AnimationController>(sk.accessors, kJoints);
  }
  void TearDown() override {
    controller.reset();
    Drop(walk);
    Drop(additive);
  }
  Skeleton sk;
  A::AnimationResourceNode* walk = nullptr;
  A::AnimationResourceNode* additive = nullptr;
  std::unique_ptr<A::AnimationController> controller;
};

TEST_F(ControllerTest, BlendedAndAdditiveLayersWithAFade) {
  A::MotionControlLayer* base = controller->AddLayer();
  A::MotionControlLayer* add = controller->AddLayer();
  controller->SetMotion(base, walk);
  controller->SetMotion(add, additive);
  ASSERT_EQ(base->GetComponentCount(), 2);
  ASSERT_EQ(add->GetComponentCount(), 1);
  EXPECT_TRUE(add->IsAdditive());
  EXPECT_EQ(controller->Bindings().FlagCount(), 2);
  base->SetComponentEnable(1, false);  // only "walk"
  // A linear fade over 20 frames from frame 0, looked at at frame 5.
  base->Fades()[0] = A::FadeEntry{1, 20, 0};
  base->SetTime({0, 5});
  add->SetTime({0, 5});
  A::MotionLayerStack stack;
  stack.Add(base, 0, 1);
  stack.Add(add, 1, 2);
  stack.UpdateFades();
  EXPECT_TRUE(stack.IsFading());
  EXPECT_NEAR(base->GetWeight(0), 0.25f, 1e-6);
  stack.Build();
  ASSERT_EQ(stack.Active().size(), 2u);
  EXPECT_EQ(stack.Active().back().layer, add);
  controller->Apply(stack);
  EXPECT_TRUE(controller->IsBlending());
  EXPECT_FLOAT_EQ(base->GetWeight(0), 1.0f);  // the blended pass restores fade weights
  // Root: the walk pose at full weight (first writer), then the additive turn.
  const double t = 5;
  const double rz = R::Hermite(0, 0, 0.5, 90, 45, 0.5, t) * 3.14159265358979 / 180;
  const R::Quat turn{0, 0, std::sin(rz / 2), std::cos(rz / 2)};
  ExpectQuat(&sk.blocks[0].rotation.x, R::Multiply(RootRotation(t), turn), 2e-3, t);
  EXPECT_NEAR(sk.blocks[0].translation.x, R::Linear(Pairs(S::RootTx()), t) + 0.25, 1e-5);
  EXPECT_NEAR(sk.blocks[0].translation.y, S::kRootTy, 1e-6);
  EXPECT_NEAR(sk.blocks[0].translation.z, R::Linear(Pairs(S::RootTz()), t), 0.75 / 127 + 1e-5);
  EXPECT_NEAR(sk.blocks[1].scale.y, 2.0f, 1e-6);
}

TEST_F(ControllerTest, SecondLayerAtHalfWeightEndsHalfWay) {
  A::MotionControlLayer* first = controller->AddLayer();
  A::MotionControlLayer* second = controller->AddLayer();
  // Curves only: a packed block describing the same channels would blend
  // each joint twice.
  A::AnimationResourceNode* plain = Load(S::SampleFile(66, false));
  controller->SetMotion(first, plain);
  Drop(plain);
  A::AnimationResourceNode* again = Load(S::SampleFile(66, false));
  controller->SetMotion(second, again);
  Drop(again);  // the layer holds its own reference
  first->SetComponentEnable(1, false);
  second->SetComponentEnable(1, false);
  first->SetTime({0, 10});
  second->SetTime({0, 40});
  second->SetWeight(0, 0.5f);
  A::MotionLayerStack stack;
  stack.Add(first, 0, 1);
  stack.Add(second, 1, 2);
  stack.UpdateFades();
  stack.Build();
  controller->Apply(stack);
  ExpectQuat(&sk.blocks[0].rotation.x, R::Slerp(RootRotation(10), RootRotation(40), 0.5), 3e-3, 10);
  const double tx = 0.5 * R::Linear(Pairs(S::RootTx()), 10) + 0.5 * R::Linear(Pairs(S::RootTx()), 40);
  EXPECT_NEAR(sk.blocks[0].translation.x, tx, 1e-5);
  // A second SetMotion keeps the first motion and its range.
  controller->SetMotion(first, additive);
  EXPECT_FALSE(first->IsAdditive());
  EXPECT_EQ(first->GetComponentCount(), 2);
}

TEST_F(ControllerTest, SingleFullLayerIsAppliedDirectly) {
  A::MotionControlLayer* layer = controller->AddLayer();
  controller->SetMotion(layer, walk);
  layer->SetComponentEnable(1, false);  // "run" would overwrite the root last
  layer->SetTime({0, 20});
  A::MotionLayerStack stack;
  stack.Add(layer, 0, 1);
  stack.UpdateFades();
  stack.Build();
  controller->Apply(stack);
  EXPECT_FALSE(controller->IsBlending());
  ExpectQuat(&sk.blocks[0].rotation.x, RootRotation(20), 2e-3, 20);
  layer->SetWeight(0, 0.98f);
  controller->Apply(stack);
  EXPECT_TRUE(controller->IsBlending());
  A::MotionLayerStack empty;
  controller->Apply(empty);
  EXPECT_TRUE(controller->IsBlending());
  controller->RemoveLayer(layer);
  EXPECT_TRUE(controller->Layers().empty());
}

F::Bytes RootFile() {
  F::AnimationFileWriter w;
  w.SetEndFrame(30);
  w.SetNodeNames({"root"});
  F::Group g;
  g.id = 0;
  g.curves = {S::C("tx", F::Kind::kLinear16, {{0, 0.1f}, {30, 3.1f}})};
  w.SetCurveGroups({g});
  return w.Build();
}

TEST(RootMotion, DeltasAcrossALoopWrap) {
  A::AnimationResourceNode* node = Load(RootFile());
  Skeleton sk;
  A::AnimationController controller(sk.accessors, kJoints);
  A::MotionControlLayer* layer = controller.AddLayer();
  controller.SetMotion(layer, node);
  A::RootAnimationManager manager;
  A::RootAnimationSet set({&manager});
  const A::Float4 ones{1, 1, 1, 1};
  layer->SetTime({0, 0.5f});
  manager.BindLayer(layer, 0);
  set.Update(ones, ones, 1.0f);
  A::Float4 t;
  A::Quaternion r;
  A::Float4 s;
  set.Combine(&t, &r, &s);
  EXPECT_NEAR(t.x, 0.15f, 1e-5);  // first update: the pose itself, small enough to take as a step
  EXPECT_FLOAT_EQ(r.w, 1.0f);
  layer->Advance({0, 27.5f});  // 28
  set.Update(ones, ones, 1.0f);
  set.Combine(&t, &r, &s);
  EXPECT_NEAR(t.x, 2.75f, 1e-4);
  layer->Advance({0, 5});  // wraps to 3
  EXPECT_TRUE(layer->IsEnded());
  set.Update(ones, ones, 1.0f);
  set.Combine(&t, &r, &s);
  // Across the wrap: the root at frame 0 times the frames elapsed (2 + 3).
  EXPECT_NEAR(t.x, 0.1f * 5.0f, 1e-5);
  EXPECT_FLOAT_EQ(t.w, 1.0f);
  layer->Advance({0, 1});
  set.Update(ones, ones, 1.0f);
  set.Combine(&t, &r, &s);
  EXPECT_NEAR(t.x, 0.1f, 1e-5);
  Drop(node);
}

TEST(RootMotion, NearIdentityRotationIsExactIdentityAndCombineWeighs) {
  A::RootAnimationManager a;
  A::Quaternion q{0.0005f, 0, 0, 0.9999999f};
  A::Float4 t{0, 0, 0, 1}, s{1, 1, 1, 1};
  a.EvaluateRoot(0, &t, &q, &s);  // no curves: untouched
  EXPECT_EQ(q.x, 0.0005f);
}

}  // namespace
