#include "src/Dw/Renderer/Core/ShadowProgramParts.h"

#include <utility>

namespace YORB::Ulka::Engine::Dw::Renderer::ShadowPrograms {

using namespace Platform::ShaderCode;

Code Assemble(ShaderKind kind, std::vector<Constant> constants, const InstructionWriter& body) {
  ShaderDescription d;
  d.kind = kind;
  d.creator = kCreator;
  d.constants = std::move(constants);
  d.instructions = body.Tokens();
  return WriteShader(d);
}

Constant Sampler(const std::string& name, std::uint16_t reg) {
  Constant c;
  c.name = name;
  c.registerSet = RegisterSet::Sampler;
  c.registerIndex = reg;
  c.registerCount = 1;
  c.parameterClass = ParameterClass::Object;
  c.type = ParameterType::Sampler2D;
  c.columns = 1;
  return c;
}

Dst VD(std::uint32_t i) {
  return Dst{RegisterType::Input, i, kMaskAll};
}

Dst OC0() {
  return Dst{RegisterType::ColorOut, 0, kMaskAll};
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::ShadowPrograms
