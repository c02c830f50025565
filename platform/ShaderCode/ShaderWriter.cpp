#include "platform/ShaderCode/ShaderWriter.h"

#include <cstring>
#include <stdexcept>

namespace Platform::ShaderCode {

namespace {

constexpr std::uint32_t kEndToken = 0x0000FFFFu;
constexpr std::uint32_t kCommentToken = 0x0000FFFEu;
constexpr std::uint32_t kCtab = 0x42415443u;  // "CTAB"
constexpr std::size_t kHeaderBytes = 28;      // D3DXSHADER_CONSTANTTABLE
constexpr std::size_t kInfoBytes = 20;        // D3DXSHADER_CONSTANTINFO
constexpr std::size_t kTypeBytes = 16;        // D3DXSHADER_TYPEINFO

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  std::memcpy(out.data() + at, &v, 2);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  std::memcpy(out.data() + at, &v, 4);
}

std::uint32_t AppendString(std::vector<std::uint8_t>& out, const std::string& text) {
  const std::size_t at = out.size();
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  return static_cast<std::uint32_t>(at);
}

}  // namespace

std::uint32_t VersionToken(ShaderKind kind, int major, int minor) {
  return (kind == ShaderKind::Vertex ? 0xFFFE0000u : 0xFFFF0000u) | (static_cast<std::uint32_t>(major) << 8) |
         static_cast<std::uint32_t>(minor);
}

std::string ProfileName(ShaderKind kind, int major, int minor) {
  return std::string(kind == ShaderKind::Vertex ? "vs_" : "ps_") + std::to_string(major) + "_" +
         std::to_string(minor);
}

std::vector<std::uint8_t> WriteConstantTable(const ShaderDescription& d) {
  const std::size_t n = d.constants.size();
  const std::size_t infoAt = kHeaderBytes;
  const std::size_t typeAt = infoAt + n * kInfoBytes;
  std::vector<std::uint8_t> out(typeAt + n * kTypeBytes, 0);
  Put32(out, 0, static_cast<std::uint32_t>(kHeaderBytes));
  Put32(out, 8, VersionToken(d.kind, d.major, d.minor));
  Put32(out, 12, static_cast<std::uint32_t>(n));
  Put32(out, 16, static_cast<std::uint32_t>(infoAt));
  Put32(out, 20, 0);  // flags
  for (std::size_t i = 0; i < n; ++i) {
    const Constant& c = d.constants[i];
    const std::size_t info = infoAt + i * kInfoBytes;
    const std::size_t type = typeAt + i * kTypeBytes;
    Put32(out, info + 0, AppendString(out, c.name));
    Put16(out, info + 4, static_cast<std::uint16_t>(c.registerSet));
    Put16(out, info + 6, c.registerIndex);
    Put16(out, info + 8, c.registerCount);
    Put32(out, info + 12, static_cast<std::uint32_t>(type));
    Put32(out, info + 16, 0);  // no default value
    Put16(out, type + 0, static_cast<std::uint16_t>(c.parameterClass));
    Put16(out, type + 2, static_cast<std::uint16_t>(c.type));
    Put16(out, type + 4, c.rows);
    Put16(out, type + 6, c.columns);
    Put16(out, type + 8, c.elements);
  }
  Put32(out, 4, AppendString(out, d.creator));
  Put32(out, 24, AppendString(out, d.profile.empty() ? ProfileName(d.kind, d.major, d.minor) : d.profile));
  while (out.size() % 4) out.push_back(0);
  return out;
}

std::vector<std::uint32_t> WriteShader(const ShaderDescription& d) {
  std::vector<std::uint32_t> tokens{VersionToken(d.kind, d.major, d.minor)};
  if (d.withConstantTable) {
    const std::vector<std::uint8_t> table = WriteConstantTable(d);
    const std::size_t words = 1 + table.size() / 4;
    if (words > 0x7FFF) throw std::length_error("constant table too large for one comment");
    tokens.push_back(kCommentToken | (static_cast<std::uint32_t>(words) << 16));
    tokens.push_back(kCtab);
    for (std::size_t i = 0; i < table.size(); i += 4) {
      std::uint32_t w;
      std::memcpy(&w, table.data() + i, 4);
      tokens.push_back(w);
    }
  }
  tokens.insert(tokens.end(), d.instructions.begin(), d.instructions.end());
  tokens.push_back(kEndToken);
  return tokens;
}

Constant MatrixConstant(const std::string& name, std::uint16_t firstRegister, std::uint16_t elements) {
  Constant c;
  c.name = name;
  c.registerIndex = firstRegister;
  c.registerCount = static_cast<std::uint16_t>(4 * elements);
  c.parameterClass = ParameterClass::MatrixRows;
  c.rows = 4;
  c.columns = 4;
  c.elements = elements;
  return c;
}

Constant Float4Constant(const std::string& name, std::uint16_t firstRegister, std::uint16_t elements) {
  Constant c;
  c.name = name;
  c.registerIndex = firstRegister;
  c.registerCount = elements;
  c.elements = elements;
  return c;
}

}  // namespace Platform::ShaderCode
