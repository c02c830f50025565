#pragma once

// Building blocks for the post filters' shader model 3 programs: a program
// builder that keeps the constant table and the instruction stream together,
// register helpers and the two vertex programs most filters share. Literal
// constants of pixel programs are defined from register kLiteralBase on, far
// above the named constants.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"

namespace YORB::Ulka::Engine::Dw::Renderer::FilterShader {

using Code = std::vector<std::uint32_t>;
using Platform::ShaderCode::Dst;
using Platform::ShaderCode::Opcode;
using Platform::ShaderCode::ShaderKind;
using Platform::ShaderCode::Src;

inline constexpr std::uint32_t kMaskX = 1, kMaskY = 2, kMaskXY = 3, kMaskZ = 4, kMaskXYZ = 7, kMaskW = 8,
                               kMaskAll = 15;
inline constexpr std::uint32_t kLiteralBase = 200;
// Literal register kOnes holds (0, 1, 0.5, 2) in every program built here.
inline constexpr std::uint32_t kOnes = kLiteralBase;

using Platform::ShaderCode::Registers::C;
using Platform::ShaderCode::Registers::R;
using Platform::ShaderCode::Registers::Rs;
using Platform::ShaderCode::Registers::V;
Dst O(std::uint32_t index, std::uint32_t mask = Platform::ShaderCode::kMaskAll);
Dst Out(std::uint32_t mask = Platform::ShaderCode::kMaskAll);
Src Neg(Src s);
Src Abs(Src s);
// Swizzle shorthands.
std::uint32_t Sw(int x, int y, int z, int w);
std::uint32_t Rep(int c);

class Builder {
 public:
  explicit Builder(ShaderKind kind);

  Builder& Sampler(const char* name, std::uint16_t reg);
  Builder& VolumeSampler(const char* name, std::uint16_t reg);
  Builder& Floats(const char* name, std::uint16_t reg, std::uint16_t count = 1);
  Builder& Matrix(const char* name, std::uint16_t reg);

  void Def(std::uint32_t reg, float x, float y, float z, float w);
  void Op(Opcode op, const Dst& dst, std::initializer_list<Src> sources);
  void Tex(const Dst& dst, const Src& coordinate, std::uint32_t sampler);
  // dst = clamp(src, 0, 1) (through min and max with the kOnes literal).
  void Saturate(const Dst& dst, const Src& src);
  // Declares the pixel program input coordinate n as v<n>.
  void InputCoordinate(std::uint32_t n);

  Platform::ShaderCode::InstructionWriter& Writer() { return writer_; }
  Code Finish() const;

 private:
  Platform::ShaderCode::ShaderDescription description_;
  // Literal definitions go ahead of every declaration and instruction
  // (translators of the byte code refuse a def after an instruction).
  Platform::ShaderCode::InstructionWriter definitions_;
  Platform::ShaderCode::InstructionWriter writer_;
};

// Position (x, y, z, 1) and texture coordinate 0 passed on.
Code PassThroughVertexProgram();
// Position times the 4x4 matrix constant (row-vector convention) in
// registers c0..c3; texture coordinate 0 passed on.
Code TransformVertexProgram(const char* matrixName);

}  // namespace YORB::Ulka::Engine::Dw::Renderer::FilterShader
