#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "tests/src/Dw/Renderer/Materials/PlainMaterial.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;
namespace D3D = Platform::D3D9;
namespace M = YORB::Ulka::Engine::Math;
namespace IC = R::InstanceCreator;
using DagNode = YORB::Ulka::Engine::Dw::SceneGraph::DagNode;

const SG::ResourceUid kPlain = SG::ResourceUid::FromText("plain");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");
// The first hierarchy record's flag bit 0 marks a part skeleton (not the base).
constexpr std::uint32_t kPartSkeleton = 1;

// A mesh of n vertices on a fan around `origin` (float positions), its
// triangles as a list; its box spans the vertices.
struct MeshSpec {
  const char* name;
  std::uint16_t vertices;
  float origin[3];
  std::uint8_t sortKey;
};

RendererData::Mesh MakeMesh(const MeshSpec& spec) {
  RendererData::Mesh mesh;
  mesh.name = spec.name;
  mesh.vertexCount = spec.vertices;
  mesh.headValue = spec.sortKey;
  std::vector<float> xyz, normals;
  for (std::uint16_t v = 0; v < spec.vertices; ++v) {
    xyz.insert(xyz.end(), {spec.origin[0] + static_cast<float>(v), spec.origin[1] + static_cast<float>(v % 2),
                           spec.origin[2]});
    normals.insert(normals.end(), {0, 0, 1});
  }
  for (std::uint16_t v = 1; v + 1 < spec.vertices; ++v)
    mesh.indices.insert(mesh.indices.end(), {0, v, static_cast<std::uint16_t>(v + 1)});
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(xyz, normals));
  mesh.materialId = kPlain;
  mesh.materialType = kSdrb;
  for (int k = 0; k < 3; ++k) {
    mesh.minimum[k] = spec.origin[k];
    mesh.maximum[k] = spec.origin[k] + (k == 0 ? spec.vertices - 1.0f : k == 1 ? 1.0f : 0.0f);
  }
  return mesh;
}

// One model file of one model made of `meshes`, with one instance.
RendererData::ModelFile ModelOf(const char* name, const std::vector<MeshSpec>& meshes) {
  RendererData::Model model;
  model.name = name;
  for (const MeshSpec& m : meshes) model.meshes.push_back(MakeMesh(m));
  for (int k = 0; k < 3; ++k) {
    model.minimum[k] = model.meshes[0].minimum[k];
    model.maximum[k] = model.meshes[0].maximum[k];
    for (const RendererData::Mesh& m : model.meshes) {
      model.minimum[k] = std::min(model.minimum[k], m.minimum[k]);
      model.maximum[k] = std::max(model.maximum[k], m.maximum[k]);
    }
  }
  RendererData::ModelFile file;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = std::string(name) + "0";
  instance.drawMask = 7;
  instance.groupBit = 3;
  instance.joint = 0;  // ignored by the merged build
  file.instances = {instance};
  return file;
}

Bytes SkeletonOf(const std::vector<std::string>& joints, std::uint32_t firstFlags) {
  SceneGraphFiles::SkeletonFileWriter writer;
  for (std::size_t i = 0; i < joints.size(); ++i) {
    SceneGraphFiles::SkeletonRecord r;
    r.name = joints[i];
    r.parent = i == 0 ? -1 : 0;
    r.flags = i == 0 ? firstFlags : 0;
    writer.Add(r);
  }
  return writer.Build();
}

const std::vector<MeshSpec> kBodyMeshes = {{"body", 4, {-2, 0, 0}, 2}};
const std::vector<MeshSpec> kCapeMeshes = {{"cape", 3, {0, -3, 1}, 1}, {"clasp", 5, {1, 2, -1}, 3}};

class MeshDrawMergedTest : public ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    material =
        Make<R::MaterialResourceNode>(kSdrb, "plain.shd", RendererData::WriteMaterial(PlainMaterial()));
    ASSERT_TRUE(material);
    material->SetResourceId(kPlain);
    root = new SG::ResourceNode("root");
    root->AddChild(Held<DagNode>(material.Get()));
  }
  void TearDown() override {
    root.Reset();
    skeletons.clear();
    models.clear();
    material.Reset();
    ResourceFixture::TearDown();
  }

  void AddModel(const char* name, const std::vector<MeshSpec>& meshes) {
    Held<R::ModelResourceNode> m = Make<R::ModelResourceNode>(
        R::kTypeModel, (std::string(name) + ".wrb").c_str(), RendererData::WriteModel(ModelOf(name, meshes)));
    ASSERT_TRUE(m);
    root->AddChild(Held<DagNode>(m.Get()));
    models.push_back(m);
  }
  SG::SkeletonResourceNode* AddSkeleton(const char* name, const std::vector<std::string>& joints,
                                        std::uint32_t firstFlags) {
    skeletonBytes.push_back(std::make_unique<Bytes>(SkeletonOf(joints, firstFlags)));
    const Bytes& bytes = *skeletonBytes.back();
    Held<SG::SkeletonResourceNode> s = new SG::SkeletonResourceNode(name, kSkeletonType, bytes.data(),
                                                                    static_cast<std::uint32_t>(bytes.size()));
    root->AddChild(Held<DagNode>(s.Get()));
    skeletons.push_back(s);
    return s.Get();
  }

  Held<R::MaterialResourceNode> material;
  std::vector<Held<R::ModelResourceNode>> models;
  std::vector<Held<SG::SkeletonResourceNode>> skeletons;
  std::vector<std::unique_ptr<Bytes>> skeletonBytes;
  Held<SG::ResourceNode> root;
};

std::uint32_t IndexCount(const R::Mesh& mesh) {
  return mesh.indexBuffer != nullptr ? mesh.indexBuffer->GetSize() / sizeof(std::uint16_t) : 0;
}

// Two models and two skeletons: Create merges them, and the result holds the
// sum of the parts.
TEST_F(MeshDrawMergedTest, TwoModelsMergeIntoOneDrawableHoldingTheSumOfTheParts) {
  AddModel("hero", kBodyMeshes);
  AddModel("cape", kCapeMeshes);
  AddSkeleton("hero", {"Root", "Spine", "Head"}, 0);
  AddSkeleton("cape", {"CapeRoot", "CapeTip"}, kPartSkeleton);
  std::unique_ptr<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "merged", nullptr));
  ASSERT_NE(drawable, nullptr);
  EXPECT_STREQ(drawable->GetName(), "merged");

  // The parts, computed from what the test wrote.
  std::vector<MeshSpec> all = kBodyMeshes;
  all.insert(all.end(), kCapeMeshes.begin(), kCapeMeshes.end());
  std::uint32_t vertices = 0, indices = 0;
  float mn[3] = {1e9f, 1e9f, 1e9f}, mx[3] = {-1e9f, -1e9f, -1e9f};
  for (const MeshSpec& s : all) {
    vertices += s.vertices;
    indices += 3u * (s.vertices - 2u);
    const RendererData::Mesh m = MakeMesh(s);
    for (int k = 0; k < 3; ++k) {
      mn[k] = std::min(mn[k], m.minimum[k]);
      mx[k] = std::max(mx[k], m.maximum[k]);
    }
  }

  ASSERT_EQ(drawable->GetModelInstanceCount(), 2);
  std::uint32_t gotVertices = 0, gotIndices = 0;
  for (int i = 0; i < drawable->GetModelInstanceCount(); ++i) {
    const R::ModelInstanceNode* instance = drawable->GetModelInstance(i);
    EXPECT_EQ(instance->GetJoint(), nullptr) << "the merged build links no joints";
    EXPECT_EQ(instance->GetLightCount(), 0);
    EXPECT_EQ(instance->drawMask, 7u);
    EXPECT_EQ(instance->groupBit, 3u);
    for (int t = 0; t < instance->GetDrawTagCount(); ++t) {
      const R::MeshDrawTag* tag = instance->GetDrawTag(t);
      gotVertices += tag->mesh->streams.vertexCount;
      gotIndices += IndexCount(*tag->mesh);
      EXPECT_NE(tag->materialInstance, nullptr) << "every instance binds its materials";
    }
  }
  EXPECT_STREQ(drawable->GetModelInstance(0)->GetName(), "hero0");
  EXPECT_STREQ(drawable->GetModelInstance(1)->GetName(), "cape0");
  EXPECT_EQ(gotVertices, vertices);
  EXPECT_EQ(gotIndices, indices);

  // One tag list over both models, ordered by the meshes' sort keys.
  ASSERT_EQ(drawable->GetDrawTags().size(), all.size());
  EXPECT_EQ(drawable->GetDrawTags()[0]->mesh->name, "cape");
  EXPECT_EQ(drawable->GetDrawTags()[1]->mesh->name, "body");
  EXPECT_EQ(drawable->GetDrawTags()[2]->mesh->name, "clasp");

  // The placed geometry: the union of the parts' boxes, under a moved object too.
  M::Vector bmin, bmax;
  ASSERT_TRUE(drawable->ComputeBounds(bmin, bmax));
  EXPECT_FLOAT_EQ(bmin.x, mn[0]);
  EXPECT_FLOAT_EQ(bmin.y, mn[1]);
  EXPECT_FLOAT_EQ(bmin.z, mn[2]);
  EXPECT_FLOAT_EQ(bmax.x, mx[0]);
  EXPECT_FLOAT_EQ(bmax.y, mx[1]);
  EXPECT_FLOAT_EQ(bmax.z, mx[2]);
  M::Matrix moved;
  moved.SetIdentity();
  moved.m[3][0] = 10.0f;
  moved.m[3][2] = -4.0f;
  drawable->SetMatrix(moved);
  // Tags culled one by one follow the object.
  for (R::MeshDrawTag* tag : drawable->GetDrawTags()) tag->flags |= R::DrawTag::kCulledOneByOne;
  for (int i = 0; i < drawable->GetModelInstanceCount(); ++i)
    drawable->GetModelInstance(i)->UpdateTagBounds();
  for (const R::MeshDrawTag* tag : drawable->GetDrawTags()) {
    SCOPED_TRACE(tag->mesh->name);
    EXPECT_FLOAT_EQ(tag->boundsMin[0], tag->mesh->box.minimum[0] + 10.0f);
    EXPECT_FLOAT_EQ(tag->boundsMax[2], tag->mesh->box.maximum[2] - 4.0f);
  }

  // One skeleton over both hierarchies, the base one first.
  const YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* s = drawable->GetSkeleton();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetJointCount(), 5);
  EXPECT_EQ(s->FindJoint("Root"), 0);
  EXPECT_EQ(s->FindJoint("Head"), 2);
  EXPECT_EQ(s->FindJoint("CapeRoot"), 3);
  EXPECT_EQ(s->FindJoint("CapeTip"), 4);
}

TEST_F(MeshDrawMergedTest, TheMergedDrawableDrawsEveryPartInOneFrame) {
  AddModel("hero", kBodyMeshes);
  AddModel("cape", kCapeMeshes);
  AddSkeleton("hero", {"Root"}, 0);
  Held<R::DrawableObject> drawable(IC::CreateMergedFromRoot(root.Get(), "merged", nullptr));
  ASSERT_TRUE(drawable);
  R::DrawManager dm;
  dm.AddLayer("", dm.CreateBucketSet(4, 4, 0, 0));
  drawable->SetLayerIndex(0);
  drawable->UpdateBounds();
  dm.AddDrawable(drawable.Get());
  M::Matrix view, projection;
  view.SetIdentity();
  view.m[3][2] = -20.0f;
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 100.0f);
  dm.SetView(view);
  dm.SetProjection(projection);
  dm.SetBucketMask(~0u);
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  device->ClearRecords();
  dm.Draw();
  std::vector<std::uint32_t> primitives;
  for (const D3D::DrawRecord& d : device->GetDraws()) primitives.push_back(d.primitiveCount);
  std::sort(primitives.begin(), primitives.end());
  EXPECT_EQ(primitives, (std::vector<std::uint32_t>{1, 2, 3})) << "one draw per mesh of both models";
  dm.RemoveDrawable(drawable.Get());
}

// Which skeleton sets the merged build accepts.
TEST_F(MeshDrawMergedTest, TheMergedBuildNeedsExactlyOneBaseSkeleton) {
  struct SkeletonSpec {
    const char* name;
    std::vector<std::string> joints;
    std::uint32_t flags;
  };
  struct Case {
    const char* name;
    std::vector<SkeletonSpec> skeletons;
    int joints;  // -1: no drawable
  };
  const Case cases[] = {
      {"no skeleton", {}, -1},
      {"only a part skeleton", {{"cape", {"CapeRoot"}, kPartSkeleton}}, -1},
      {"two base skeletons", {{"hero", {"Root"}, 0}, {"other", {"Hip"}, 0}}, -1},
      {"a base skeleton alone", {{"hero", {"Root", "Arm"}, 0}}, 2},
      {"a part before the base", {{"cape", {"CapeRoot"}, kPartSkeleton}, {"hero", {"Root", "Arm"}, 0}}, 3},
      {"a part named like one seen before is merged once",
       {{"hero", {"Root"}, 0}, {"cape", {"CapeRoot"}, kPartSkeleton}, {"cape", {"Other"}, kPartSkeleton}},
       2},
      {"a skeleton without records is dropped", {{"hero", {"Root"}, 0}, {"empty", {}, kPartSkeleton}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = new SG::ResourceNode("root");
    root->AddChild(Held<DagNode>(material.Get()));
    skeletons.clear();
    AddModel("hero", kBodyMeshes);
    for (const SkeletonSpec& s : c.skeletons) AddSkeleton(s.name, s.joints, s.flags);
    SG::ResourceNode* roots[] = {root.Get()};
    std::unique_ptr<R::DrawableObject> drawable(IC::CreateMerged(roots, 1, "merged", nullptr));
    if (c.joints < 0) {
      EXPECT_EQ(drawable, nullptr);
      continue;
    }
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->GetSkeleton(), nullptr);
    EXPECT_EQ(drawable->GetSkeleton()->GetJointCount(), c.joints);
    EXPECT_EQ(drawable->GetModelInstanceCount(), 1) << "one model still makes one instance";
  }
}

TEST_F(MeshDrawMergedTest, CreateTakesTheSingleBuildForOneModelAndNothingForNone) {
  AddSkeleton("hero", {"Root"}, 0);
  SG::ResourceNode* roots[] = {root.Get()};
  EXPECT_EQ(IC::Create(roots, 1, "none", nullptr), nullptr) << "no model resource";
  AddModel("hero", kBodyMeshes);
  std::unique_ptr<R::DrawableObject> single(IC::Create(roots, 1, "single", nullptr));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetModelInstance(0)->GetJoint(), single->GetSkeleton()->GetJoint(0))
      << "the single build links the instance's joint";
}

TEST_F(MeshDrawMergedTest, ReleaseSkeletonHierarchiesFreesTheDataAndASecondCallIsHarmless) {
  AddModel("hero", kBodyMeshes);
  AddModel("cape", kCapeMeshes);
  SG::SkeletonResourceNode* hero = AddSkeleton("hero", {"Root", "Arm"}, 0);
  SG::SkeletonResourceNode* cape = AddSkeleton("cape", {"CapeRoot"}, kPartSkeleton);
  SG::SkeletonResourceNode* loose = AddSkeleton("loose", {"Other"}, kPartSkeleton);
  // A skeleton outside the roots keeps its data.
  Bytes outsideBytes = SkeletonOf({"Away"}, 0);
  Held<SG::SkeletonResourceNode> outside = new SG::SkeletonResourceNode(
      "outside", kSkeletonType, outsideBytes.data(), static_cast<std::uint32_t>(outsideBytes.size()));
  ASSERT_NE(outside->GetHierarchyData(), nullptr);

  std::unique_ptr<R::DrawableObject> drawable(IC::CreateMergedFromRoot(root.Get(), "merged", nullptr));
  ASSERT_NE(drawable, nullptr);
  EXPECT_TRUE(hero->HasHierarchyData());
  EXPECT_TRUE(cape->HasHierarchyData());
  EXPECT_TRUE(loose->HasHierarchyData());
  SG::ResourceNode* roots[] = {root.Get()};
  IC::ReleaseSkeletonHierarchies(roots, 1, nullptr);
  EXPECT_FALSE(hero->HasHierarchyData());
  EXPECT_FALSE(cape->HasHierarchyData());
  EXPECT_FALSE(loose->HasHierarchyData());
  EXPECT_TRUE(outside->HasHierarchyData());
  IC::ReleaseSkeletonHierarchies(roots, 1, nullptr);
  EXPECT_FALSE(hero->HasHierarchyData());
  // The built skeleton owns its joints: the drawable still reads them.
  ASSERT_NE(drawable->GetSkeleton(), nullptr);
  EXPECT_EQ(drawable->GetSkeleton()->FindJoint("CapeRoot"), 2);
  // A later build reads the data again.
  std::unique_ptr<R::DrawableObject> again(IC::CreateMergedFromRoot(root.Get(), "again", nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetSkeleton()->GetJointCount(), 4);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
