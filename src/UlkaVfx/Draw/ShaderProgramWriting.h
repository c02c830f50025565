#pragma once

// The effect drawing's own programs are shader model 3.0 programs written
// with the project's shader writer: one call from constants and body.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderWriter.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

inline std::vector<std::uint32_t> WriteModel3Program(Platform::ShaderCode::ShaderKind kind,
                                                     std::vector<Platform::ShaderCode::Constant> constants,
                                                     const Platform::ShaderCode::InstructionWriter& body) {
  Platform::ShaderCode::ShaderDescription d;
  d.kind = kind;
  d.major = 3;
  d.minor = 0;
  d.constants = std::move(constants);
  d.instructions = body.Tokens();
  return Platform::ShaderCode::WriteShader(d);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
