#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/PrtResourceNode.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tests/src/Dw/SceneGraph/FakeHandle.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using YORB::Ulka::Engine::Dw::SceneGraph::ResourceAsyncManager;

RendererData::ModelFile SmallModel() {
  RendererData::Mesh mesh;
  mesh.name = "m";
  mesh.indices = {0, 1, 2};
  mesh.vertexCount = 3;
  mesh.vertexStreams.push_back(
      RendererData::FloatPositionsAndNormals({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1}));
  mesh.mimeKeys.push_back(mesh.vertexStreams[0]);
  mesh.groups = {{"g", {0}}};
  mesh.materialId = SG::ResourceUid::FromText("mat");
  RendererData::Model model;
  model.name = "small";
  model.meshes = {mesh};
  RendererData::ModelFile file;
  file.models = {model};
  file.lights.resize(1);
  file.lightSets = {{1, "s", {0}}};
  return file;
}

RendererData::MaterialFile SmallMaterial() {
  RendererData::MaterialFile file;
  RendererData::Program vertex;
  vertex.name = "v.vpo";
  vertex.byteCode = RendererData::AssembleProgram(true, {"world"});
  RendererData::Program pixel;
  pixel.name = "p.fpo";
  pixel.byteCode = RendererData::AssembleProgram(false, {"tint"});
  file.programs = {vertex, pixel};
  RendererData::Sampler sampler;
  sampler.name = "s";
  sampler.textureName = "t";
  sampler.idA = SG::ResourceUid::FromText("t");
  file.samplers = {sampler};
  RendererData::Parameter tint;
  tint.name = "tint";
  file.parameters = {tint};
  return file;
}

Bytes SmallPrt() {
  RendererData::PrtStreamFile file;
  file.flags = 0x101;
  RendererData::PrtSet set;
  set.name = "s";
  set.lists.resize(1);
  set.lists[0].entries = {{1, Bytes{4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0}}};
  file.sets = {set};
  Bytes out;
  RendererData::WritePrtStream(file, &out);
  return out;
}

// The payload of the chunk reached by the path of tags from the root folder.
std::uint8_t* PayloadAt(Bytes& file, std::initializer_list<const char*> path) {
  R::Chunk c = R::RootFolder(file.data(), file.size());
  for (const char* tag : path) c = c.Find(tag);
  return c.Payload();
}

class ResourceMalformedTest : public ResourceFixture {
 protected:
  // Creates through the factory and, when a node comes back, asks everything
  // a user would; false when the factory refused the bytes.
  bool Load(std::uint32_t type, const Bytes& bytes) {
    SG::ResourceNode* made = nullptr;
    const bool created = Factory(type)->Create(&made, type, "x", bytes.data(),
                                               static_cast<std::uint32_t>(bytes.size()), nullptr);
    Held<SG::ResourceNode> node(made);
    if (!created) return false;
    RequestLog log;
    node->RequestReferenceResources(&log);
    return true;
  }

  struct Kind {
    const char* name;
    std::uint32_t type;
    Bytes bytes;
  };
  std::vector<Kind> Kinds() {
    return {{"model", R::kTypeModel, RendererData::WriteModel(SmallModel())},
            {"material", R::kTypeMaterial, RendererData::WriteMaterial(SmallMaterial())},
            {"texture", R::kTypeTextureTxb, RendererData::WriteTexture(RendererData::MakeDds(2, 2, 1), 16)},
            {"prt", R::kTypePrtStream, SmallPrt()},
            {"block set", R::kTypePrtBlockSet, RendererData::WritePrtBlockSet({1}, {2})}};
  }
};

TEST_F(ResourceMalformedTest, EveryFileKindLoadsWhole) {
  for (const Kind& k : Kinds()) EXPECT_TRUE(Load(k.type, k.bytes)) << k.name;
}

TEST_F(ResourceMalformedTest, TruncatedFilesAreRefusedWithoutReadingPastTheirEnd) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    for (std::size_t length = 0; length < k.bytes.size(); ++length) {
      // Exact-size copies let the address checker see any read past the end.
      const Bytes cut(k.bytes.begin(), k.bytes.begin() + static_cast<std::ptrdiff_t>(length));
      const bool loaded = Load(k.type, cut);
      // A chunk tree cut anywhere loses its root folder; a texture keeps a
      // record (without texture) only while its image starts inside the file.
      if (k.type != R::kTypeTextureTxb || length <= 64) {
        EXPECT_FALSE(loaded) << length;
      }
    }
  }
}

TEST_F(ResourceMalformedTest, EveryCorruptedByteLoadsOrIsRefusedWithoutACrash) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    for (std::size_t i = 0; i < k.bytes.size(); ++i) {
      for (std::uint8_t value : {std::uint8_t{0xFF}, std::uint8_t{0x7F}, std::uint8_t{0x01}}) {
        Bytes bad = k.bytes;
        bad[i] = value;
        Load(k.type, bad);
      }
    }
  }
}

TEST_F(ResourceMalformedTest, NamedCorruptionsAreRefused) {
  struct Case {
    const char* name;
    std::uint32_t type;
    std::function<Bytes()> make;
  };
  const Case cases[] = {
      {"mesh head promises a stream the mesh lacks", R::kTypeModel,
       [] {
         Bytes f = RendererData::WriteModel(SmallModel());
         PayloadAt(f, {"MDLC", "MDL", "MESH", "HEAD"})[2] = 3;
         return f;
       }},
      {"mesh head promises a second shape key", R::kTypeModel,
       [] {
         Bytes f = RendererData::WriteModel(SmallModel());
         PayloadAt(f, {"MDLC", "MDL", "MESH", "HEAD"})[13] = 2;
         return f;
       }},
      {"stream vertex count past its record", R::kTypeModel,
       [] {
         Bytes f = RendererData::WriteModel(SmallModel());
         R::StoreBigEndian32(PayloadAt(f, {"MDLC", "MDL", "MESH", "STMS"}) + 4, 0x10000000);
         return f;
       }},
      {"model head counts a mesh the model lacks", R::kTypeModel,
       [] {
         Bytes f = RendererData::WriteModel(SmallModel());
         R::StoreBigEndian32(PayloadAt(f, {"MDLC", "MDL", "HEAD"}) + 20, 2);
         return f;
       }},
      {"light set names a light the file lacks", R::kTypeModel,
       [] {
         Bytes f = RendererData::WriteModel(SmallModel());
         std::uint8_t* set = PayloadAt(f, {"LTCD", "LSET"});
         R::StoreBigEndian32(set + R::LoadBigEndian32(set + 16), 5);
         return f;
       }},
      {"light head counts a million lights", R::kTypeModel,
       [] {
         Bytes f = RendererData::WriteModel(SmallModel());
         R::StoreBigEndian32(PayloadAt(f, {"LTCD", "HEAD"}), 1000000);
         return f;
       }},
      {"program data offset past its chunk", R::kTypeMaterial,
       [] {
         Bytes f = RendererData::WriteMaterial(SmallMaterial());
         R::StoreBigEndian32(PayloadAt(f, {"FILE"}) + 8, 0x7FFFFFF0);
         return f;
       }},
      {"program byte-code size past its chunk", R::kTypeMaterial,
       [] {
         Bytes f = RendererData::WriteMaterial(SmallMaterial());
         std::uint8_t* file = PayloadAt(f, {"FILE"});
         R::StoreBigEndian32(file + R::LoadBigEndian32(file + 8) + 16, 0x1000);
         return f;
       }},
      {"parameter table past its block", R::kTypeMaterial,
       [] {
         Bytes f = RendererData::WriteMaterial(SmallMaterial());
         R::StoreLittleEndian32(PayloadAt(f, {"PRAM"}) + 24, 0x7FFFFFF0);
         return f;
       }},
      {"root offset past the file", R::kTypeMaterial,
       [] {
         Bytes f = RendererData::WriteMaterial(SmallMaterial());
         f[14] = 0xF0;
         f[15] = 0xFF;
         return f;
       }},
      {"image offset past the file", R::kTypeTextureTxb,
       [] {
         Bytes f = RendererData::WriteTexture(RendererData::MakeDds(2, 2, 1), 64, 96);
         R::StoreLittleEndian32(f.data() + 48, 0x7FFFFFFF);
         return f;
       }},
      {"entry outside the decoded data", R::kTypePrtStream,
       [] {
         Bytes f = SmallPrt();
         R::StoreBigEndian32(PayloadAt(f, {"PRTC", "PMSC", "PMS", "PSI"}), 8);
         return f;
       }},
      {"list head counts an entry the list lacks", R::kTypePrtStream,
       [] {
         Bytes f = SmallPrt();
         R::StoreBigEndian32(PayloadAt(f, {"PRTC", "PMSC", "PMS", "HEAD"}) + 4, 2);
         return f;
       }},
      {"set without a name", R::kTypePrtStream,
       [] {
         Bytes f = SmallPrt();
         std::memcpy(PayloadAt(f, {"PRTC", "PMSC", "NAME"}) - 16, "NOPE", 4);
         return f;
       }},
      {"data record shorter than the head says", R::kTypePrtStream,
       [] {
         Bytes f = SmallPrt();
         R::StoreBigEndian32(PayloadAt(f, {"PRTC", "HEAD"}) + 12, 0x7FFFFFFF);
         return f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load(c.type, c.make()));
  }
}

TEST_F(ResourceMalformedTest, AMeshRefusedDuringTimedBindingFailsItsGroup) {
  ResourceAsyncManager manager;
  manager.SetBudget(-1);  // one update binds everything, however slow the machine
  const int group = manager.CreateGroup("bad");
  manager.SetCurrentGroup(group);
  Bytes f = RendererData::WriteModel(SmallModel());
  PayloadAt(f, {"MDLC", "MDL", "MESH", "HEAD"})[2] = 3;
  Held<R::ModelResourceNode> node(Make<R::ModelResourceNode>(R::kTypeModel, "bad", f));
  ASSERT_TRUE(node);  // the meshes are read only when bound
  manager.CloseGroup();
  manager.Update();
  EXPECT_FALSE(manager.HasGroup(group));  // a failed group leaves the manager at once
  EXPECT_TRUE(node->HasFailed());
  EXPECT_STREQ(node->GetError(), "mesh missing or malformed");
}

TEST_F(ResourceMalformedTest, AModelMovedBeforeItIsBuiltIsBuiltFromWhereItNowIs) {
  ResourceAsyncManager manager;
  manager.SetBudget(-1);  // one update binds everything, however slow the machine
  const int group = manager.CreateGroup("moving");
  manager.SetCurrentGroup(group);
  SceneGraphTest::FakeHandle handle(RendererData::WriteModel(SmallModel()));
  Held<SG::ResourceNode> node(
      Factory(R::kTypeModel)->CreateFromHandle(R::kTypeModel, "m", &handle, 0, nullptr));
  auto* model = dynamic_cast<R::ModelResourceNode*>(node.Get());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetBindState(), 0);
  handle.Move();  // the old bytes are scribbled over
  manager.CloseGroup();
  manager.Update();
  ASSERT_EQ(model->GetBindState(), 1);
  const R::Mesh& mesh = *model->GetContainers()[0]->meshes[0];
  EXPECT_EQ(DeviceBytes(mesh.indexBuffer), HostBytes(std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(mesh.name, "m");
  // The mesh owns its copies of the group records: a later move leaves them valid.
  handle.Move();
  std::vector<std::string> names;
  mesh.CollectGroupNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"g"});
  // Binding a second node over the same, already converted bytes gives the same buffers.
  Held<SG::ResourceNode> again(
      Factory(R::kTypeModel)->CreateFromHandle(R::kTypeModel, "m2", &handle, 0, nullptr));
  manager.Update();
  auto* second = dynamic_cast<R::ModelResourceNode*>(again.Get());
  ASSERT_TRUE(second && second->GetBindState() == 1);
  EXPECT_EQ(DeviceBytes(second->GetContainers()[0]->meshes[0]->vertexBuffers[0]),
            DeviceBytes(mesh.vertexBuffers[0]));
  manager.RemoveGroup(group);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
