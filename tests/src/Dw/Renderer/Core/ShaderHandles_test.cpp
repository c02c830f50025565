#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/MaterialParameterBlock.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

// The tags of a list read forwards and backwards from its head.
std::vector<R::LinkTag*> Forwards(R::LinkTag& head) {
  std::vector<R::LinkTag*> out;
  for (R::LinkTag* t = head.Next(); t != &head; t = t->Next()) out.push_back(t);
  return out;
}
std::vector<R::LinkTag*> Backwards(R::LinkTag& head) {
  std::vector<R::LinkTag*> out;
  for (R::LinkTag* t = head.Previous(); t != &head; t = t->Previous()) out.insert(out.begin(), t);
  return out;
}

TEST(ShaderLinkTag, ATagLeavesItsListWhereverItIsAndAloneStaysAlone) {
  {
    R::LinkTag alone;
    EXPECT_TRUE(alone.IsAlone());
    alone.Unlink();
    EXPECT_TRUE(alone.IsAlone());
    EXPECT_EQ(alone.Previous(), &alone);
    EXPECT_EQ(alone.GetObject(), &alone);
  }
  for (int gone = 0; gone < 3; ++gone) {
    SCOPED_TRACE(gone);
    R::LinkTag head;
    std::vector<R::LinkTag*> tags = {new R::LinkTag, new R::LinkTag, new R::LinkTag};
    for (R::LinkTag* t : tags) t->AppendTo(&head);
    EXPECT_EQ(Forwards(head), tags);
    delete tags[gone];
    tags.erase(tags.begin() + gone);
    EXPECT_EQ(Forwards(head), tags);
    EXPECT_EQ(Backwards(head), tags);
    for (R::LinkTag* t : tags) delete t;
    EXPECT_TRUE(head.IsAlone());
  }
}

// A driver that writes what happens to it into a shared journal.
class JournalDriver : public R::IVertexShaderDriver {
 public:
  JournalDriver(std::vector<std::string>* journal, std::string name, bool accepts)
      : journal_(journal), name_(std::move(name)), accepts_(accepts) {}
  ~JournalDriver() override { journal_->push_back(name_ + " destroyed"); }
  bool Initialize(R::VertexShader& program) override {
    journal_->push_back(name_ + (accepts_ ? " accepts" : " refuses"));
    program_ = &program;
    return accepts_;
  }
  void Apply(R::DrawContext&, R::VertexShader& program) override {
    journal_->push_back(name_ + (&program == program_ ? " applied" : " applied to another program"));
  }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
  bool accepts_;
  R::VertexShader* program_ = nullptr;
};

class ShaderHandleTest : public ResourceFixture {};

TEST_F(ShaderHandleTest, DriversJoinTheirListOnlyWhenTheyAcceptAndRunInOrder) {
  std::vector<std::string> journal;
  const std::vector<std::uint32_t> code = RendererData::AssembleProgram(true, {"journalOnly"});
  auto* program = R::ShaderFactory::Instance().CreateVertexShader(
      reinterpret_cast<const std::uint8_t*>(code.data()), static_cast<std::uint32_t>(code.size() * 4));
  ASSERT_NE(program, nullptr);
  const auto own = program->GetDrivers().GetInstanceDrivers().size();
  program->AddInstanceDriver(new (Dw::kCategoryShader) JournalDriver(&journal, "a", true));
  program->AddInstanceDriver(new (Dw::kCategoryShader) JournalDriver(&journal, "b", false));
  program->AddInstanceDriver(nullptr);
  program->AddInstanceDriver(new (Dw::kCategoryShader) JournalDriver(&journal, "c", true));
  program->AddMaterialDriver(new (Dw::kCategoryShader) JournalDriver(&journal, "m", true));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a accepts", "b refuses", "b destroyed", "c accepts", "m accepts"}));
  EXPECT_EQ(program->GetDrivers().GetInstanceDrivers().size(), own + 2);
  journal.clear();
  R::DrawContext context;
  program->RunInstanceDrivers(context);
  program->RunMaterialDrivers(context);
  EXPECT_EQ(journal, (std::vector<std::string>{"a applied", "c applied", "m applied"}));
  journal.clear();
  delete program;  // instance drivers first, then material drivers
  EXPECT_EQ(journal, (std::vector<std::string>{"a destroyed", "c destroyed", "m destroyed"}));
}

TEST_F(ShaderHandleTest, ParameterRegistersFollowTheBlocksNamesDuplicatesIncluded) {
  RendererData::MaterialFile file;
  for (const char* name : {"tint", "missing", "tint", "glow"}) {
    RendererData::Parameter p;
    p.name = name;
    file.parameters.push_back(p);
  }
  Bytes block = RendererData::BuildParameterBlock(file);
  const R::MaterialParameterBlock parameters(block.data(), static_cast<std::uint32_t>(block.size()));
  // "glow" at register 0, "tint" at register 1.
  const std::vector<std::uint32_t> code = RendererData::AssembleProgram(false, {"glow", "tint"});
  R::PixelShader* program = R::ShaderFactory::Instance().CreatePixelProgram(
      nullptr, reinterpret_cast<const std::uint8_t*>(code.data()),
      static_cast<std::uint32_t>(code.size() * 4), &parameters);
  ASSERT_NE(program, nullptr);
  const auto& table = program->GetParameters();
  ASSERT_EQ(table.size(), 4u);
  const std::int32_t expected[4] = {1, -1, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table[i].registerIndex, expected[i]) << i;
  // FNV-1 from 16777619 over "tint", computed here.
  std::uint32_t h = 16777619u;
  for (const char* c = "tint"; *c != 0; ++c) h = (h * 16777619u) ^ static_cast<std::uint8_t>(*c);
  EXPECT_EQ(table[0].hash, static_cast<std::int32_t>(h));
  EXPECT_EQ(program->FindRegister(static_cast<std::int32_t>(h)), 1);
  EXPECT_EQ(program->FindRegister(R::PixelShader::HashName("glow")), 0);
  EXPECT_EQ(program->FindRegister(R::PixelShader::HashName("missing")), -1);
  delete program;

  R::PixelShader* bare = R::ShaderFactory::Instance().CreatePixelShader(
      reinterpret_cast<const std::uint8_t*>(code.data()), static_cast<std::uint32_t>(code.size() * 4));
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->GetParameters().empty());
  EXPECT_EQ(bare->FindRegister(R::PixelShader::HashName("glow")), -1);
  delete bare;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
