#pragma once

// What the shadow path's programs and the Gaussian blur programs share: the
// blur programs were written with the shadow programs and keep their creator
// string, so the byte code of both is as it was when they lived together.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"

namespace YORB::Ulka::Engine::Dw::Renderer::ShadowPrograms {

using Code = std::vector<std::uint32_t>;

inline constexpr const char* kCreator = "Ulka renderer shadows";

// The program of the body with the constant table, under kCreator.
Code Assemble(Platform::ShaderCode::ShaderKind kind, std::vector<Platform::ShaderCode::Constant> constants,
              const Platform::ShaderCode::InstructionWriter& body);
// A 2D sampler constant in register reg.
Platform::ShaderCode::Constant Sampler(const std::string& name, std::uint16_t reg);
// Input register v<i> and colour output oC0 as destinations.
Platform::ShaderCode::Dst VD(std::uint32_t i);
Platform::ShaderCode::Dst OC0();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::ShadowPrograms
