#pragma once

// Writes Direct3D 9 shader byte code: the version token, a comment block
// holding a "CTAB" constant table, optional instruction tokens and the end
// token. The render interface builds its built-in programs with it, the
// shader compiler's stand-in writes its output with it, and tests make
// programs whose constant tables are laid out exactly as the compiler's.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::ShaderCode {

enum class ShaderKind { Vertex, Pixel };

// D3DXREGISTER_SET
enum class RegisterSet : std::uint16_t { Bool = 0, Int4 = 1, Float4 = 2, Sampler = 3 };
// D3DXPARAMETER_CLASS
enum class ParameterClass : std::uint16_t {
  Scalar = 0,
  Vector = 1,
  MatrixRows = 2,
  MatrixColumns = 3,
  Object = 4
};
// D3DXPARAMETER_TYPE (the values used here)
enum class ParameterType : std::uint16_t { Bool = 1, Int = 2, Float = 3, Sampler2D = 12, SamplerCube = 14 };

struct Constant {
  std::string name;
  RegisterSet registerSet = RegisterSet::Float4;
  std::uint16_t registerIndex = 0;
  std::uint16_t registerCount = 1;
  ParameterClass parameterClass = ParameterClass::Vector;
  ParameterType type = ParameterType::Float;
  std::uint16_t rows = 1;
  std::uint16_t columns = 4;
  std::uint16_t elements = 1;
};

struct ShaderDescription {
  ShaderKind kind = ShaderKind::Pixel;
  int major = 3;
  int minor = 0;
  std::string creator = "Corvane ShaderAsm";
  // The table's profile name; empty for the one made from kind and version
  // ("vs_3_0"). Compilers keep the name they were asked for ("ps_2_x").
  std::string profile;
  bool withConstantTable = true;
  std::vector<Constant> constants;
  // Instruction tokens placed after the comment block (none by default).
  std::vector<std::uint32_t> instructions;
};

std::uint32_t VersionToken(ShaderKind kind, int major, int minor);
std::string ProfileName(ShaderKind kind, int major, int minor);

// The constant table as it follows the "CTAB" code: header, constant
// descriptions, type descriptions and strings; offsets count from its start.
std::vector<std::uint8_t> WriteConstantTable(const ShaderDescription& description);

// The whole program as 32-bit tokens.
std::vector<std::uint32_t> WriteShader(const ShaderDescription& description);

// A 4x4 float matrix constant (rows x columns registers) and a float4 array.
Constant MatrixConstant(const std::string& name, std::uint16_t firstRegister, std::uint16_t elements = 1);
Constant Float4Constant(const std::string& name, std::uint16_t firstRegister, std::uint16_t elements = 1);

}  // namespace Platform::ShaderCode
