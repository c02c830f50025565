#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"

namespace {

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Math = YORB::Ulka::Engine::Math;

// Work records of the physics library's entries: they hold pointers, so
// their size follows the build's pointer size.
struct IkWork {
  void* joints[32];
  float weights[16];
};
struct ChainWork {
  void* links[20];
  float stiffness[8];
};
struct ClipWork {
  void* planes[8];
  float radius;
};

// Entries are the kinds listed as 32-bit words in the physics data; each
// takes its work record from the setup arena and fills all of it.
class InstanceDouble : public C::IPhysicsInstance {
 public:
  void SetJointProxy(C::IJointObjectProxy* p) override { joints = p; }
  void SetMeshProxy(C::IMeshProxy* p) override { meshes = p; }
  void SetOwner(void* o) override { owner = o; }
  void SetUserWords(std::uint32_t a, std::uint32_t b) override { words[0] = a, words[1] = b; }
  bool GetEntryKinds(const void* data, std::uint32_t size, std::vector<std::uint32_t>& kinds) const override {
    if (data == nullptr || size % 4 != 0) return false;
    kinds.resize(size / 4);
    std::memcpy(kinds.data(), data, size);
    return true;
  }
  std::size_t GetEntryWorkSize(std::uint32_t kind) const override {
    switch (kind) {
      case kIk:
        return sizeof(IkWork);
      case kBoneChain:
        return sizeof(ChainWork);
      case kClipping:
        return sizeof(ClipWork);
      default:
        return 0;
    }
  }
  bool AddEntries(const void* data, std::uint32_t size, const void* entryData,
                  C::SetupArena& arena) override {
    std::vector<std::uint32_t> kinds;
    if (!GetEntryKinds(data, size, kinds) || entryData == nullptr) return false;
    for (std::uint32_t kind : kinds) {
      const std::size_t n = GetEntryWorkSize(kind);
      void* work = n != 0 ? arena.Allocate(n) : nullptr;
      if (n != 0 && work == nullptr) ++refused;
      if (work != nullptr) std::memset(work, 0xA5, n);
      names.push_back("entry" + std::to_string(names.size()));
      entryKinds.push_back(kind);
    }
    return true;
  }
  void ReleaseEntries() override {
    names.clear();
    entryKinds.clear();
    ++releases;
  }
  std::uint32_t GetEntryKind(std::int32_t i) const override {
    return entryKinds[static_cast<std::size_t>(i)];
  }
  std::int32_t GetEntryCount() const override { return static_cast<std::int32_t>(names.size()); }
  const char* GetEntryName(std::int32_t i) const override {
    return names[static_cast<std::size_t>(i)].c_str();
  }
  std::int32_t FindEntry(const char* name) const override {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  void FadeIn(std::int32_t i, float s, std::int32_t c) override { fades.push_back({i, s, c, true}); }
  void FadeOut(std::int32_t i, float s, std::int32_t c) override { fades.push_back({i, s, c, false}); }
  void SetChainParameter(float v) override { chain = v; }
  void SetScale(float s) override { scale = s; }
  float GetScale() const override { return scale; }

  struct Fade {
    std::int32_t index;
    float seconds;
    std::int32_t curve;
    bool in;
  };
  C::IJointObjectProxy* joints = nullptr;
  C::IMeshProxy* meshes = nullptr;
  void* owner = nullptr;
  std::uint32_t words[2] = {};
  std::vector<std::string> names;
  std::vector<std::uint32_t> entryKinds;
  std::vector<Fade> fades;
  int refused = 0;
  int releases = 0;
  float chain = 0;
  float scale = 1.0f;
};

// Translation-only joints: a joint's current matrix is its local
// translation plus its parent's.
class SkeletonDouble : public C::IPhysicsSkeleton {
 public:
  explicit SkeletonDouble(std::vector<std::int32_t> parents) : parents_(std::move(parents)) {
    local.resize(parents_.size());
    current.resize(parents_.size());
    for (auto& m : current) m.SetIdentity();
    world.SetIdentity();
  }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(parents_.size()); }
  const char* GetJointName(std::int32_t i) const override { return i == 0 ? "root" : "joint"; }
  std::int32_t FindJoint(const char* name) const override { return std::strcmp(name, "root") == 0 ? 0 : 99; }
  std::int32_t GetParentIndex(std::int32_t i) const override { return parents_[static_cast<std::size_t>(i)]; }
  void GetLocalTransform(C::JointTransform& out, std::int32_t i) const override {
    out.translation = local[static_cast<std::size_t>(i)];
  }
  void SetLocalTransform(std::int32_t i, const C::JointTransform& t, const Math::Vector&) override {
    local[static_cast<std::size_t>(i)] = t.translation;
  }
  void UpdateJoint(std::int32_t i) override {
    ++updates;
    const auto k = static_cast<std::size_t>(i);
    const std::int32_t p = parents_[k];
    Math::Vector base{0, 0, 0, 1};
    if (p >= 0 && p < GetJointCount())
      base = Math::Vector{current[static_cast<std::size_t>(p)].m[3][0],
                          current[static_cast<std::size_t>(p)].m[3][1],
                          current[static_cast<std::size_t>(p)].m[3][2], 1};
    current[k].SetIdentity();
    current[k].m[3][0] = base.x + local[k].x;
    current[k].m[3][1] = base.y + local[k].y;
    current[k].m[3][2] = base.z + local[k].z;
  }
  const Math::Matrix& GetCurrentMatrix(std::int32_t i) const override {
    return current[static_cast<std::size_t>(i)];
  }
  const Math::Matrix& GetWorldTransform() const override { return world; }

  std::vector<Math::Vector> local;
  std::vector<Math::Matrix> current;
  Math::Matrix world;
  int updates = 0;

 private:
  std::vector<std::int32_t> parents_;
};

// One mesh "body": stream 0 with position, normal and tangent (stride 20,
// four vertices), stream 1 with positions only (two vertices).
class ModelDouble : public C::IPhysicsModel {
 public:
  explicit ModelDouble(SkeletonDouble* skeleton) : skeleton_(skeleton) {
    full.assign(4 * 20, 0);
    for (int v = 0; v < 4; ++v) {
      const float p[3] = {static_cast<float>(v), 10.0f + static_cast<float>(v), -1.0f};
      std::memcpy(&full[static_cast<std::size_t>(v) * 20], p, 12);
      full[static_cast<std::size_t>(v) * 20 + 12] = 252;  // +1
      full[static_cast<std::size_t>(v) * 20 + 13] = 128;  // 0
      full[static_cast<std::size_t>(v) * 20 + 14] = 4;    // -1
      full[static_cast<std::size_t>(v) * 20 + 15] = 128;
      full[static_cast<std::size_t>(v) * 20 + 16] = 128;
      full[static_cast<std::size_t>(v) * 20 + 17] = 252;
    }
    positions.assign(2 * 12, 0);
  }
  C::IPhysicsSkeleton* GetSkeleton() override { return skeleton_; }
  std::int32_t GetMeshCount() const override { return 1; }
  const char* GetMeshName(std::int32_t) const override { return "body"; }
  void SetMeshDeformable(bool enable, std::int32_t mesh) override { deformable.push_back({enable, mesh}); }
  std::int32_t GetStreamCount(std::int32_t) const override { return 2; }
  bool LockStream(std::int32_t, std::int32_t stream, bool, C::VertexStreamView& out) override {
    ++locks;
    if (stream == 0) {
      out = C::VertexStreamView{full.data(), 20, 4, 0, 12, 15};
    } else {
      out = C::VertexStreamView{
          positions.data(), 12, 2, 0, C::VertexStreamView::kAbsent, C::VertexStreamView::kAbsent};
    }
    return true;
  }
  void UnlockStream(std::int32_t, std::int32_t) override { ++unlocks; }
  bool GetBounds(C::BoundingBox&) const override { return false; }
  void SetBounds(const C::BoundingBox&) override {}

  std::vector<std::uint8_t> full;
  std::vector<std::uint8_t> positions;
  std::vector<std::pair<bool, std::int32_t>> deformable;
  int locks = 0;
  int unlocks = 0;

 private:
  SkeletonDouble* skeleton_;
};

R::ResourceNode* PhysicsNode(std::vector<std::uint32_t> kinds) {
  auto* node = new C::PhysicsResourceNode("phb", C::PhysicsResourceNode::kTypeCode, kinds.data(),
                                          static_cast<std::uint32_t>(kinds.size() * 4));
  return node;
}

class PhysicsControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<InstanceDouble>();
    instance = owned.get();
    controller = std::make_unique<C::PhysicsController>(nullptr, &model, std::move(owned));
    root = new R::ResourceRoot(R::ResourceUid::Set(1, 0, 0, 0), 0);
    root->AddRef();
  }
  void TearDown() override {
    controller.reset();
    root->Release();
  }
  SkeletonDouble skeleton{{-1, 0, 1, 7}};
  ModelDouble model{&skeleton};
  InstanceDouble* instance = nullptr;
  std::unique_ptr<C::PhysicsController> controller;
  R::ResourceNode* root = nullptr;
};

TEST_F(PhysicsControllerTest, TheArenaIsSizedFromTheRealRecordsAndServesEveryEntry) {
  // One IK and one bone chain below the root, a clipping entry deeper down.
  R::ResourceNode* first = PhysicsNode({C::IPhysicsInstance::kIk, C::IPhysicsInstance::kBoneChain});
  R::ResourceNode* holder = new R::ResourceRoot(R::ResourceUid::Set(2, 0, 0, 0), 0);
  R::ResourceNode* second = PhysicsNode({C::IPhysicsInstance::kClipping, 3});
  root->AddChild(first);
  root->AddChild(holder);
  holder->AddChild(second);
  EXPECT_TRUE(C::PhysicsController::HasPhysicsData(root));
  EXPECT_FALSE(C::PhysicsController::HasPhysicsData(first));

  const auto r16 = [](std::size_t n) { return (n + 15) / 16 * 16; };
  const std::size_t expected = r16(sizeof(C::PhysicsController::JointProxy)) +
                               r16(sizeof(C::PhysicsController::MeshProxy)) + r16(sizeof(IkWork)) +
                               r16(sizeof(ChainWork)) + r16(sizeof(ClipWork));
  EXPECT_EQ(controller->MeasureArena(root), expected);
  ASSERT_TRUE(controller->Setup(root, nullptr));
  EXPECT_EQ(controller->GetArenaSize(), expected);
  EXPECT_EQ(instance->refused, 0);  // every entry got its whole record
  EXPECT_EQ(controller->GetEntryCount(), 4);
  ASSERT_NE(controller->GetJointProxy(), nullptr);
  EXPECT_TRUE(controller->GetJointProxy()->IsArenaPlaced());
  EXPECT_TRUE(controller->GetMeshProxy()->IsArenaPlaced());
  EXPECT_EQ(instance->joints, controller->GetJointProxy());
  EXPECT_EQ(instance->owner, controller.get());
  if (sizeof(void*) == 8) {
    EXPECT_GT(expected, 48u + 16u + 256u + 192u + 80u);  // more than a 32-bit build needs
  }

  // A second setup makes no new proxies and asks for no room for them.
  R::ResourceNode* more = PhysicsNode({C::IPhysicsInstance::kIk});
  EXPECT_EQ(controller->MeasureArena(more), r16(sizeof(IkWork)));
  C::PhysicsController::JointProxy* joints = controller->GetJointProxy();
  ASSERT_TRUE(controller->Setup(more, nullptr));
  EXPECT_EQ(controller->GetJointProxy(), joints);
  EXPECT_EQ(instance->refused, 0);
  more->AddRef();
  more->Release();

  controller->Release();
  EXPECT_EQ(controller->GetJointProxy(), nullptr);
  EXPECT_EQ(controller->GetArenaSize(), 0u);
  EXPECT_EQ(instance->joints, nullptr);
}

TEST_F(PhysicsControllerTest, AGivenArenaThatIsTooSmallRefusesInsteadOfOverrunning) {
  root->AddChild(PhysicsNode({C::IPhysicsInstance::kIk, C::IPhysicsInstance::kIk}));
  alignas(16) static std::byte block[256];
  C::SetupArena arena(block, sizeof block);
  ASSERT_TRUE(controller->Setup(root, &arena));
  EXPECT_LE(arena.GetUsed(), sizeof block);
  EXPECT_GT(instance->refused, 0);
  EXPECT_NE(controller->GetJointProxy(), nullptr);  // proxies still exist
}

// The world steps kind-5 entries itself: they leave its list, while their
// instance still holds them, when the controller releases its entries.
class WorldListDouble : public C::IPhysicsWorldEntryList {
 public:
  void RemoveEntry(C::IPhysicsInstance* from, std::int32_t index) override {
    removed.push_back({from, index, from->GetEntryCount()});
  }
  struct Removal {
    C::IPhysicsInstance* instance;
    std::int32_t index;
    std::int32_t countThen;
  };
  std::vector<Removal> removed;
};

TEST_F(PhysicsControllerTest, ReleaseTakesWorldEntriesOutOfTheWorldsListFirst) {
  constexpr std::uint32_t kWorld = C::IPhysicsInstance::kWorldEntry;
  root->AddChild(PhysicsNode({C::IPhysicsInstance::kIk, kWorld, C::IPhysicsInstance::kBoneChain, kWorld}));
  WorldListDouble world;
  controller->SetWorldEntryList(&world);
  ASSERT_TRUE(controller->Setup(root, nullptr));
  controller->Release();
  ASSERT_EQ(world.removed.size(), 2u);
  EXPECT_EQ(world.removed[0].index, 3);  // from the back, so earlier indices stay valid
  EXPECT_EQ(world.removed[1].index, 1);
  EXPECT_EQ(world.removed[0].instance, instance);
  EXPECT_EQ(world.removed[0].countThen, 4);  // before the instance let them go
  EXPECT_EQ(instance->releases, 1);
  controller->Release();  // nothing left: nothing more to remove
  EXPECT_EQ(world.removed.size(), 2u);
}

TEST_F(PhysicsControllerTest, EntriesFadeByNameAndIndex) {
  root->AddChild(PhysicsNode({C::IPhysicsInstance::kIk, C::IPhysicsInstance::kBoneChain}));
  ASSERT_TRUE(controller->Setup(root, nullptr));
  EXPECT_EQ(controller->FindEntry("entry1"), 1);
  EXPECT_EQ(controller->FindEntry("none"), -1);
  EXPECT_STREQ(controller->GetEntryName(0), "entry0");
  EXPECT_EQ(controller->GetEntryName(9), nullptr);
  controller->FadeInEntry(1, 150000);
  controller->DisableEntry(0);
  controller->FadeOutEntry(5, 1000);  // outside the table: nothing
  ASSERT_EQ(instance->fades.size(), 2u);
  EXPECT_FLOAT_EQ(instance->fades[0].seconds, 0.5f);
  EXPECT_EQ(instance->fades[0].curve, 1);
  EXPECT_TRUE(instance->fades[0].in);
  EXPECT_FLOAT_EQ(instance->fades[1].seconds, 0.0f);
  EXPECT_FALSE(instance->fades[1].in);
  controller->SetInstanceScale(2.0f);
  EXPECT_FLOAT_EQ(controller->GetInstanceScale(), 2.0f);
  controller->SetInstanceUserWords(3, 4);
  EXPECT_EQ(instance->words[1], 4u);
}

TEST_F(PhysicsControllerTest, JointsFollowTheirMovedParentAndBadParentsAreRoots) {
  ASSERT_TRUE(controller->Setup(root, nullptr));
  C::IJointObjectProxy* joints = controller->GetJointProxy();
  EXPECT_EQ(joints->GetJointCount(), 4);
  EXPECT_EQ(joints->GetParent(2), 1);
  EXPECT_EQ(joints->GetParent(3), -1);  // the data named joint 7
  EXPECT_EQ(joints->GetParent(40), -1);
  EXPECT_EQ(joints->FindJoint("joint"), -1);  // the skeleton answered an index it does not have
  skeleton.world.m[3][1] = 100.0f;
  C::JointTransform t;
  t.translation = Math::Vector{1, 0, 0, 1};
  joints->SetLocalTransform(1, t, Math::Vector{0, 0, 0, 1});
  t.translation = Math::Vector{0, 2, 0, 1};
  joints->SetLocalTransform(2, t, Math::Vector{0, 0, 0, 1});
  t.translation = Math::Vector{5, 0, 0, 1};
  joints->SetLocalTransform(0, t, Math::Vector{0, 0, 0, 1});  // the parent moves last
  Math::Matrix m;
  joints->GetWorldMatrix(m, 2);
  EXPECT_FLOAT_EQ(m.m[3][0], 6.0f);
  EXPECT_FLOAT_EQ(m.m[3][1], 102.0f);
  const int updates = skeleton.updates;
  joints->GetWorldMatrix(m, 2);  // clean now: nothing recomputed
  EXPECT_EQ(skeleton.updates, updates);
  joints->GetWorldMatrix(m, 99);
  EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);  // outside the skeleton: identity
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  joints->SetLocalTransform(-1, t, Math::Vector{0, 0, 0, 1});  // ignored
  joints->SetLocalTransform(4, t, Math::Vector{0, 0, 0, 1});
  C::BoundingBox box;
  joints->GetBounds(box);
  EXPECT_FLOAT_EQ(box.min.x, FLT_MAX);
  EXPECT_FLOAT_EQ(box.max.w, -1.0f);
}

TEST_F(PhysicsControllerTest, VerticesAreReadAndWrittenOnlyWhereTheIndicesPoint) {
  ASSERT_TRUE(controller->Setup(root, nullptr));
  C::IMeshProxy* meshes = controller->GetMeshProxy();
  EXPECT_EQ(meshes->FindMesh("body"), 0);
  EXPECT_EQ(meshes->FindMesh("head"), -1);
  const std::int32_t streams[5] = {0, 1, 0, 7, 0};
  const std::int32_t vertices[5] = {2, 1, 9, 0, -1};  // 9 and -1 are outside the stream, 7 no stream
  const Math::Vector sentinel{-7, -7, -7, -7};
  std::vector<Math::Vector> p(5, sentinel), n(5, sentinel), t(5, sentinel);
  ASSERT_TRUE(meshes->ReadVertices(p.data(), n.data(), t.data(), 0, streams, vertices, 5));
  EXPECT_FLOAT_EQ(p[0].x, 2.0f);
  EXPECT_FLOAT_EQ(p[0].y, 12.0f);
  EXPECT_FLOAT_EQ(p[0].w, 1.0f);
  EXPECT_FLOAT_EQ(n[0].x, 1.0f);
  EXPECT_FLOAT_EQ(n[0].y, 0.0f);
  EXPECT_FLOAT_EQ(n[0].z, -1.0f);
  EXPECT_FLOAT_EQ(t[0].z, 1.0f);
  EXPECT_FLOAT_EQ(n[1].x, 1.0f);  // stream without normals
  EXPECT_FLOAT_EQ(t[1].z, 1.0f);  // nor tangents
  for (int i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(p[static_cast<std::size_t>(i)].x, -7.0f) << i;
  EXPECT_EQ(model.locks, model.unlocks);
  EXPECT_FALSE(meshes->ReadVertices(p.data(), n.data(), t.data(), -1, streams, vertices, 5));
  EXPECT_FALSE(meshes->ReadVertices(p.data(), n.data(), t.data(), 3, streams, vertices, 5));
  EXPECT_FALSE(meshes->ReadVertices(p.data(), n.data(), t.data(), 0, streams, vertices, 0));

  // Two passes: the second writes positions only, from the second index run.
  const std::int32_t writeStreams[4] = {0, 0, 1, 0};
  const std::int32_t writeVertices[4] = {0, 5, 1, 3};
  const Math::Vector pos[2] = {{7, 8, 9, 1}, {4, 5, 6, 1}};
  const Math::Vector nrm[2] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
  ASSERT_TRUE(meshes->WriteVertices(pos, nrm, nrm, 0, writeStreams, writeVertices, 2, 2));
  float v0[3];
  std::memcpy(v0, &model.full[0], 12);
  EXPECT_FLOAT_EQ(v0[1], 8.0f);
  EXPECT_EQ(model.full[12], 128);  // normal (0, 1, 0)
  EXPECT_EQ(model.full[13], 252);
  float s1[3];
  std::memcpy(s1, &model.positions[12], 12);
  EXPECT_FLOAT_EQ(s1[0], 7.0f);  // pass 1, entry 0: source 0
  float v3[3];
  std::memcpy(v3, &model.full[60], 12);
  EXPECT_FLOAT_EQ(v3[2], 6.0f);         // pass 1, entry 1: source 1
  EXPECT_EQ(model.full[60 + 12], 252);  // pass 1 leaves normals alone
  EXPECT_EQ(model.locks, model.unlocks);
  meshes->SetMeshDeformable(true, -1);
  ASSERT_EQ(model.deformable.size(), 1u);
  EXPECT_EQ(model.deformable[0].second, -1);
}

}  // namespace

namespace {

// The joint face over a bare skeleton answers a negative index with the
// model's world matrix, as the physics controller's proxy does: every
// physics user reads index -1 as "the model".
TEST(UlkaJointObjectProxy, NegativeIndexReadsTheModelsWorldMatrix) {
  SkeletonDouble skeleton({-1, 0});
  skeleton.world.SetIdentity();
  skeleton.world.m[3][2] = 7.0f;
  skeleton.current[0].m[3][0] = 3.0f;
  C::UlkaJointObjectProxy<C::IPhysicsSkeleton> proxy(&skeleton);
  Math::Matrix m;
  proxy.GetWorldMatrix(m, -1);
  EXPECT_FLOAT_EQ(m.m[3][2], 7.0f);
  EXPECT_FLOAT_EQ(m.m[3][0], 0.0f) << "not joint 0";
  C::UlkaJointObjectProxy<C::IPhysicsSkeleton> empty(nullptr);
  empty.GetWorldMatrix(m, -1);
  EXPECT_FLOAT_EQ(m.m[3][2], 0.0f);
}

}  // namespace
