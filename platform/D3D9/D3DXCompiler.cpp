#include "platform/D3D9/D3DXCompiler.h"

#include <cstring>
#include <mutex>
#include <regex>
#include <sstream>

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

struct Declared {
  std::string name;
  WORD registerSet;  // 0 bool, 1 int4, 2 float4, 3 sampler
  WORD registerIndex;
  WORD registerCount;
  WORD parameterClass;
  WORD type;
  WORD rows, columns, elements;
};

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

// Global declarations at brace depth 0: type name [N] [: register(xN)];
std::vector<Declared> FindConstants(const std::string& text) {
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
    Declared d{m[2], 2, 0, 0, 1, 3, 1, 4, static_cast<WORD>(m[3].matched ? std::stoi(m[3]) : 1)};
    WORD perElement = 1;
    if (type.rfind("sampler", 0) == 0) {
      d.registerSet = 3;
      d.parameterClass = 4;
      d.type = type == "samplerCUBE" ? 14 : 12;
    } else if (type == "bool") {
      d.registerSet = 0;
      d.parameterClass = 0;
      d.type = 1;
      d.columns = 1;
    } else if (type == "int") {
      d.registerSet = 1;
      d.parameterClass = 0;
      d.type = 2;
      d.columns = 1;
    } else if (type.find('x') != std::string::npos) {
      d.parameterClass = 2;
      d.rows = static_cast<WORD>(type[5] - '0');
      d.columns = static_cast<WORD>(type[7] - '0');
      perElement = d.rows;
    } else {
      d.parameterClass = type == "float" ? 0 : 1;
      d.columns = type == "float" ? 1 : static_cast<WORD>(type[5] - '0');
    }
    d.registerCount = static_cast<WORD>(perElement * d.elements);
    WORD& next = d.registerSet == 3   ? nextSampler
                 : d.registerSet == 1 ? nextInt
                 : d.registerSet == 0 ? nextBool
                                      : nextFloat;
    d.registerIndex = m[5].matched ? static_cast<WORD>(std::stoi(m[5])) : next;
    next = static_cast<WORD>(std::max<int>(next, d.registerIndex + d.registerCount));
    found.push_back(d);
  }
  return found;
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, WORD v) {
  std::memcpy(b.data() + at, &v, 2);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, DWORD v) {
  std::memcpy(b.data() + at, &v, 4);
}
DWORD Append(std::vector<std::uint8_t>& b, const std::string& s) {
  const DWORD at = static_cast<DWORD>(b.size());
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return at;
}

std::vector<DWORD> Emit(DWORD version, const std::string& profile, const std::vector<Declared>& constants) {
  const std::size_t n = constants.size();
  std::vector<std::uint8_t> table(28 + n * 36, 0);
  Put32(table, 0, 28);
  Put32(table, 8, version);
  Put32(table, 12, static_cast<DWORD>(n));
  Put32(table, 16, 28);
  for (std::size_t i = 0; i < n; ++i) {
    const Declared& c = constants[i];
    const std::size_t info = 28 + i * 20, type = 28 + n * 20 + i * 16;
    Put32(table, info, Append(table, c.name));
    Put16(table, info + 4, c.registerSet);
    Put16(table, info + 6, c.registerIndex);
    Put16(table, info + 8, c.registerCount);
    Put32(table, info + 12, static_cast<DWORD>(type));
    Put16(table, type, c.parameterClass);
    Put16(table, type + 2, c.type);
    Put16(table, type + 4, c.rows);
    Put16(table, type + 6, c.columns);
    Put16(table, type + 8, c.elements);
  }
  Put32(table, 4, Append(table, "Corvane D3DX stand-in"));
  Put32(table, 24, Append(table, profile));
  while (table.size() % 4) table.push_back(0);
  std::vector<DWORD> code{version, 0x0000FFFEu | (static_cast<DWORD>(1 + table.size() / 4) << 16),
                          kFourCC_CTAB};
  for (std::size_t i = 0; i < table.size(); i += 4) {
    DWORD w;
    std::memcpy(&w, table.data() + i, 4);
    code.push_back(w);
  }
  code.push_back(0x0000FFFFu);
  return code;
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

  const DWORD minor = pm[3] == "x" ? 0 : static_cast<DWORD>(std::stoi(pm[3]));
  const DWORD version =
      (pm[1] == "vs" ? 0xFFFE0000u : 0xFFFF0000u) | (static_cast<DWORD>(std::stoi(pm[2])) << 8) | minor;
  const std::vector<DWORD> code = Emit(version, record.profile, FindConstants(text));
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
