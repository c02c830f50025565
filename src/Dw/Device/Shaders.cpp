#include "src/Dw/Device/Shaders.h"

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

VertexShader* VertexShader::Create(const DWORD* byteCode) {
  auto* object = new (kCategoryShader) VertexShader;
  object->constants_.Build(byteCode);
  if (IDirect3DDevice9* device = GRC::GetDevice(); device && byteCode)
    device->CreateVertexShader(byteCode, &object->shader_);
  return object;
}

VertexShader::~VertexShader() {
  if (shader_) DeviceObjectReleaser::Get().ReleaseVertexShader(shader_);
  constants_.Clear();
}

PixelShader* PixelShader::Create(const DWORD* byteCode, std::uint32_t) {
  auto* object = new (kCategoryShader) PixelShader;
  object->constants_.Build(byteCode);
  if (IDirect3DDevice9* device = GRC::GetDevice(); device && byteCode)
    device->CreatePixelShader(byteCode, &object->shader_);
  return object;
}

PixelShader::~PixelShader() {
  if (shader_) DeviceObjectReleaser::Get().ReleasePixelShader(shader_);
  constants_.Clear();
}

void PixelShader::SetConstant(int handle, const float* value) const {
  if (handle == 0) return;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetPixelShaderConstantF(constants_.GetRegister(handle), value, 1);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
