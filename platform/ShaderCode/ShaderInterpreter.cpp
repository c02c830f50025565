#include "platform/ShaderCode/ShaderInterpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ShaderCode/ShaderInstructions.h"

namespace Platform::ShaderCode {

namespace {

struct Machine {
  explicit Machine(ShaderRegisters& r) : regs(r) {}

  ShaderRegisters& regs;
  Float4 temps[32] = {};
  std::string failure;

  Float4* Register(std::uint32_t token) {
    const std::uint32_t type = ((token >> 28) & 7u) | ((token >> 8) & 0x18u);
    const std::uint32_t index = token & 0x7FF;
    switch (static_cast<RegisterType>(type)) {
      case RegisterType::Temp:
        return index < 32 ? &temps[index] : nullptr;
      case RegisterType::Input:
        return index < 16 ? &regs.input[index] : nullptr;
      case RegisterType::Const:
        return index < 256 ? &regs.constants[index] : nullptr;
      case RegisterType::Output:
        return index < 12 ? &regs.output[index] : nullptr;
      case RegisterType::ColorOut:
        return index < 4 ? &regs.colorOut[index] : nullptr;
      case RegisterType::MiscType:
        return &regs.position;
      case RegisterType::DepthOut:
        return index == 0 ? &regs.depth : nullptr;
      default:
        return nullptr;
    }
  }

  bool Read(std::uint32_t token, Float4* out) {
    const Float4* r = Register(token);
    if (!r) return Fail("unknown source register");
    const std::uint32_t swizzle = (token >> 16) & 0xFF;
    const std::uint32_t modifier = (token >> 24) & 0xF;
    for (int i = 0; i < 4; ++i) {
      float v = (*r)[(swizzle >> (2 * i)) & 3];
      if (modifier == 11 || modifier == 12) v = std::fabs(v);
      if (modifier == 1 || modifier == 12) v = -v;
      (*out)[i] = v;
    }
    return true;
  }

  bool Write(std::uint32_t token, const Float4& value) {
    Float4* r = Register(token);
    if (!r) return Fail("unknown destination register");
    const std::uint32_t mask = (token >> 16) & 0xF;
    for (int i = 0; i < 4; ++i)
      if (mask & (1u << i)) (*r)[i] = value[i];
    return true;
  }

  bool Fail(const char* reason) {
    failure = reason;
    return false;
  }
};

Float4 Splat(float v) {
  return {v, v, v, v};
}

}  // namespace

bool RunShader(const std::vector<std::uint32_t>& code, ShaderRegisters& registers,
               const SampleFunction& sample, std::string* error) {
  Machine m(registers);
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  if (code.empty()) return fail("no code");
  std::size_t pc = 1;  // after the version token
  while (pc < code.size()) {
    const std::uint32_t token = code[pc];
    const std::uint32_t op = token & 0xFFFF;
    if (op == 0xFFFF) return true;
    if (op == 0xFFFE) {
      pc += 1 + ((token >> 16) & 0x7FFF);
      continue;
    }
    const std::uint32_t length = (token >> 24) & 0xF;
    if (pc + length >= code.size()) return fail("instruction runs past the end");
    const std::uint32_t* args = &code[pc + 1];
    pc += 1 + length;
    const auto opcode = static_cast<Opcode>(op);
    if (opcode == Opcode::Dcl) continue;
    if (opcode == Opcode::Def) {
      Float4 v;
      std::memcpy(v.data(), args + 1, sizeof v);
      if (!m.Write(args[0], v)) return fail(m.failure);
      continue;
    }
    if (opcode == Opcode::Texkill) {
      // One operand in destination form: its write mask names the components tested.
      const Float4* value = m.Register(args[0]);
      if (!value) return fail("unknown texkill register");
      const std::uint32_t mask = (args[0] >> 16) & 0xF;
      for (int i = 0; i < 4; ++i)
        if ((mask & (1u << i)) != 0 && (*value)[i] < 0.0f) registers.discarded = true;
      continue;
    }
    Float4 s[3] = {};
    const std::uint32_t sources = length - 1;
    for (std::uint32_t i = 0; i < sources && i < 3; ++i) {
      if (opcode == Opcode::Texld || opcode == Opcode::Texldl) {
        if (i == 1) break;  // the sampler operand is read by index below
      }
      if (!m.Read(args[1 + i], &s[i])) return fail(m.failure);
    }
    Float4 r{};
    switch (opcode) {
      case Opcode::Mov:
        r = s[0];
        break;
      case Opcode::Add:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] + s[1][i];
        break;
      case Opcode::Sub:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] - s[1][i];
        break;
      case Opcode::Mul:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] * s[1][i];
        break;
      case Opcode::Mad:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] * s[1][i] + s[2][i];
        break;
      case Opcode::Min:
        for (int i = 0; i < 4; ++i) r[i] = std::min(s[0][i], s[1][i]);
        break;
      case Opcode::Max:
        for (int i = 0; i < 4; ++i) r[i] = std::max(s[0][i], s[1][i]);
        break;
      case Opcode::Slt:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] < s[1][i] ? 1.0f : 0.0f;
        break;
      case Opcode::Sge:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] >= s[1][i] ? 1.0f : 0.0f;
        break;
      case Opcode::Cmp:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] >= 0.0f ? s[1][i] : s[2][i];
        break;
      case Opcode::Frc:
        for (int i = 0; i < 4; ++i) r[i] = s[0][i] - std::floor(s[0][i]);
        break;
      case Opcode::Abs:
        for (int i = 0; i < 4; ++i) r[i] = std::fabs(s[0][i]);
        break;
      case Opcode::Rcp:
        r = Splat(1.0f / s[0][0]);
        break;
      case Opcode::Rsq:
        r = Splat(1.0f / std::sqrt(std::fabs(s[0][0])));
        break;
      case Opcode::Exp:
        r = Splat(std::exp2(s[0][0]));
        break;
      case Opcode::Log:
        r = Splat(std::log2(std::fabs(s[0][0])));
        break;
      case Opcode::Dp3:
        r = Splat(s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2]);
        break;
      case Opcode::Dp4:
        r = Splat(s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2] + s[0][3] * s[1][3]);
        break;
      case Opcode::Crs:
        r = {s[0][1] * s[1][2] - s[0][2] * s[1][1], s[0][2] * s[1][0] - s[0][0] * s[1][2],
             s[0][0] * s[1][1] - s[0][1] * s[1][0], 0.0f};
        break;
      case Opcode::Nrm: {
        const float len = std::sqrt(s[0][0] * s[0][0] + s[0][1] * s[0][1] + s[0][2] * s[0][2]);
        const float k = len > 0.0f ? 1.0f / len : 0.0f;
        r = {s[0][0] * k, s[0][1] * k, s[0][2] * k, s[0][3] * k};
        break;
      }
      case Opcode::Dsx:
      case Opcode::Dsy:
        r = Splat(0.0f);
        break;
      case Opcode::Texld:
      case Opcode::Texldl:
        if (!sample) return fail("no sampler");
        r = sample(args[2] & 0x7FF, s[0], opcode == Opcode::Texldl);
        break;
      default:
        return fail("unknown instruction " + std::to_string(op));
    }
    if (!m.Write(args[0], r)) return fail(m.failure);
  }
  return fail("no end token");
}

}  // namespace Platform::ShaderCode
