#include "src/Dw/Device/HlslCompiler.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/Shaders.h"
#include "tests/src/Dw/DeviceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const Pairs kSystem = {{"ULKA_HLSL", ""}, {"ULKA_WIN32", ""}, {"ULKA_WIN32_D3D9", ""}};

TEST(ShaderOptionsTest, Table) {
  struct Case {
    const char* name;
    std::vector<const char*> options;  // without the terminator
    Pairs userMacros;
    std::vector<std::string> directories;
  };
  const Case cases[] = {
      {"no options", {}, {}, {}},
      {"name and value", {"-DLEVEL=3"}, {{"LEVEL", "3"}}, {}},
      {"split at the last equals sign", {"-DA=B=C"}, {{"A=B", "C"}}, {}},
      {"no equals sign: empty definition", {"-DFLAG"}, {{"FLAG", ""}}, {}},
      {"lower case and dashless options are ignored", {"-dX=1", "DY=2", "-iinc", "-O3"}, {}, {}},
      {"include directories keep their order", {"-Ione", "-DQ", "-I/two"}, {{"Q", ""}}, {"one", "/two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> list = c.options;
    list.push_back(nullptr);
    const ShaderOptions parsed = ParseShaderOptions(list.data());
    Pairs expected = c.userMacros;
    expected.insert(expected.end(), kSystem.begin(), kSystem.end());
    EXPECT_EQ(parsed.macros, expected);
    EXPECT_EQ(parsed.includeDirectories, c.directories);
    ASSERT_EQ(parsed.macroArray.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(parsed.macroArray[i].Name, expected[i].first);
      EXPECT_EQ(parsed.macroArray[i].Definition, expected[i].second);
    }
    EXPECT_EQ(parsed.macroArray.back().Name, nullptr);
    EXPECT_EQ(parsed.macroArray.back().Definition, nullptr);
  }
  EXPECT_EQ(ParseShaderOptions(nullptr).macros, kSystem);
}

class HlslCompilerTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    start_ = std::filesystem::current_path();
    dir_ = std::filesystem::path(::testing::TempDir()) / ("hlsl_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "first");
    std::filesystem::create_directories(dir_ / "second");
  }
  void TearDown() override {
    EXPECT_EQ(std::filesystem::current_path(), start_) << "the current directory is restored";
    std::filesystem::current_path(start_);
    std::filesystem::remove_all(dir_);
    DeviceFixture::TearDown();
  }
  void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

  std::filesystem::path start_, dir_;
};

TEST_F(HlslCompilerTest, ProfilesByCode) {
  EXPECT_STREQ(GetShaderProfile(0), "vs_1_1");
  EXPECT_STREQ(GetShaderProfile(2), "vs_3_0");
  EXPECT_STREQ(GetShaderProfile(3), D3D::D3DXGetVertexShaderProfile(device_));
  EXPECT_STREQ(GetShaderProfile(6), "ps_3_0");
  EXPECT_STREQ(GetShaderProfile(7), D3D::D3DXGetPixelShaderProfile(device_));
  EXPECT_EQ(GetShaderProfile(8), nullptr);
  EXPECT_EQ(GetShaderProfile(-1), nullptr);
}

TEST_F(HlslCompilerTest, CompiledShaderHasTheProgramsConstants) {
  const char* source =
      "float4 g_colour;\nfloat4x4 g_world;\nfloat4 main(float4 p : POSITION) : POSITION { return p; }\n";
  const char* options[] = {"-DQUALITY=2", nullptr};
  std::unique_ptr<VertexShader> shader(VertexShader::CreateFromHlsl(source, "main", options, 2));
  ASSERT_TRUE(shader);
  EXPECT_NE(shader->GetShader(), nullptr);
  EXPECT_NE(shader->GetConstantTable().Find("g_colour"), 0);
  EXPECT_EQ(shader->GetConstantTable().GetRegister(shader->GetConstantTable().Find("g_world")), 1u);
  const D3D::CompileRecord record = D3D::GetLastCompileRecord();
  EXPECT_EQ(record.profile, "vs_3_0");
  EXPECT_EQ(record.function, "main");
  Pairs expected{{"QUALITY", "2"}};
  expected.insert(expected.end(), kSystem.begin(), kSystem.end());
  EXPECT_EQ(record.macros, expected);

  std::unique_ptr<PixelShader> pixel(
      PixelShader::CreateFromHlsl("float4 ps() : COLOR { return 1; }", "ps", nullptr, 6));
  ASSERT_TRUE(pixel);
  EXPECT_NE(pixel->GetShader(), nullptr);
  EXPECT_EQ(D3D::GetLastCompileRecord().profile, "ps_3_0");
}

TEST_F(HlslCompilerTest, NestedIncludeIsLookedForNextToItsParentFirst) {
  Write(dir_ / "second" / "a.h", "float4 fromA;\n#include \"b.h\"\n");
  Write(dir_ / "second" / "b.h", "float4 fromSecondB;\n");
  Write(dir_ / "first" / "b.h", "float4 fromFirstB;\n");
  const std::string first = "-I" + (dir_ / "first").string(), second = "-I" + (dir_ / "second").string();
  const char* options[] = {first.c_str(), second.c_str(), nullptr};
  std::unique_ptr<PixelShader> shader(PixelShader::CreateFromHlsl(
      "#include \"a.h\"\nfloat4 main() : COLOR { return fromA; }\n", "main", options, 6));
  ASSERT_TRUE(shader);
  EXPECT_NE(shader->GetShader(), nullptr);
  const ShaderConstantTable& table = shader->GetConstantTable();
  EXPECT_NE(table.Find("fromA"), 0);
  EXPECT_NE(table.Find("fromSecondB"), 0);
  EXPECT_EQ(table.Find("fromFirstB"), 0);
  EXPECT_EQ(D3D::GetLastCompileRecord().includes, (std::vector<std::string>{"a.h", "b.h"}));
}

TEST_F(HlslCompilerTest, RelativeIncludeDirectoriesCountFromTheCurrentDirectory) {
  Write(dir_ / "second" / "c.h", "float4 fromC;\n");
  std::filesystem::current_path(dir_);
  const char* options[] = {"-Ifirst", "-Isecond", nullptr};
  std::unique_ptr<PixelShader> shader(PixelShader::CreateFromHlsl(
      "#include \"c.h\"\nfloat4 main() : COLOR { return fromC; }\n", "main", options, 6));
  EXPECT_EQ(std::filesystem::current_path(), dir_);
  std::filesystem::current_path(start_);
  ASSERT_TRUE(shader);
  EXPECT_NE(shader->GetConstantTable().Find("fromC"), 0);
}

TEST_F(HlslCompilerTest, FailuresGiveAnObjectWithoutShaderOrConstants) {
  struct Case {
    const char* name;
    const char* source;
    const char* entry;
    int profile;
  };
  const Case cases[] = {
      {"missing include", "#include \"nowhere.h\"\nfloat4 k;\nfloat4 main() : COLOR { return k; }", "main",
       6},
      {"missing entry point", "float4 k;\nfloat4 other() : COLOR { return k; }", "main", 6},
      {"profile code out of range", "float4 k;\nfloat4 main() : COLOR { return k; }", "main", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompileHlsl(c.source, c.entry, nullptr, c.profile), nullptr);
    std::unique_ptr<PixelShader> shader(PixelShader::CreateFromHlsl(c.source, c.entry, nullptr, c.profile));
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetShader(), nullptr);
    EXPECT_EQ(shader->GetConstantTable().GetCount(), 0u);
    EXPECT_EQ(std::filesystem::current_path(), start_);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
