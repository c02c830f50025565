#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

namespace D3D = Platform::D3D9;
using ResourceLoader::HierarchyDataContainer;
using ResourceLoader::IHierarchyData;

struct SkeletonSource {
  explicit SkeletonSource(const std::vector<std::string>& names) {
    SceneGraphFiles::SkeletonFileWriter writer;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SceneGraphFiles::SkeletonRecord r;
      r.name = names[i];
      r.parent = i == 0 ? -1 : 0;
      r.translation[0] = static_cast<float>(i);
      writer.Add(r);
    }
    file = writer.Build();
    ResourceLoader::ReadSkeletonData(file.data(), file.size(), &container);
    IHierarchyData* sources[] = {&container};
    built = skeleton.Build(1, sources);
  }
  SceneGraphFiles::Bytes file;
  HierarchyDataContainer container;
  SceneGraph::Skeleton skeleton;
  bool built = false;
};

// Bone-name records as a model file stores them: a big-endian offset to the name.
struct BoneRecords {
  explicit BoneRecords(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      std::vector<std::uint8_t> r = {0, 4, 0, 0};
      r.insert(r.end(), n.begin(), n.end());
      r.push_back(0);
      storage.push_back(r);
    }
  }
  void Into(Mesh& mesh) {
    for (auto& r : storage) mesh.envelopes.push_back({r.data(), static_cast<std::uint32_t>(r.size())});
  }
  std::vector<std::vector<std::uint8_t>> storage;
};

class MatrixCollectorTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
  }
  D3D::DeviceState State() { return D3D::AsRecording(device_)->GetState(); }
  void Poison(std::uint32_t first, std::uint32_t count) {
    std::vector<float> v(4 * count, -7.0f);
    RenderInterface::RenderStateCache::GetInstance()->SetVertexShaderConstantF(first, v.data(), count);
  }
};

TEST_F(MatrixCollectorTest, BonesUploadTheirJointsSkinningRowsThreeRegistersEachFrom21) {
  SkeletonSource source({"Root", "Arm", "Hand"});
  ASSERT_TRUE(source.built);
  for (int j = 0; j < 3; ++j) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c)
        source.skeleton.GetMatrixBlock(j)->skinning.m[r][c] = 100.0f * j + 10 * r + c;
    }
  }
  Mesh mesh;
  BoneRecords bones({"Root", "Hand", "Missing", "Arm"});
  bones.Into(mesh);
  MatrixCollector collector;
  collector.Initialize(mesh, &source.skeleton);
  EXPECT_EQ(collector.GetBoneCount(), 4);
  EXPECT_EQ(collector.GetBoneJoint(0), 0);
  EXPECT_EQ(collector.GetBoneJoint(1), 2);
  EXPECT_EQ(collector.GetBoneJoint(2), -1);
  EXPECT_EQ(collector.GetBoneBlock(2), nullptr);
  EXPECT_EQ(collector.GetBoneJoint(3), 1);
  Poison(21, 12);
  Poison(33, 1);
  ASSERT_TRUE(collector.Upload());
  const D3D::DeviceState s = State();
  EXPECT_EQ(s.vertexFloat[20][0], 1.0f);
  EXPECT_EQ(s.vertexBool[0], 1);
  const int jointOfBone[4] = {0, 2, -1, 1};
  for (int bone = 0; bone < 4; ++bone) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        const float expected = jointOfBone[bone] < 0 ? -7.0f : 100.0f * jointOfBone[bone] + 10 * r + c;
        EXPECT_EQ(s.vertexFloat[21 + 3 * bone + r][c], expected) << "bone " << bone << " row " << r;
      }
    }
  }
  EXPECT_EQ(s.vertexFloat[33][0], -7.0f) << "register 33 lies past four bones";
}

TEST_F(MatrixCollectorTest, NoBonesGiveNoArraysAndUploadOnlySwitchesSkinningOn) {
  Mesh mesh;
  MatrixCollector collector;
  collector.Initialize(mesh, nullptr);
  EXPECT_EQ(collector.GetBoneCount(), 0);
  Poison(21, 3);
  ASSERT_TRUE(collector.Upload());
  EXPECT_EQ(State().vertexFloat[20][0], 1.0f);
  EXPECT_EQ(State().vertexFloat[21][0], -7.0f);
  SetSkinningEnabled(false);
  EXPECT_EQ(State().vertexFloat[20][0], 0.0f);
  EXPECT_EQ(State().vertexBool[0], 0);
}

// The palette ends at register 164; register 165 holds the projection.
TEST_F(MatrixCollectorTest, PaletteOf48BonesEndsBelowTheProjectionAnd49BonesAreRefused) {
  struct Case {
    const char* name;
    int bones;
    bool uploads;
  };
  const Case cases[] = {{"48 bones fill c21-c164", 48, true}, {"49 bones would reach c165", 49, false}};
  SkeletonSource source({"Root"});
  ASSERT_TRUE(source.built);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> names(static_cast<std::size_t>(k.bones), "Root");
    BoneRecords bones(names);
    Mesh mesh;
    bones.Into(mesh);
    MatrixCollector collector;
    collector.Initialize(mesh, &source.skeleton);
    Poison(20, 1);
    Poison(164, 2);
    EXPECT_EQ(collector.Upload(), k.uploads);
    EXPECT_EQ(collector.FitsPalette(), k.uploads);
    const D3D::DeviceState s = State();
    EXPECT_EQ(s.vertexFloat[165][0], -7.0f) << "projection register overwritten";
    EXPECT_EQ(s.vertexFloat[164][0] != -7.0f, k.uploads);
    EXPECT_EQ(s.vertexFloat[20][0], k.uploads ? 1.0f : -7.0f);
  }
}

TEST_F(MatrixCollectorTest, ArraysFromTheFixedPoolAreNotFreedAndComeFromThePool) {
  SkeletonSource source({"Root", "Arm"});
  alignas(16) std::uint8_t pool[256];
  std::size_t used = 0;
  FixedPool::Install(pool, &used, sizeof(pool));
  Mesh mesh;
  BoneRecords bones({"Arm", "Root"});
  bones.Into(mesh);
  {
    MatrixCollector collector;
    collector.Initialize(mesh, &source.skeleton);
    FixedPool::Uninstall();
    EXPECT_FALSE(collector.OwnsArrays());
    EXPECT_EQ(used, 32u) << "two pointers and two indices, each rounded to 16";
    EXPECT_EQ(collector.GetBoneJoint(0), 1);
  }
  MatrixCollector heap;
  heap.Initialize(mesh, &source.skeleton);
  EXPECT_TRUE(heap.OwnsArrays());
}

TEST(BoneNames, ARecordWhoseNameLeavesItGivesNoName) {
  Mesh mesh;
  std::vector<std::uint8_t> good = {0, 2, 'a', 0};
  std::vector<std::uint8_t> past = {0, 9, 'a', 0};
  std::vector<std::uint8_t> open = {0, 2, 'a', 'b'};
  std::vector<std::uint8_t> shortRecord = {0};
  for (auto* r : {&good, &past, &open, &shortRecord})
    mesh.envelopes.push_back({r->data(), static_cast<std::uint32_t>(r->size())});
  EXPECT_STREQ(GetBoneName(mesh, 0), "a");
  EXPECT_EQ(GetBoneName(mesh, 1), nullptr);
  EXPECT_EQ(GetBoneName(mesh, 2), nullptr);
  EXPECT_EQ(GetBoneName(mesh, 3), nullptr);
  EXPECT_EQ(GetBoneName(mesh, 4), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
