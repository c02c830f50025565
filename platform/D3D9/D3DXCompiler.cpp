#include "platform/D3D9/D3DXCompiler.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <regex>
#include <sstream>

#include "platform/ShaderCode/ShaderWriter.h"

namespace Platform::D3D9 {

namespace {

std::mutex& RecordMutex() {
  static std::mutex mutex;
  return mutex;
}

CompileRecord& LastRecord() {
  static CompileRecord record;
  return record;
}

namespace SC = Platform::ShaderCode;
using Declared = SC::Constant;

// Expands #include lines through the handler; false with a message when a
// file cannot be opened.
bool Preprocess(const std::string& text, ID3DXInclude* include, int depth, CompileRecord& record,
                std::string& out, std::string& error) {
  if (depth > 32) {
    error = "error X1000: includes nested too deeply";
    return false;
  }
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, includeLine)) {
      out += line;
      out += '\n';
      continue;
    }
    const std::string name = m[2];
    if (!include) {
      error = "error X1507: failed to open source file: '" + name + "'";
      return false;
    }
    const void* data = nullptr;
    UINT bytes = 0;
    if (FAILED(include->Open(m[1] == "<" ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(), nullptr, &data,
                             &bytes))) {
      error = "error X1507: failed to open source file: '" + name + "'";
      return false;
    }
    record.includes.push_back(name);
    const std::string nested(static_cast<const char*>(data), bytes);
    const bool ok = Preprocess(nested, include, depth + 1, record, out, error);
    include->Close(data);
    if (!ok) return false;
  }
  return true;
}

// A decimal number of the source that must fit a register field (array
// sizes, register numbers); false when it does not.
bool ReadWord(const std::string& digits, WORD* out) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value > 0xFFFF) return false;
  *out = static_cast<WORD>(value);
  return true;
}

// Global declarations at brace depth 0: type name [N] [: register(xN)];
// false with a message when an array size or register is out of range.
bool FindConstants(const std::string& text, std::vector<Declared>* out, std::string* error) {
  std::string top;
  int depth = 0;
  for (char c : text) {
    if (c == '{') ++depth;
    if (depth == 0) top += c;
    if (c == '}' && depth > 0) {
      --depth;
      if (depth == 0) top += ';';
    }
  }
  static const std::regex declaration(
      R"(\s*(?:uniform\s+|static\s+const\s+|const\s+)?(bool|int|float|float2|float3|float4|float3x3|float4x3|float4x4|sampler|sampler2D|samplerCUBE|sampler3D)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*(?::\s*register\s*\(\s*([bcis])(\d+)\s*\))?\s*(?:=[\s\S]*)?)");
  std::vector<Declared> found;
  WORD nextFloat = 0, nextSampler = 0, nextInt = 0, nextBool = 0;
  std::istringstream statements(top);
  std::string statement;
  while (std::getline(statements, statement, ';')) {
    std::smatch m;
    if (!std::regex_match(statement, m, declaration)) continue;
    if (m[0].str().find("static") != std::string::npos) continue;  // not a constant the program reads
    const std::string type = m[1];
    Declared d;
    d.name = m[2];
    d.elements = 1;
    if (m[3].matched && (!ReadWord(m[3], &d.elements) || d.elements == 0)) {
      *error = "error X3059: array dimension of '" + d.name + "' must be between 1 and 65535";
      return false;
    }
    WORD perElement = 1;
    if (type.rfind("sampler", 0) == 0) {
      d.registerSet = SC::RegisterSet::Sampler;
      d.parameterClass = SC::ParameterClass::Object;
      d.type = type == "samplerCUBE" ? SC::ParameterType::SamplerCube : SC::ParameterType::Sampler2D;
      d.columns = 1;
    } else if (type == "bool") {
      d.registerSet = SC::RegisterSet::Bool;
      d.parameterClass = SC::ParameterClass::Scalar;
      d.type = SC::ParameterType::Bool;
      d.columns = 1;
    } else if (type == "int") {
      d.registerSet = SC::RegisterSet::Int4;
      d.parameterClass = SC::ParameterClass::Scalar;
      d.type = SC::ParameterType::Int;
      d.columns = 1;
    } else if (type.find('x') != std::string::npos) {
      d.parameterClass = SC::ParameterClass::MatrixRows;
      d.rows = static_cast<WORD>(type[5] - '0');
      d.columns = static_cast<WORD>(type[7] - '0');
      perElement = d.rows;
    } else {
      d.parameterClass = type == "float" ? SC::ParameterClass::Scalar : SC::ParameterClass::Vector;
      d.columns = type == "float" ? 1 : static_cast<WORD>(type[5] - '0');
    }
    if (std::uint32_t{perElement} * d.elements > 0xFFFF) {
      *error = "error X4500: '" + d.name + "' needs more registers than exist";
      return false;
    }
    d.registerCount = static_cast<WORD>(perElement * d.elements);
    WORD& next = d.registerSet == SC::RegisterSet::Sampler ? nextSampler
                 : d.registerSet == SC::RegisterSet::Int4  ? nextInt
                 : d.registerSet == SC::RegisterSet::Bool  ? nextBool
                                                           : nextFloat;
    d.registerIndex = next;
    if (m[5].matched && !ReadWord(m[5], &d.registerIndex)) {
      *error = "error X4509: register of '" + d.name + "' is out of range";
      return false;
    }
    next = static_cast<WORD>(std::max<int>(next, d.registerIndex + d.registerCount));
    out->push_back(d);
  }
  return true;
}

// The byte code of a compiled program: the constant table only (the stand-in
// compiles no instructions), written by the same writer the render interface
// builds its programs with.
std::vector<DWORD> Emit(bool vertex, int major, int minor, const std::string& profile,
                        std::vector<Declared> constants) {
  SC::ShaderDescription description;
  description.kind = vertex ? SC::ShaderKind::Vertex : SC::ShaderKind::Pixel;
  description.major = major;
  description.minor = minor;
  description.creator = "Corvane D3DX stand-in";
  description.profile = profile;
  description.constants = std::move(constants);
  return SC::WriteShader(description);
}

ID3DXBuffer* TextBuffer(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return new ID3DXBuffer(std::move(bytes));
}

}  // namespace

HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* function, const char* profile, DWORD, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable) {
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  if (constantTable) *constantTable = nullptr;
  if (!source || !function || !profile || !shader) return D3DERR_INVALIDCALL;
  CompileRecord record;
  record.profile = profile;
  record.function = function;
  for (const D3DXMACRO* d = defines; d && d->Name; ++d)
    record.macros.emplace_back(d->Name, d->Definition ? d->Definition : "");

  auto fail = [&](const std::string& message) {
    if (errors) *errors = TextBuffer(message);
    std::lock_guard guard(RecordMutex());
    LastRecord() = record;
    return E_FAIL;
  };

  static const std::regex profileName(R"((vs|ps)_([1-3])_([0-9x]))");
  std::cmatch pm;
  if (!std::regex_match(profile, pm, profileName))
    return fail("error X3501: invalid profile '" + record.profile + "'");
  std::string text;
  std::string error;
  if (!Preprocess(std::string(source, length), include, 0, record, text, error)) return fail(error);
  const std::regex entry("\\b" + record.function + "\\s*\\(");
  if (!std::regex_search(text, entry))
    return fail("error X3501: '" + record.function + "': entrypoint not found");

  std::vector<Declared> constants;
  if (!FindConstants(text, &constants, &error)) return fail(error);
  // The profile pattern allows single digits only.
  const int major = pm[2].str()[0] - '0';
  const int minor = pm[3] == "x" ? 0 : pm[3].str()[0] - '0';
  const std::vector<DWORD> code = Emit(pm[1] == "vs", major, minor, record.profile, std::move(constants));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(code.data());
  *shader = new ID3DXBuffer(std::vector<std::uint8_t>(bytes, bytes + code.size() * sizeof(DWORD)));
  if (constantTable) D3DXGetShaderConstantTable(code.data(), constantTable);
  std::lock_guard guard(RecordMutex());
  LastRecord() = record;
  return S_OK;
}

CompileRecord GetLastCompileRecord() {
  std::lock_guard guard(RecordMutex());
  return LastRecord();
}

}  // namespace Platform::D3D9
