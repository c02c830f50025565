#include "platform/D3D9/D3DXCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace Platform::D3D9 {
namespace {

class MapInclude : public ID3DXInclude {
 public:
  std::map<std::string, std::string> files;
  int open = 0;
  HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override {
    auto it = files.find(name);
    if (it == files.end()) return E_FAIL;
    ++open;
    *data = it->second.data();
    *bytes = static_cast<UINT>(it->second.size());
    return S_OK;
  }
  HRESULT Close(const void*) override {
    --open;
    return S_OK;
  }
};

TEST(D3DXCompilerTest, ResolvesIncludesAndListsGlobalConstants) {
  MapInclude include;
  include.files["common.h"] = "#include \"inner.h\"\nfloat4x4 g_worldMatrix;\n";
  include.files["inner.h"] = "float4 g_color : register(c12);\nsampler2D g_sampler;\n";
  const char* source =
      "#include \"common.h\"\n"
      "float4 blend[3];\n"
      "float4 main(float4 p : POSITION) : COLOR { float4 local = p; return local * g_color; }\n";
  const D3DXMACRO macros[] = {{"ULKA_HLSL", ""}, {"X", "1"}, {nullptr, nullptr}};
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXCompileShader(source, static_cast<UINT>(std::strlen(source)), macros, &include, "main",
                              "ps_3_0", 0, &code, &errors, &table),
            S_OK);
  EXPECT_EQ(include.open, 0);
  const CompileRecord record = GetLastCompileRecord();
  EXPECT_EQ(record.includes, (std::vector<std::string>{"common.h", "inner.h"}));
  ASSERT_EQ(record.macros.size(), 2u);
  EXPECT_EQ(record.macros[1].second, "1");
  const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
  EXPECT_EQ(tokens[0], 0xFFFF0300u);
  ASSERT_NE(table, nullptr);
  const auto* t = static_cast<const std::uint8_t*>(table->GetBufferPointer());
  DWORD count;
  std::memcpy(&count, t + 12, 4);
  EXPECT_EQ(count, 4u);  // g_color, g_sampler, g_worldMatrix, blend
  code->Release();
  table->Release();
  EXPECT_EQ(errors, nullptr);
}

TEST(D3DXCompilerTest, FailuresComeWithMessages) {
  MapInclude include;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const char* missing = "#include \"nowhere.h\"\nfloat4 main() : COLOR { return 0; }\n";
  EXPECT_EQ(D3DXCompileShader(missing, static_cast<UINT>(std::strlen(missing)), nullptr, &include, "main",
                              "ps_2_0", 0, &code, &errors, nullptr),
            E_FAIL);
  EXPECT_EQ(code, nullptr);
  ASSERT_NE(errors, nullptr);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("nowhere.h"),
            std::string::npos);
  errors->Release();
  const char* noEntry = "float4 other() : COLOR { return 0; }\n";
  EXPECT_EQ(D3DXCompileShader(noEntry, static_cast<UINT>(std::strlen(noEntry)), nullptr, nullptr, "main",
                              "vs_3_0", 0, &code, nullptr, nullptr),
            E_FAIL);
  EXPECT_EQ(D3DXCompileShader(noEntry, static_cast<UINT>(std::strlen(noEntry)), nullptr, nullptr, "other",
                              "xx_9", 0, &code, nullptr, nullptr),
            E_FAIL);
}

TEST(D3DXCompilerTest, TableKeepsTheAskedProfileNameAndTheCompilersCreator) {
  const char* source = "float4 g_tint;\nfloat4 main() : COLOR { return g_tint; }\n";
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXCompileShader(source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr, "main",
                              "ps_2_x", 0, &code, nullptr, &table),
            S_OK);
  const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
  EXPECT_EQ(tokens[0], 0xFFFF0200u);  // "x" compiles as minor version 0
  ASSERT_NE(table, nullptr);
  const auto* t = static_cast<const char*>(table->GetBufferPointer());
  const DWORD size = table->GetBufferSize();
  DWORD creator = 0, profile = 0;
  std::memcpy(&creator, t + 4, 4);
  std::memcpy(&profile, t + 24, 4);
  ASSERT_LT(creator, size);
  ASSERT_LT(profile, size);
  EXPECT_STREQ(t + profile, "ps_2_x");
  EXPECT_STREQ(t + creator, "Corvane D3DX stand-in");
  code->Release();
  table->Release();
}

}  // namespace
// Numbers in declarations that do not fit a register field fail the compile
// with a message instead of throwing out of the compiler.
TEST(D3DXCompilerTest, OutOfRangeArraySizesAndRegistersFailWithAMessage) {
  struct Case {
    const char* name;
    const char* declaration;
    bool compiles;
  };
  const Case cases[] = {
      {"plain array", "float4 a[4];", true},
      {"largest register", "float4 a : register(c65535);", true},
      {"array size past int", "float4 a[99999999999999999999];", false},
      {"array size past a word", "float4 a[65536];", false},
      {"array of zero", "float4 a[0];", false},
      {"matrix array past the registers", "float4x4 m[20000];", false},
      {"register past int", "float4 a : register(c99999999999999999999);", false},
      {"register past a word", "float4 a : register(c70000);", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = std::string(c.declaration) + "\nfloat4 main() : COLOR { return 0; }\n";
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCompileShader(source.c_str(), static_cast<UINT>(source.size()), nullptr, nullptr,
                                         "main", "ps_3_0", 0, &code, &errors, nullptr);
    EXPECT_EQ(SUCCEEDED(hr), c.compiles);
    EXPECT_EQ(code != nullptr, c.compiles);
    EXPECT_EQ(errors != nullptr, !c.compiles);
    if (code) code->Release();
    if (errors) errors->Release();
  }
}

}  // namespace Platform::D3D9
