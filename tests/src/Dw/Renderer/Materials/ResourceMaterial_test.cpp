#include <gtest/gtest.h>

#include <cstring>

#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tests/src/Dw/SceneGraph/FakeHandle.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;

RendererData::Program MakeProgram(const std::string& name, std::uint32_t mask0, std::uint32_t mask1,
                                  std::int32_t cost, std::uint8_t identity) {
  RendererData::Program p;
  p.name = name;
  const bool vertex = name.find(".vpo") != std::string::npos;
  p.byteCode = RendererData::AssembleProgram(
      vertex, vertex ? std::vector<std::string>{"world"} : std::vector<std::string>{"tint", "glow"});
  p.caps.mask0 = mask0;
  p.caps.mask1 = mask1;
  p.caps.cost = cost;
  p.identity.bytes[0] = identity;
  return p;
}

RendererData::MaterialFile Material() {
  RendererData::MaterialFile file;
  file.renderState = 1u << 4;
  // Two vertex and three pixel programs, interleaved, and a file that is neither.
  file.programs = {MakeProgram("a.fpo", 0x1, 0x04, 10, 1), MakeProgram("a.vpo", 0x0, 0x20, 5, 2),
                   MakeProgram("b.fpo", 0x3, 0x00, 0, 3), MakeProgram("b.vpo", 0x1, 0x00, 5, 4),
                   MakeProgram("c.fpo", 0x0, 0x18, 1, 5)};
  RendererData::Parameter tint;
  tint.name = "tint";
  RendererData::Parameter absent;
  absent.name = "missing";
  RendererData::Parameter glow;
  glow.name = "glow";
  file.parameters = {tint, absent, glow};
  RendererData::Sampler diffuse;
  diffuse.name = "diffuseMap";
  diffuse.textureName = "brick.dds";
  diffuse.idA = SG::ResourceUid::FromText("brick_tex");
  diffuse.wordA = SG::MakeTypeCode("dds");
  RendererData::Sampler normal;
  normal.name = "normalMap";
  normal.textureName = "brick_n";
  normal.alias = "Global00Texture";
  normal.flags = 0x20;
  normal.idA = SG::ResourceUid::FromText("brick_n");
  normal.wordA = SG::MakeTypeCode("txb");
  normal.idB = SG::ResourceUid::FromText("pack");
  normal.wordB = 7;
  RendererData::Sampler unnamed;
  unnamed.name = "detailMap";
  unnamed.textureName = "detail";
  file.samplers = {diffuse, normal, unnamed};
  return file;
}

class ResourceMaterialTest : public ResourceFixture {};

TEST_F(ResourceMaterialTest, TheArchiveGivesProgramsInFileOrderWithTheirAdjustedRecords) {
  RendererData::MaterialFile file = Material();
  RendererData::Program text = MakeProgram("notes.txt", 0, 0, 0, 9);
  file.programs.insert(file.programs.begin() + 2, text);
  file.withCapabilityRecords = false;  // written by hand below, without the text file's record
  Bytes bytes = RendererData::WriteMaterial(file);
  // Rewrite with records: the writer's records follow the programs' kinds.
  file.withCapabilityRecords = true;
  file.programs.erase(file.programs.begin() + 2);
  RendererData::MaterialFile withRecords = file;
  bytes = RendererData::WriteMaterial(withRecords);
  Held<R::MaterialResourceNode> node(Make<R::MaterialResourceNode>(R::kTypeMaterial, "brick.mat.shd", bytes));
  ASSERT_TRUE(node);
  ASSERT_NE(node->GetMaterial(), nullptr);
  EXPECT_EQ(node->GetMaterial()->GetName(), "brick");
  EXPECT_STREQ(node->GetName(), "brick");
  const R::ShaderProgramList& list = *node->GetMaterial()->GetShaderSet();
  ASSERT_EQ(list.vertex.size(), 2u);
  ASSERT_EQ(list.pixel.size(), 3u);
  EXPECT_EQ(list.vertex[0].program->GetIdentity().bytes[0], 2);
  EXPECT_EQ(list.vertex[1].program->GetIdentity().bytes[0], 4);
  EXPECT_EQ(list.pixel[2].program->GetIdentity().bytes[0], 5);
  // Cost plus the set bits of both masks; mask1 bit 0x10 raises mask0 to 0xfff first.
  EXPECT_EQ(list.vertex[0].program->GetCaps().cost, 5 + 1);
  EXPECT_EQ(list.pixel[1].program->GetCaps().cost, 0 + 2);
  EXPECT_EQ(list.pixel[2].program->GetCaps().mask0, 0xFFFu);
  EXPECT_EQ(list.pixel[2].program->GetCaps().cost, 1 + 12 + 2);
  // Every program has a set of its own.
  EXPECT_NE(list.vertex[0].set, list.vertex[1].set);
  EXPECT_EQ(list.vertex[0].set->Last(), list.vertex[0].program);
  // Programs reached the device.
  EXPECT_NE(list.vertex[0].program->GetShader()->GetShader(), nullptr);
  EXPECT_NE(list.pixel[0].program->GetShader()->GetShader(), nullptr);
}

TEST_F(ResourceMaterialTest, ProgramsAreChosenByCapabilities) {
  const Bytes bytes = RendererData::WriteMaterial(Material());
  Held<R::MaterialResourceNode> node(Make<R::MaterialResourceNode>(R::kTypeMaterial, "m", bytes));
  ASSERT_TRUE(node && node->GetMaterial());
  const R::ShaderProgramList& list = *node->GetMaterial()->GetShaderSet();
  struct Case {
    const char* name;
    std::uint32_t required0, required1;
    bool vertex;
    std::size_t expected;
  };
  const Case cases[] = {
      {"vertex: only the second has mask0 bit 0", 0x1, 0x00, true, 1},
      {"vertex: bit 0x20 must be equal", 0x0, 0x20, true, 0},
      {"vertex: nothing matches, entry 0", 0x8, 0x00, true, 0},
      {"pixel: exact match, lowest cost", 0x1, 0x00, false, 1},
      {"pixel: bit 0x04 must be equal", 0x1, 0x04, false, 0},
      {"pixel: no match, last loose fallback", 0x4000, 0x00, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const R::ShaderRequirement r{c.required0, c.required1};
    if (c.vertex) {
      EXPECT_EQ(list.SelectVertexProgram(r), list.vertex[c.expected].program);
    } else {
      R::ShaderCaps caps;
      EXPECT_EQ(list.SelectPixelProgram(r, nullptr, &caps), list.pixel[c.expected].program);
      EXPECT_EQ(caps.cost, list.pixel[c.expected].program->GetCaps().cost);
    }
  }
}

TEST_F(ResourceMaterialTest, PixelProgramsBindTheParameterNamesTheyHave) {
  const Bytes bytes = RendererData::WriteMaterial(Material());
  Held<R::MaterialResourceNode> node(Make<R::MaterialResourceNode>(R::kTypeMaterial, "m", bytes));
  ASSERT_TRUE(node && node->GetMaterial());
  const R::PixelShader& pixel = *node->GetMaterial()->GetShaderSet()->pixel[0].program;
  ASSERT_EQ(pixel.GetParameters().size(), 3u);
  EXPECT_EQ(pixel.FindRegister(R::PixelShader::HashName("tint")), 0);
  EXPECT_EQ(pixel.FindRegister(R::PixelShader::HashName("glow")), 1);
  EXPECT_EQ(pixel.GetParameters()[1].registerIndex, -1);
  EXPECT_EQ(pixel.FindRegister(R::PixelShader::HashName("nothing")), -1);
}

TEST_F(ResourceMaterialTest, TextureSamplersRequestTheirTexturesInOrder) {
  const Bytes bytes = RendererData::WriteMaterial(Material());
  Held<R::MaterialResourceNode> node(Make<R::MaterialResourceNode>(R::kTypeMaterialAlternate, "m", bytes));
  ASSERT_TRUE(node && node->GetMaterial());
  RequestLog log;
  node->RequestReferenceResources(&log);
  ASSERT_EQ(log.requests.size(), 2u);  // the third sampler's id is null
  EXPECT_EQ(log.requests[0].id, SG::ResourceUid::FromText("brick_tex"));
  EXPECT_EQ(log.requests[0].type, SG::MakeTypeCode("dds"));
  EXPECT_TRUE(log.requests[0].second.IsNull());
  EXPECT_EQ(log.requests[0].secondType, 0u);
  EXPECT_EQ(log.requests[1].id, SG::ResourceUid::FromText("brick_n"));
  EXPECT_EQ(log.requests[1].second, SG::ResourceUid::FromText("pack"));
  EXPECT_EQ(log.requests[1].secondType, 7u);
}

TEST_F(ResourceMaterialTest, NodeAndMaterialAreNamedUpToTheFirstDot) {
  struct Case {
    const char* given;
    const char* name;
  };
  const Case cases[] = {{"brick.mat.shd", "brick"}, {"brick.shd", "brick"}, {"brick", "brick"}};
  const Bytes bytes = RendererData::WriteMaterial(Material());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Held<R::MaterialResourceNode> node(Make<R::MaterialResourceNode>(R::kTypeMaterial, c.given, bytes));
    ASSERT_TRUE(node && node->GetMaterial());
    EXPECT_STREQ(node->GetName(), c.name);
    EXPECT_EQ(node->GetMaterial()->GetName(), c.name);
    EXPECT_EQ(node->GetResourceName(), c.given);  // the full name is kept for binding
  }
}

TEST_F(ResourceMaterialTest, VersionAlignmentAndByteOrderOfTheParameterBlock) {
  struct Case {
    const char* name;
    std::uint32_t version;
    std::uint16_t rootOffset;
    bool bigEndian;
    bool depthTest;
    bool copied;
  };
  const Case cases[] = {
      {"version 25 gets depth test", 25, 48, false, true, false},
      {"version 26 keeps the stored bit", 26, 48, false, false, false},
      {"block off its boundary is copied", 26, 56, false, false, true},
      {"big-endian header", 25, 48, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RendererData::MaterialFile file = Material();
    file.version = c.version;
    file.rootOffset = c.rootOffset;
    file.bigEndianHeader = c.bigEndian;
    const Bytes bytes = RendererData::WriteMaterial(file);
    Held<R::MaterialResourceNode> node(Make<R::MaterialResourceNode>(R::kTypeMaterial, "m", bytes));
    ASSERT_TRUE(node && node->GetMaterial());
    const R::MaterialParameterBlock block = node->GetMaterial()->GetParameters();
    EXPECT_EQ((block.GetRenderState() & R::MaterialParameterBlock::kDepthTestBit) != 0, c.depthTest);
    EXPECT_EQ(node->GetMaterial()->OwnsBlock(), c.copied);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node->GetMaterial()->GetParameterBlock()) % 16, 0u);
  }
}

TEST_F(ResourceMaterialTest, AnUnreadableArchiveIsAFailureNotAMaterialWithoutPrograms) {
  struct Case {
    const char* name;
    void (*edit)(RendererData::MaterialFile&);
  };
  const Case cases[] = {
      {"more programs than records", [](RendererData::MaterialFile& f) { f.withCapabilityRecords = false; }},
      {"byte code without its end", [](RendererData::MaterialFile& f) { f.programs[1].byteCode.pop_back(); }},
      {"vertex name over pixel code",
       [](RendererData::MaterialFile& f) { f.programs[1].byteCode = f.programs[0].byteCode; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RendererData::MaterialFile file = Material();
    c.edit(file);
    const Bytes bytes = RendererData::WriteMaterial(file);
    SG::ResourceNode* node = nullptr;
    EXPECT_FALSE(Factory(R::kTypeMaterial)
                     ->Create(&node, R::kTypeMaterial, "m", bytes.data(),
                              static_cast<std::uint32_t>(bytes.size()), nullptr));
    EXPECT_EQ(node, nullptr);
  }
}

TEST_F(ResourceMaterialTest, AParameterBlockUsedInPlaceFollowsItsBlockWhenItMoves) {
  SceneGraphTest::FakeHandle handle(RendererData::WriteMaterial(Material()));
  Held<SG::ResourceNode> node(
      Factory(R::kTypeMaterial)->CreateFromHandle(R::kTypeMaterial, "m", &handle, 0, nullptr));
  auto* material = dynamic_cast<R::MaterialResourceNode*>(node.Get());
  ASSERT_TRUE(material && material->GetMaterial());
  ASSERT_FALSE(material->GetMaterial()->OwnsBlock());
  const std::ptrdiff_t offset =
      material->GetMaterial()->GetParameterBlock() - static_cast<std::uint8_t*>(handle.Address());
  handle.Move();
  EXPECT_EQ(material->GetMaterial()->GetParameterBlock() - static_cast<std::uint8_t*>(handle.Address()),
            offset);
  RequestLog log;
  material->RequestReferenceResources(&log);  // reads the moved block, not the scribbled one
  EXPECT_EQ(log.requests.size(), 2u);
  node.Reset();
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
