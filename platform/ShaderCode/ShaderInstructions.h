#pragma once

// Writes Direct3D 9 shader instruction tokens (shader model 2 and 3 layout:
// the instruction length in bits 24-27 of the opcode token). The tokens go
// into ShaderDescription::instructions, between the constant table and the
// end token.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Platform::ShaderCode {

// D3DSHADER_PARAM_REGISTER_TYPE
enum class RegisterType : std::uint32_t {
  Temp = 0,
  Input = 1,
  Const = 2,
  Texture = 3,
  RastOut = 4,
  AttrOut = 5,
  Output = 6,
  ConstInt = 7,
  ColorOut = 8,
  DepthOut = 9,
  Sampler = 10,
  ConstBool = 14,
  MiscType = 17,
};

// D3DSHADER_INSTRUCTION_OPCODE_TYPE (the ones the engine's programs use)
enum class Opcode : std::uint32_t {
  Mov = 1,
  Add = 2,
  Sub = 3,
  Mad = 4,
  Mul = 5,
  Rcp = 6,
  Rsq = 7,
  Dp3 = 8,
  Dp4 = 9,
  Min = 10,
  Max = 11,
  Slt = 12,
  Sge = 13,
  Exp = 14,
  Log = 15,
  Frc = 19,
  Dcl = 31,
  Crs = 33,
  Abs = 35,
  Nrm = 36,
  Texkill = 65,
  Texld = 66,
  Def = 81,
  Cmp = 88,
  Dsx = 91,
  Dsy = 92,
  Texldl = 95,
};

// D3DDECLUSAGE
enum class Usage : std::uint32_t {
  Position = 0,
  BlendWeight = 1,
  Normal = 3,
  PointSize = 4,
  TexCoord = 5,
  Color = 10
};

// D3DSAMPLER_TEXTURE_TYPE (bits 27-30 of a sampler declaration)
enum class SamplerType : std::uint32_t { Texture2D = 2, Cube = 3, Volume = 4 };

// Swizzle of a source: component indices 0..3 for x, y, z, w.
constexpr std::uint32_t Swizzle(int x, int y, int z, int w) {
  return static_cast<std::uint32_t>(x | (y << 2) | (z << 4) | (w << 6));
}
inline constexpr std::uint32_t kNoSwizzle = Swizzle(0, 1, 2, 3);
constexpr std::uint32_t Replicate(int c) {
  return Swizzle(c, c, c, c);
}

// Write masks.
inline constexpr std::uint32_t kMaskX = 1, kMaskY = 2, kMaskZ = 4, kMaskW = 8, kMaskXYZ = 7, kMaskAll = 15;

struct Dst {
  RegisterType type;
  std::uint32_t index;
  std::uint32_t mask = kMaskAll;
};

struct Src {
  RegisterType type;
  std::uint32_t index;
  std::uint32_t swizzle = kNoSwizzle;
  bool negate = false;
  bool absolute = false;  // shader model 3 source modifier
};

// Register helpers: r(n), c(n), v(n), o(n), s(n), oC(n).
inline Dst DstReg(RegisterType type, std::uint32_t index, std::uint32_t mask = kMaskAll) {
  return Dst{type, index, mask};
}
inline Src SrcReg(RegisterType type, std::uint32_t index, std::uint32_t swizzle = kNoSwizzle) {
  return Src{type, index, swizzle};
}
inline Src Negate(Src src) {
  src.negate = !src.negate;
  return src;
}

std::uint32_t EncodeDst(const Dst& dst);
std::uint32_t EncodeSrc(const Src& src);

class InstructionWriter {
 public:
  // dcl_<usage><index> of an input or (vertex shader 3) output register.
  void Declare(Usage usage, std::uint32_t usageIndex, const Dst& dst);
  // dcl of a pixel shader 2 input without a usage (t# and v#).
  void DeclarePlain(const Dst& dst);
  void DeclareSampler(SamplerType type, std::uint32_t index);
  void DefineConstant(std::uint32_t index, float x, float y, float z, float w);
  void Emit(Opcode op, const Dst& dst, std::initializer_list<Src> sources);
  // out = p . M, with M in four consecutive constant registers from firstRow
  // (one row each); with pointW the fourth component of p is taken as 1.
  void EmitTransformRow(const Dst& out, const Src& p, std::uint32_t firstRow, bool pointW);

  const std::vector<std::uint32_t>& Tokens() const { return tokens_; }

 private:
  std::vector<std::uint32_t> tokens_;
};

}  // namespace Platform::ShaderCode
