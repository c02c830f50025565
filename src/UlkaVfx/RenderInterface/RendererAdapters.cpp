#include "src/UlkaVfx/RenderInterface/RendererAdapters.h"

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"

namespace DwR = YORB::Ulka::Engine::Dw::Renderer;

namespace DwRI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer {
namespace {

// The texture a render texture's size and format come from: its first
// colour texture, or its depth texture without one.
const DwRI::BaseTexture* SizeSource(const DwR::RenderTexture* texture) {
  if (texture == nullptr) return nullptr;
  if (const DwRI::BaseTexture* colour = texture->GetColorTexture(0)) return colour;
  return texture->GetDepthTexture();
}

}  // namespace

DwRI::VertexShader* VertexShader::GetShader(const DwR::VertexShader* shader) const {
  return shader != nullptr ? shader->GetShader() : nullptr;
}

DwRI::PixelShader* PixelShader::GetShader(const DwR::PixelShader* shader) const {
  return shader != nullptr ? shader->GetShader() : nullptr;
}
void PixelShader::ApplyDrivers(DwR::PixelShader* shader, DwR::DrawContext& context) const {
  if (shader == nullptr) return;
  shader->RunMaterialDrivers(context);
  shader->RunInstanceDrivers(context);
}

DwR::VertexShader* RenderState::GetVertexShader(const DwR::CurrentDrawState& state) const {
  return state.currentVertexProgram;
}
DwR::PixelShader* RenderState::GetPixelShader(const DwR::CurrentDrawState& state) const {
  return state.currentPixelProgram;
}

std::uint32_t RenderTexture::GetWidth(const DwR::RenderTexture* texture) const {
  const DwRI::BaseTexture* source = SizeSource(texture);
  return source != nullptr ? source->GetWidth() : 0;
}
std::uint32_t RenderTexture::GetHeight(const DwR::RenderTexture* texture) const {
  const DwRI::BaseTexture* source = SizeSource(texture);
  return source != nullptr ? source->GetHeight() : 0;
}
Vfx::RenderInterface::Format RenderTexture::GetFormat(const DwR::RenderTexture* texture) const {
  const DwRI::BaseTexture* source = SizeSource(texture);
  return {source != nullptr ? source->GetFormat() : 0};
}
DwRI::BaseTexture* RenderTexture::GetColorTexture(const DwR::RenderTexture* texture,
                                                  std::int32_t index) const {
  return texture != nullptr ? texture->GetColorTexture(index) : nullptr;
}
DwRI::BaseTexture* RenderTexture::GetDepthTexture(const DwR::RenderTexture* texture) const {
  return texture != nullptr ? texture->GetDepthTexture() : nullptr;
}
std::int32_t RenderTexture::GetColorCount(const DwR::RenderTexture* texture) const {
  return texture != nullptr ? texture->GetColorCount() : 0;
}
void RenderTexture::Bind(DwR::RenderTexture* texture) const {
  if (texture != nullptr) texture->Bind();
}

bool ShaderPatch::ApplyCurrentPatch() {
  // Binds the patch (or no program) and marks the built-in pixel program
  // unbound.
  DwRI::GRC::SetPixelShader(current_);
  return true;
}
bool ShaderPatch::SetPatchConstant(Vfx::RenderInterface::ConstantHandle handle, const float* data) {
  if (handle.IsNull() || current_ == nullptr || data == nullptr) return true;
  const DwRI::ShaderConstantTable& table = current_->GetConstantTable();
  if (handle.value > table.GetCount()) return true;
  if (DwRI::RenderStateCache* cache = DwRI::RenderStateCache::GetInstance())
    cache->SetPixelShaderConstantF(table.GetRegister(static_cast<int>(handle.value)), data, 1);
  return true;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer
