// The framework's face of the renderer's instance creator: a model built
// from loaded resources through it is the renderer's drawable and the scene
// objects' model node at once, so the world's draw manager files it into its
// layers and draws it.

#include "src/Fw/Graphics/RendererInstanceCreator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "src/Fw/Graphics/DrawableModelNode.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "tests/src/Dw/Renderer/Materials/PlainMaterial.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace RendererTest = YORB::Ulka::Engine::Dw::Renderer::RendererTest;

namespace YORB::Ulka::Engine::Fw::Framework::CreatorAdapterTest {
namespace {

using RendererTest::Bytes;
using RendererTest::ResourceFixture;
namespace CreatorR = YORB::Ulka::Engine::Dw::Renderer;
namespace CreatorSG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using YORB::Ulka::Engine::Dw::SceneGraph::DagNode;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;
namespace D3D = Platform::D3D9;
namespace M = YORB::Ulka::Engine::Math;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace FwDraw = YORB::Ulka::Engine::Fw::Framework::Draw;
namespace FwGraphics = YORB::Ulka::Engine::Fw::Framework::Graphics;

const CreatorSG::ResourceUid kCreatorMaterialId = CreatorSG::ResourceUid::FromText("plain");
constexpr std::uint32_t kCreatorMaterialType = CreatorSG::MakeTypeCode("sdrb");
constexpr std::uint32_t kCreatorSkeletonType = CreatorSG::MakeTypeCode("skl");

// A mesh of n vertices fanned along x from the origin, z = 0.
RendererData::Mesh CreatorMesh(const char* name, std::uint16_t vertices) {
  RendererData::Mesh mesh;
  mesh.name = name;
  mesh.vertexCount = vertices;
  std::vector<float> xyz, normals;
  for (std::uint16_t v = 0; v < vertices; ++v) {
    xyz.insert(xyz.end(), {static_cast<float>(v), static_cast<float>(v % 2), 0.0f});
    normals.insert(normals.end(), {0, 0, 1});
  }
  for (std::uint16_t v = 1; v + 1 < vertices; ++v)
    mesh.indices.insert(mesh.indices.end(), {0, v, static_cast<std::uint16_t>(v + 1)});
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(xyz, normals));
  mesh.materialId = kCreatorMaterialId;
  mesh.materialType = kCreatorMaterialType;
  mesh.maximum[0] = vertices - 1.0f;
  mesh.maximum[1] = 1.0f;
  return mesh;
}

RendererData::ModelFile CreatorModel() {
  RendererData::Model model;
  model.name = "hero";
  model.meshes = {CreatorMesh("body", 4), CreatorMesh("arm", 5)};
  model.maximum[0] = 4.0f;
  model.maximum[1] = 1.0f;
  RendererData::ModelFile file;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = "hero0";
  instance.joint = 0;
  file.instances = {instance};
  return file;
}

class RendererInstanceCreatorTest : public ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    material = Make<CreatorR::MaterialResourceNode>(
        kCreatorMaterialType, "plain.shd", RendererData::WriteMaterial(RendererTest::PlainMaterial()));
    ASSERT_TRUE(material);
    material->SetResourceId(kCreatorMaterialId);
    model = Make<CreatorR::ModelResourceNode>(CreatorR::kTypeModel, "hero.wrb",
                                              RendererData::WriteModel(CreatorModel()));
    ASSERT_TRUE(model);
    SceneGraphFiles::SkeletonFileWriter writer;
    SceneGraphFiles::SkeletonRecord joint;
    joint.name = "Root";
    joint.parent = -1;
    writer.Add(joint);
    skeletonBytes = writer.Build();
    skeleton = new CreatorSG::SkeletonResourceNode("hero", kCreatorSkeletonType, skeletonBytes.data(),
                                                   static_cast<std::uint32_t>(skeletonBytes.size()));
    root = new CreatorSG::ResourceNode("root");
    root->AddChild(Held<DagNode>(model.Get()));
    root->AddChild(Held<DagNode>(material.Get()));
    root->AddChild(Held<DagNode>(skeleton.Get()));
  }
  void TearDown() override {
    root.Reset();
    skeleton.Reset();
    model.Reset();
    material.Reset();
    ResourceFixture::TearDown();
  }

  Held<CreatorR::MaterialResourceNode> material;
  Held<CreatorR::ModelResourceNode> model;
  Held<CreatorSG::SkeletonResourceNode> skeleton;
  Held<CreatorSG::ResourceNode> root;
  Bytes skeletonBytes;
};

TEST_F(RendererInstanceCreatorTest, ABuiltModelIsRegisteredIntoItsLayerAndDrawnUntilHidden) {
  SO::RendererInstanceCreator creator;
  CreatorSG::ResourceNode* nodes[] = {root.Get()};
  // The model object's sequence: sizes, the block as the fixed pool, build, finish.
  const std::size_t partSize = creator.GetPartSize(nodes, 1);
  EXPECT_GE(partSize, sizeof(CreatorR::DrawableObject));
  EXPECT_GT(creator.GetWorkingSize(nodes, 1), 0u);
  auto* block = static_cast<std::uint8_t*>(::operator new (partSize, std::align_val_t{16}));
  creator.SetNodeBlock(block, partSize);
  EXPECT_TRUE(CreatorR::FixedPool::IsActive());
  SO::IModelNode* node = creator.Build(nodes, 1, false, "hero_object", nullptr);
  creator.SetNodeBlock(nullptr, 0);
  EXPECT_FALSE(CreatorR::FixedPool::IsActive());
  creator.Finish(nodes, 1, nullptr);
  ASSERT_NE(node, nullptr);
  node->AddRef();  // the model object's reference

  auto* drawable = dynamic_cast<CreatorR::DrawableObject*>(node);
  ASSERT_NE(drawable, nullptr) << "the model node is the renderer's drawable";
  EXPECT_STREQ(drawable->GetName(), "hero_object");
  ASSERT_EQ(drawable->GetModelInstanceCount(), 1);
  EXPECT_EQ(drawable->GetModelInstance(0)->flags & CreatorR::ModelInstanceNode::kTagsFromHeap, 0)
      << "the instance's tags came from the block";
  EXPECT_EQ(drawable->GetDrawTags().size(), 2u);
  EXPECT_FALSE(node->IsEmpty());
  EXPECT_EQ(node->GetJointCount(), 1);
  EXPECT_EQ(node->FindJoint("Root", true), 0);
  EXPECT_EQ(node->FindJoint("Tail", true), -1);

  CreatorR::DrawManager dm;
  FwDraw::WorldDrawManager world(dm);
  M::Matrix place;
  place.SetIdentity();
  place.m[3][0] = -2.0f;
  node->SetWorldMatrix(place);
  node->RecomputeLocalBounds();
  M::Vector mn, mx;
  ASSERT_TRUE(node->GetLocalBounds(mn, mx));
  EXPECT_EQ(mx.x, 4.0f);
  node->SetDrawEnvWord(world.GetDrawEnvironment());
  EXPECT_EQ(node->GetDrawEnvWord(), world.GetDrawEnvironment());

  world.RegisterNode(node);
  ASSERT_EQ(dm.GetLayer(0)->drawables.size(), 1u) << "layer word 0: the first layer";
  EXPECT_EQ(dm.GetLayer(0)->drawables[0].Get(), drawable);
  EXPECT_EQ(drawable->GetReferenceCount(), 2u);

  // The camera 10 units back looks at it.
  FwGraphics::CameraRecord& camera = world.GetCameraRecord();
  camera.view.SetIdentity();
  camera.view.m[3][2] = -10.0f;
  camera.projection.SetPerspective(1.0f, 1.0f, 0.5f, 50.0f);
  world.SetActiveLayers(~0u);
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  // A frame as the framework runs it: the model clip update of the previous
  // frame's end, the model pass, the end of drawing.
  auto drawsOfAFrame = [&] {
    world.UpdateModelClip();
    device->ClearRecords();
    world.Draw();
    world.EndFrame();
    return device->GetDraws().size();
  };
  EXPECT_EQ(drawsOfAFrame(), 2u) << "one indexed draw per mesh";
  node->SetVisible(false);
  EXPECT_FALSE(node->IsVisible());
  EXPECT_EQ(drawsOfAFrame(), 0u) << "a hidden node is found by no pass";
  node->SetVisible(true);
  EXPECT_EQ(drawsOfAFrame(), 2u);

  world.UnregisterNode(node);
  EXPECT_TRUE(dm.GetLayer(0)->drawables.empty());
  EXPECT_EQ(drawable->GetReferenceCount(), 1u);
  EXPECT_EQ(drawsOfAFrame(), 0u);
  node->Release();
  ::operator delete (block, std::align_val_t{16});
}

TEST_F(RendererInstanceCreatorTest, ResourcesWithoutAModelBuildNothingAndAnEmptyNodeStaysHidden) {
  SO::RendererInstanceCreator creator;
  Held<CreatorSG::ResourceNode> bare = new CreatorSG::ResourceNode("bare");
  bare->AddChild(Held<DagNode>(material.Get()));
  CreatorSG::ResourceNode* nodes[] = {bare.Get()};
  EXPECT_EQ(creator.Build(nodes, 1, false, "none", nullptr), nullptr);
  EXPECT_EQ(creator.Build(nullptr, 0, false, "none", nullptr), nullptr);
  EXPECT_EQ(creator.GetPartSize(nullptr, 0), 0u);

  auto* empty = new SO::DrawableModelNode;  // no meshes
  SO::IModelNode* node = empty;
  node->AddRef();
  EXPECT_TRUE(node->IsEmpty());
  node->SetVisible(true);
  EXPECT_FALSE(node->IsVisible()) << "a node without meshes is never shown";
  EXPECT_EQ(empty->GetCullFlags() & SO::DrawableModelNode::kDrawnClass, 0u);
  M::Matrix out;
  node->GetJointBindMatrix(out, 0);
  EXPECT_EQ(out.m[0][0], 1.0f) << "no skeleton: identity";
  node->Release();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::CreatorAdapterTest
