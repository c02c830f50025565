#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Reference.h"
#include "SampleAnimation.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Animation/BlendCurveTable.h"
#include "src/Dw/Animation/PackedMotion.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Dw/SceneGraph/ResourceManager.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace R = YORB::Ulka::Engine::Dw::Animation::AnimationReference;
namespace S = YORB::Ulka::Engine::Dw::Animation::AnimationSample;
using F_Bytes = AnimationFiles::Bytes;

class AnimationFileTest : public ::testing::Test {
 protected:
  void SetUp() override { A::InitializeAnimation(); }
  void TearDown() override {
    for (Res::ResourceNode* n : nodes_) {
      n->AddRef();
      n->Release();
    }
  }
  A::AnimationResourceNode* Load(const F_Bytes& bytes) {
    Res::IResourceNodeFactory* factory = Res::ResourceManager::GetInstance()->GetFactory(A::kTypeAnimation);
    EXPECT_NE(factory, nullptr);
    Res::ResourceNode* node = nullptr;
    EXPECT_TRUE(factory->Create(&node, A::kTypeAnimation, "walk", bytes.data(),
                                static_cast<std::uint32_t>(bytes.size()), nullptr));
    nodes_.push_back(node);
    return static_cast<A::AnimationResourceNode*>(node);
  }
  std::vector<Res::ResourceNode*> nodes_;
};

void ExpectRotation(const A::Quaternion& q, const R::Quat& r, double tolerance, double t) {
  const double sign = q.x * r[0] + q.y * r[1] + q.z * r[2] + q.w * r[3] < 0 ? -1 : 1;
  EXPECT_NEAR(q.x, sign * r[0], tolerance) << t;
  EXPECT_NEAR(q.y, sign * r[1], tolerance) << t;
  EXPECT_NEAR(q.z, sign * r[2], tolerance) << t;
  EXPECT_NEAR(q.w, sign * r[3], tolerance) << t;
}

R::Quat ReferenceRotation(double t) {
  const auto& k = S::RootRotation();
  const auto q = [&](std::size_t i) { return R::Quat{k[i].x, k[i].y, k[i].z, k[i].w}; };
  if (t <= k.front().time) return q(0);
  if (t >= k.back().time) return q(k.size() - 1);
  std::size_t a = 0;
  while (!(k[a].time <= t && t < k[a + 1].time)) ++a;
  return R::Slerp(q(a), q(a + 1), (t - k[a].time) / (k[a + 1].time - k[a].time));
}

std::vector<std::array<double, 2>> Pairs(const std::vector<AnimationFiles::ScalarKey>& keys) {
  std::vector<std::array<double, 2>> out;
  for (const auto& k : keys) out.push_back({k.time, k.value});
  return out;
}

TEST_F(AnimationFileTest, EveryCurveKindLoadsThroughTheFactory) {
  A::AnimationResourceNode* node = Load(S::SampleFile());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetBindState(), A::AnimationResourceNode::kBindStateBound);
  EXPECT_EQ(node->GetVersion(), 66u);
  EXPECT_EQ(node->GetHeaderMotionCount(), 2u);
  A::MotionCurveContainer* c = node->TakeContainer();  // builds first: the file has a packed block
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(node->GetCurveCount(), 14u);
  EXPECT_EQ(node->GetGroupCount(), 3u);
  EXPECT_EQ(c->GetMotionCount(), 2u);
  EXPECT_FLOAT_EQ(c->GetHeaderValue(), S::kEndFrame);
  EXPECT_EQ(c->GetNodeCount(0), 2u);
  EXPECT_EQ(c->GetNodeCount(1), 1u);
  EXPECT_STREQ(c->GetNodeName(0, 1), "spine");
  EXPECT_STREQ(c->GetNodeSecondName(0, 0), "body");
  EXPECT_EQ(c->FindNode(0, "spine"), 1);
  EXPECT_EQ(c->FindNode(0, "tail"), A::kNoIndex);
  EXPECT_EQ(c->GetNodeId(0, 1), 1);
  EXPECT_STREQ(c->FindSecondNameById(0, 1), "body");
  EXPECT_EQ(c->GetNodeChannels(0, 2).curves, nullptr);
  EXPECT_EQ(c->GetNodeCurves(0, 2), nullptr);
  ASSERT_NE(c->GetPackedData(), nullptr);

  const A::CurveList* list = c->GetNodeCurves(0, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->curves.size(), 11u);
  // Kinds the loader does not build leave empty entries; searches pass them.
  EXPECT_EQ(list->FindByName("blob"), nullptr);
  EXPECT_EQ(list->FindByName("vec"), nullptr);
  A::ICurve* tx = list->FindByName("tx");
  A::ICurve* ty = list->FindByName("ty");
  A::ICurve* tz = list->FindByName("tz");
  A::ICurve* sx = list->FindByName("sx");
  A::ICurve* hermite = list->FindByName("hermite");
  A::ICurve* ease = list->FindByName("ease");
  A::ICurve* qrot = list->FindByName("qrot");
  A::ICurve* frot = list->FindByName("frot");
  A::ICurve* crot = list->FindByName("crot");
  for (A::ICurve* curve : {tx, ty, tz, sx, hermite, ease, qrot, frot, crot}) ASSERT_NE(curve, nullptr);
  const double easeSlope0 = std::round(0.2 / 1.5707963705062866 * 32767.0) / 32767.0 * 1.5707963705062866;
  const double easeSlope1 = std::round(0.1 / 1.5707963705062866 * 32767.0) / 32767.0 * 1.5707963705062866;
  for (double t = -2; t <= 95; t += 0.75) {
    const auto f = static_cast<float>(t);
    EXPECT_NEAR(tx->Evaluate(f), R::Linear(Pairs(S::RootTx()), t), 1e-5) << t;
    EXPECT_FLOAT_EQ(ty->Evaluate(f), S::kRootTy);
    EXPECT_NEAR(tz->Evaluate(f), R::Linear(Pairs(S::RootTz()), t), 0.75 / 127 + 1e-5) << t;  // 8-bit values
    EXPECT_EQ(sx->Evaluate(f), t < 45 ? 1.0f : 2.0f);
    const double tc = std::clamp(t, 0.0, 90.0);
    EXPECT_NEAR(hermite->Evaluate(f), R::Hermite(0, 0, 0.5, 90, 9, -1, tc), 1e-4) << t;
    EXPECT_NEAR(ease->Evaluate(f), R::Hermite(0, 0, easeSlope0, 90, 5, easeSlope1, tc), 1e-4) << t;
    A::Quaternion q;
    frot->EvaluateQuaternion(&q, f);
    ExpectRotation(q, ReferenceRotation(t), 2e-6, t);
    qrot->EvaluateQuaternion(&q, f);
    ExpectRotation(q, ReferenceRotation(t), 2e-3, t);  // 48-bit keys
    crot->EvaluateQuaternion(&q, f);
    const R::Quat lin = R::Quat{R::Linear({{0, 0}, {10, 0.2588190}, {40, 0}, {90, 0}}, t),
                                R::Linear({{0, 0}, {10, 0}, {40, 0.5}, {90, 0}}, t),
                                R::Linear({{0, 0}, {10, 0}, {40, 0}, {90, -0.3826834}}, t),
                                R::Linear({{0, 1}, {10, 0.9659258}, {40, 0.8660254}, {90, 0.9238795}}, t)};
    EXPECT_NEAR(q.x, lin[0], 1e-4) << t;
    EXPECT_NEAR(q.w, lin[3], 1e-4) << t;
  }
  const A::CurveList* spine = c->GetNodeCurves(0, 1);
  ASSERT_NE(spine, nullptr);
  EXPECT_NEAR(spine->FindByName("tx")->Evaluate(150), 3.0f, 1e-3);
  delete c;
}

TEST_F(AnimationFileTest, OldVersionMovesThePackedBlockOnceAndReadsTheSame) {
  A::AnimationResourceNode* fresh = Load(S::SampleFile(66));
  A::AnimationResourceNode* old = Load(S::SampleFile(65));
  fresh->EnsureBuilt();
  old->EnsureBuilt();
  const A::PackedData* a = fresh->GetContainer()->GetPackedData();
  const A::PackedData* b = old->GetContainer()->GetPackedData();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b->block) % 16, 0u);
  ASSERT_EQ(a->size, b->size);
  EXPECT_EQ(std::memcmp(a->block, b->block, a->size), 0);
  // A second build (after TakeContainer) uses the block where it lies.
  delete old->TakeContainer();
  old->EnsureBuilt();
  EXPECT_EQ(std::memcmp(a->block, old->GetContainer()->GetPackedData()->block, a->size), 0);
}

TEST_F(AnimationFileTest, InPlaceCurvesFollowTheDataWhenItMoves) {
  SceneGraphTest::FakeHandle handle(S::SampleFile());
  Res::IResourceNodeFactory* factory = Res::ResourceManager::GetInstance()->GetFactory(A::kTypeAnimation);
  Res::ResourceNode* raw = factory->CreateFromHandle(A::kTypeAnimation, "walk", &handle, 0, nullptr);
  ASSERT_NE(raw, nullptr);
  auto* node = static_cast<A::AnimationResourceNode*>(raw);
  raw->AddRef();  // released below, while the handle still exists
  node->EnsureBuilt();
  A::MotionCurveContainer* c = node->GetContainer();
  A::Quaternion before, after;
  c->GetNodeCurves(0, 0)->FindByName("qrot")->EvaluateQuaternion(&before, 33.0f);
  const float tzBefore = c->GetNodeCurves(0, 0)->FindByName("tz")->Evaluate(33.0f);
  handle.Move();
  c->GetNodeCurves(0, 0)->FindByName("qrot")->EvaluateQuaternion(&after, 33.0f);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(c->GetNodeCurves(0, 0)->FindByName("tz")->Evaluate(33.0f), tzBefore);
  EXPECT_STREQ(c->GetNodeName(0, 0), "root");
  EXPECT_EQ(c->GetPackedData()->block[0], 1);  // converted once, not again
  handle.Move();
  c->GetNodeCurves(0, 0)->FindByName("crot")->EvaluateQuaternion(&after, 33.0f);
  EXPECT_NEAR(after.w, R::Linear({{10, 0.9659258}, {40, 0.8660254}}, 33), 1e-4);
  EXPECT_EQ(handle.ListenerCount(), 1u);
  raw->Release();
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

TEST_F(AnimationFileTest, MalformedFilesGiveEmptyContainers) {
  const F_Bytes good = S::SampleFile();
  // Every truncation: refused whole, never read past the end.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    F_Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    if (part.empty()) part.push_back(0);
    A::AnimationResourceNode* node = Load(part);
    node->EnsureBuilt();
    ASSERT_NE(node->GetContainer(), nullptr);
  }
  // A trusted curve count that overstates the records changes nothing.
  F_Bytes counted = good;
  counted[AnimationFiles::AnimationFileWriter::kCurveCountField] = 0xFF;
  counted[AnimationFiles::AnimationFileWriter::kCurveCountField + 1] = 0x0F;
  A::AnimationResourceNode* node = Load(counted);
  node->EnsureBuilt();
  EXPECT_EQ(node->GetCurveCount(), 14u);
  EXPECT_EQ(node->GetContainer()->GetMotionCount(), 2u);
  // A directory offset beyond the file.
  F_Bytes far = good;
  far[AnimationFiles::AnimationFileWriter::kDirectoryOffsetField] = 0xF0;
  far[AnimationFiles::AnimationFileWriter::kDirectoryOffsetField + 1] = 0xFF;
  node = Load(far);
  node->EnsureBuilt();
  EXPECT_FALSE(node->IsAccepted());
  EXPECT_EQ(node->GetContainer()->GetMotionCount(), 0u);
  EXPECT_FLOAT_EQ(node->GetContainer()->GetHeaderValue(), 1.0f);
  // Wrong magic, too old.
  F_Bytes magic = good;
  magic[4] = 'X';
  node = Load(magic);
  node->EnsureBuilt();
  EXPECT_EQ(node->GetContainer()->GetMotionCount(), 0u);
  F_Bytes old = good;
  old[8] = 48;
  node = Load(old);
  node->EnsureBuilt();
  EXPECT_EQ(node->GetContainer()->GetMotionCount(), 0u);
}

TEST_F(AnimationFileTest, OverstatedGroupCurveCountIsRefused) {
  F_Bytes bytes = S::SampleFile();
  // The first group's curve count sits after its id and second-name index.
  A::AnimationFile file;
  ASSERT_TRUE(file.Parse(bytes.data(), bytes.size()));
  const std::size_t group = static_cast<std::size_t>(file.Payload(file.MotionSections(0)[0]) - bytes.data());
  bytes[group + 8] = 0xFF;
  bytes[group + 9] = 0x0F;
  A::AnimationResourceNode* node = Load(bytes);
  node->EnsureBuilt();
  EXPECT_EQ(node->GetContainer()->GetMotionCount(), 0u);
}

TEST_F(AnimationFileTest, CorruptPackedBlockIsDropped) {
  F_Bytes block = S::SamplePacked();
  EXPECT_TRUE(A::ConvertPackedBlock(F_Bytes(block).data(), block.size()));
  for (std::size_t cut = 0; cut < block.size(); ++cut) {
    F_Bytes part(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut));
    part.push_back(0);
    A::ConvertPackedBlock(part.data(), cut);  // must stay inside `cut` bytes
  }
  F_Bytes bad = block;
  bad[16 + 3] = 0xF0;  // list table offset far outside
  EXPECT_FALSE(A::ConvertPackedBlock(bad.data(), bad.size()));
  EXPECT_EQ(bad, [&] {
    F_Bytes b = block;
    b[16 + 3] = 0xF0;
    return b;
  }());
}

TEST_F(AnimationFileTest, StartUpTwiceAndShutDown) {
  A::InitializeAnimation();
  A::BlendCurveTable* table = A::BlendCurveTable::Existing();
  A::InitializeAnimation();
  EXPECT_EQ(A::BlendCurveTable::Existing(), table);
  EXPECT_FLOAT_EQ(table->Evaluate(0, 0.5f, false), 0.5f);
  EXPECT_FLOAT_EQ(table->Evaluate(0, 0.0f, false), 0.000001f);
  EXPECT_NEAR(table->Evaluate(1, 1.0f, false), 1.0f, 1e-6);
  EXPECT_NEAR(table->Evaluate(4, 0.76f, true), 0.5656282f, 1e-3);
}

}  // namespace

namespace {

TEST_F(AnimationFileTest, SingleMotionOfCurveSectionsAndAMotionWithoutSections) {
  AnimationFiles::AnimationFileWriter w;
  w.SetEndFrame(10);
  w.SetNodeNames({"a", "b", "c"});
  std::vector<AnimationFiles::Group> groups(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    groups[i].id = i;
    groups[i].curves = {S::C("tx", AnimationFiles::Kind::kConstant, {})};
    groups[i].curves[0].constant = static_cast<float>(i);
  }
  w.SetCurveGroups(groups);
  A::AnimationResourceNode* node = Load(w.Build());
  A::MotionCurveContainer* c = node->GetContainer();  // no packed block: built at Bind
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(node->GetHeaderMotionCount(), 0u);
  EXPECT_EQ(node->GetCurveSectionCount(), 3u);
  EXPECT_EQ(c->GetMotionCount(), 1u);
  ASSERT_EQ(c->GetNodeCount(0), 3u);
  EXPECT_FLOAT_EQ(c->GetNodeCurves(0, 2)->FindByName("tx")->Evaluate(4), 2.0f);
  EXPECT_STREQ(c->GetNodeSecondName(0, 1), "");  // the header has no second names
  EXPECT_EQ(c->GetNodeChannels(0, 1).flags, 1);

  AnimationFiles::AnimationFileWriter two;
  two.SetNodeNames({"a"});
  AnimationFiles::Motion first{"idle", {groups[0]}};
  AnimationFiles::Motion second{"unused", {}};
  two.AddMotion(first);
  two.AddMotion(second);
  node = Load(two.Build());
  c = node->GetContainer();
  ASSERT_EQ(c->GetMotionCount(), 2u);
  EXPECT_EQ(c->GetNodeCount(0), 1u);
  EXPECT_EQ(c->GetNodeCount(1), 0u);
}

}  // namespace
