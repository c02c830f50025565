#include <gtest/gtest.h>

#include <cstring>

#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using YORB::Ulka::Engine::Dw::SceneGraph::ResourceAsyncManager;

const SG::ResourceUid kBrick = SG::ResourceUid::FromText("brick");
const SG::ResourceUid kGlass = SG::ResourceUid::FromText("glass");
const SG::ResourceUid kPrtA = SG::ResourceUid::FromText("prt_a");
const SG::ResourceUid kPrtB = SG::ResourceUid::FromText("prt_b");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kPrt = SG::MakeTypeCode("prt");

// Mesh "wall": quantised positions, 16-bit indices, two polygon groups.
RendererData::Mesh Wall() {
  RendererData::Mesh mesh;
  mesh.name = "wall";
  mesh.indices = {0, 1, 2, 2, 1, 3};
  mesh.vertexCount = 4;
  const float lo[4] = {-2, 0, -1, 1};
  const float hi[4] = {2, 4, 1, 1};
  mesh.vertexStreams.push_back(
      RendererData::QuantisedPositions({-2, 0, -1, 2, 0, -1, -2, 4, 1, 2, 4, 1}, lo, hi));
  mesh.materialId = kBrick;
  mesh.materialType = kSdrb;
  mesh.prtId = kPrtA;
  mesh.prtType = kPrt;
  std::memcpy(mesh.minimum, lo, sizeof lo);
  std::memcpy(mesh.maximum, hi, sizeof hi);
  mesh.groups = {{"left", {0}}, {"right", {1}}};
  mesh.envelopes = {Bytes{0, 2, 'h', 'i', 'p', 0}};
  return mesh;
}

// Mesh "flag": float positions and normals, and two shape keys (mime keys).
RendererData::Mesh Flag() {
  RendererData::Mesh mesh;
  mesh.name = "flag";
  mesh.flags = 0x1 | 0x4;
  mesh.indices = {0, 1, 2, 3};
  mesh.vertexCount = 4;
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0},
                                                                      {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  for (float lift : {0.25f, 0.5f}) {
    mesh.mimeKeys.push_back(RendererData::FloatPositionsAndNormals(
        {0, 0, lift, 1, 0, lift, 0, 1, lift, 1, 1, lift}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
  }
  mesh.shapes = {Bytes{1, 2, 3, 4}};
  mesh.materialId = kBrick;  // the same material with another PRT: one table entry
  mesh.materialType = kSdrb;
  mesh.prtId = kPrtB;
  mesh.prtType = kPrt;
  mesh.maximum[0] = mesh.maximum[1] = 1;
  return mesh;
}

RendererData::ModelFile TwoModelFile() {
  RendererData::ModelFile file;
  RendererData::Model first;
  first.name = "building_with_a_name_longer_than_thirty_one";
  first.meshes = {Wall(), Flag()};
  first.minimum[0] = -2;
  first.maximum[0] = 2;
  first.maximum[1] = 4;
  first.withCompressionBox = true;
  first.compressionMaximum[0] = 8;
  RendererData::Model second;
  second.name = "annex";
  RendererData::Mesh glassMesh = Wall();
  glassMesh.name = "pane";
  glassMesh.materialId = kGlass;
  glassMesh.prtId = SG::ResourceUid();
  second.meshes = {glassMesh};
  second.minimum[2] = -5;
  second.maximum[2] = 6;
  file.models = {first, second};
  file.instanceTable = Bytes(20, 7);
  RendererData::Light sun;
  sun.name = "sun";
  sun.type = 1;
  sun.intensity = 2.5f;
  sun.minimumDistance = 0.0005f;
  RendererData::Light lamp;
  lamp.type = 9;  // unknown: the default type stays
  lamp.priority = -3;
  lamp.radius = 7;
  file.lights = {sun, lamp};
  file.lightSets = {{5, "outdoor", {1, 0}}};
  return file;
}

class ResourceModelTest : public ResourceFixture {};

TEST_F(ResourceModelTest, AModelBindsThroughItsFactoryAndHandsItsBuffersToTheDevice) {
  const Bytes file = RendererData::WriteModel(TwoModelFile());
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "building.wrb", file));
  ASSERT_TRUE(node);
  ASSERT_EQ(node->GetBindState(), 1);  // no binding group: bound before the factory returned
  ASSERT_EQ(node->GetContainers().size(), 2u);
  EXPECT_STREQ(node->GetModelName(), "building_with_a_name_longer_tha");

  const R::MeshContainer& building = *node->GetContainers()[0];
  ASSERT_EQ(building.meshes.size(), 2u);
  EXPECT_EQ(building.compressionBox.maximum[0], 8.0f);
  // Every container holds the union of all boxes.
  for (const R::MeshContainer* c : node->GetContainers()) {
    EXPECT_EQ(c->modelBounds.minimum[2], -5.0f);
    EXPECT_EQ(c->modelBounds.maximum[1], 4.0f);
    EXPECT_EQ(c->modelBounds.maximum[2], 6.0f);
  }

  const R::Mesh& wall = *building.meshes[0];
  EXPECT_EQ(wall.name, "wall");
  EXPECT_TRUE(wall.quantised);
  EXPECT_EQ(wall.quantisedType, 0);
  EXPECT_EQ(wall.streams.vertexCount, 4);
  EXPECT_EQ(wall.streams.positionStream, 0);
  ASSERT_NE(wall.indexBuffer, nullptr);
  EXPECT_EQ(DeviceBytes(wall.indexBuffer), HostBytes(std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
  ASSERT_EQ(wall.vertexBuffers.size(), 1u);
  // Quantised corners: x -2 -> -32768, 2 -> 32767, little-endian on the device.
  const Bytes positions = DeviceBytes(wall.vertexBuffers[0]);
  ASSERT_EQ(positions.size(), 24u);
  std::int16_t x0, x1;
  std::memcpy(&x0, positions.data(), 2);
  std::memcpy(&x1, positions.data() + 6, 2);
  EXPECT_EQ(x0, -32768);
  EXPECT_EQ(x1, 32767);
  ASSERT_EQ(wall.groups.size(), 2u);
  std::vector<std::string> names;
  wall.CollectGroupNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"left", "right"}));
  ASSERT_EQ(wall.envelopes.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(wall.envelopes[0].data + 2), "hip");

  const R::Mesh& flag = *building.meshes[1];
  EXPECT_FALSE(flag.quantised);
  EXPECT_EQ(flag.streams.stripFlag, 1);
  EXPECT_TRUE(flag.flag2);
  EXPECT_EQ(flag.GetPrimitiveType(false), 5);
  EXPECT_EQ(flag.GetPrimitiveType(true), 1);
  ASSERT_EQ(flag.instanceBuffers.size(), 2u);
  const std::vector<float> second = {0, 0, 0.5f, 0, 1, 0, 1, 0, 0.5f, 0, 1, 0,
                                     0, 1, 0.5f, 0, 1, 0, 1, 1, 0.5f, 0, 1, 0};
  EXPECT_EQ(DeviceBytes(flag.instanceBuffers[1]), HostBytes(second));
  // Shape keys: the instance stream follows the mesh's one vertex stream; the
  // position reads key S, a usage-11 copy key S + 1, the normal likewise.
  EXPECT_EQ(flag.instanceStream, 1);
  const auto& elements = flag.streams.streamInfos[0]->elements;
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].stream, 1u);
  EXPECT_EQ(elements[0].stride, 24u);
  EXPECT_EQ(elements[0].buffer, nullptr);
  EXPECT_EQ(elements[1].stream, 1u);
  EXPECT_EQ(elements[1].offset, 12u);
  EXPECT_EQ(elements[2].stream, 2u);
  EXPECT_EQ(elements[2].usage, 11);
  EXPECT_EQ(elements[3].stream, 2u);
  EXPECT_EQ(elements[3].usage, 10);
  ASSERT_NE(flag.streams.declaration, nullptr);

  // Lights and light sets.
  ASSERT_EQ(node->GetLights().size(), 2u);
  EXPECT_EQ(node->GetLights()[0].name, "sun");
  EXPECT_EQ(node->GetLights()[0].intensity, 2.5f);
  EXPECT_EQ(node->GetLights()[0].minimumDistance, 0.001f);
  EXPECT_EQ(node->GetLights()[1].type, 1u);
  EXPECT_EQ(node->GetLights()[1].priority, -3);
  ASSERT_EQ(node->GetLightSets().size(), 1u);
  EXPECT_EQ(node->GetLightSets()[0].name, "outdoor");
  EXPECT_EQ(node->GetLightSets()[0].value, 5u);
  EXPECT_EQ(node->GetLightSets()[0].lightIndices, (std::vector<std::uint32_t>{1, 0}));
  EXPECT_FALSE(node->GetInstanceTable().empty());
}

TEST_F(ResourceModelTest, ReferenceRequestsNameEachMaterialOnceWithTheFirstMeshsPrt) {
  const Bytes file = RendererData::WriteModel(TwoModelFile());
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "building", file));
  ASSERT_TRUE(node);
  RequestLog log;
  node->RequestReferenceResources(&log);
  ASSERT_EQ(log.requests.size(), 2u);
  EXPECT_EQ(log.requests[0].id, kBrick);
  EXPECT_EQ(log.requests[0].type, kSdrb);
  EXPECT_EQ(log.requests[0].second, kPrtA);
  EXPECT_EQ(log.requests[0].secondType, kPrt);
  EXPECT_EQ(log.requests[1].id, kGlass);
  EXPECT_TRUE(log.requests[1].second.IsNull());
  EXPECT_EQ(log.requests[1].secondType, 0u);
}

TEST_F(ResourceModelTest, UnderATimeBudgetEachUpdateBuildsOneMeshUntilTheModelIsBound) {
  std::uint64_t now = 0;
  // Every clock reading costs a millisecond: one timed mesh spends the budget.
  ResourceAsyncManager manager([&now] { return now += 1000; });
  manager.SetBudget(1000);
  const int group = manager.CreateGroup("model");
  manager.SetCurrentGroup(group);
  const Bytes file = RendererData::WriteModel(TwoModelFile());
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "building", file));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetBindState(), 0);
  manager.CloseGroup();
  int updates = 0;
  std::vector<std::size_t> built;
  while (!manager.IsGroupComplete(group) && updates < 20) {
    manager.Update();
    ++updates;
    std::size_t meshes = 0;
    for (const R::MeshContainer* c : node->GetContainers()) meshes += c != nullptr ? c->meshes.size() : 0;
    built.push_back(meshes);
  }
  EXPECT_EQ(node->GetBindState(), 1);
  // Container set-ups are timed too: an update builds at most one mesh, and
  // the model is bound only once all three exist.
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(built.back(), 3u);
  EXPECT_GT(built.size(), 3u);
  for (std::size_t i = 1; i < built.size(); ++i) EXPECT_LE(built[i] - built[i - 1], 1u);
  manager.RemoveGroup(group);
}

TEST_F(ResourceModelTest, AnOldFileKeepsItsMeshHeadPairLittleEndianAndReadsTheSame) {
  RendererData::ModelFile file = TwoModelFile();
  file.version = 8;
  file.models[0].meshes[0].vertexCount = 0x0102;
  file.models[0].meshes[0].secondValue = 0x0304;
  const Bytes bytes = RendererData::WriteModel(file);
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "old", bytes));
  ASSERT_TRUE(node);
  EXPECT_FALSE(node->IsVersion9OrLater());
  EXPECT_FALSE(node->IsVersion10());
  const R::Mesh& wall = *node->GetContainers()[0]->meshes[0];
  EXPECT_EQ(wall.streams.vertexCount, 0x0102);
  EXPECT_EQ(wall.streams.secondValue, 0x0304);
}

TEST_F(ResourceModelTest, AModelWithoutModelsOrLightsBindsEmpty) {
  const Bytes bytes = RendererData::WriteModel(RendererData::ModelFile{});
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "empty", bytes));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetBindState(), 1);
  EXPECT_TRUE(node->GetContainers().empty());
  EXPECT_TRUE(node->GetLights().empty());
  EXPECT_STREQ(node->GetModelName(), "");
  EXPECT_EQ(node->GetReferenceTable(), nullptr);
}

TEST_F(ResourceModelTest, FlaggedPolygonGroupsLeaveTheGroupIndexBuffer) {
  const Bytes file = RendererData::WriteModel(TwoModelFile());
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "building", file));
  ASSERT_TRUE(node);
  const R::Mesh& wall = *node->GetContainers()[0]->meshes[0];
  const std::uint8_t hideLeft[2] = {1, 0};
  EXPECT_TRUE(wall.HasHiddenGroups(hideLeft));
  Dw::RenderInterface::IndexBuffer* kept = wall.CreateGroupIndexBuffer(hideLeft);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(DeviceBytes(kept), HostBytes(std::vector<std::uint16_t>{2, 1, 3}));
  delete kept;
  const std::uint8_t hideAll[2] = {1, 1};
  Dw::RenderInterface::IndexBuffer* none = wall.CreateGroupIndexBuffer(hideAll);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(DeviceBytes(none), HostBytes(std::vector<std::uint16_t>{0, 0, 0}));
  delete none;
  // A strip mesh never gets one.
  EXPECT_EQ(node->GetContainers()[0]->meshes[1]->CreateGroupIndexBuffer(hideAll), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
