#include "src/UlkaVfx/Draw/DefaultProgramRestore.h"

#include "src/Dw/Display/DefaultShader.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace RI = Dw::RenderInterface;
namespace GRC = RI::GRC;

int DefaultVertexProgramIndex(const RI::DefaultVertexProgramBlock* block) {
  const RI::DefaultShader* set = RI::DefaultShader::GetInstance();
  if (set == nullptr || block == nullptr) return -1;
  for (int i = 0; i < RI::DefaultShader::kProgramCount; ++i) {
    const RI::DefaultShader::VertexProgram* program = set->GetVertexProgram(i);
    if (program != nullptr && &program->GetBlock() == block) return i;
  }
  return -1;
}

int DefaultPixelProgramIndex(const RI::DefaultPixelProgramBlock* block) {
  const RI::DefaultShader* set = RI::DefaultShader::GetInstance();
  if (set == nullptr || block == nullptr) return -1;
  for (int i = 0; i < RI::DefaultShader::kProgramCount; ++i) {
    const RI::DefaultShader::PixelProgram* program = set->GetPixelProgram(i);
    if (program != nullptr && &program->GetBlock() == block) return i;
  }
  return -1;
}

void RestorePrograms(const RI::ShaderBindings& saved) {
  const int vertexIndex = DefaultVertexProgramIndex(saved.defaultVertex);
  if (vertexIndex >= 0)
    GRC::SetDefaultVertexShader(vertexIndex);
  else
    GRC::SetVertexShader(saved.vertexShader);
  const int pixelIndex = DefaultPixelProgramIndex(saved.defaultPixel);
  if (pixelIndex >= 0)
    GRC::SetDefaultPixelShader(pixelIndex);
  else
    GRC::SetPixelShader(saved.pixelShader);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
