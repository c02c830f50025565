#include "src/Dw/Renderer/Materials/ShaderDriver/StandardShaderDrivers.h"

#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/LightShaderDrivers.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/PRTShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/PixelEffectShaderDrivers.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/ShadowMapShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/SkyColorShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/TextureProjectionShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/WaveAnimShaderDriver.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

void AttachVertexDrivers(VertexShader& program) {
  program.AddInstanceDriver(new (kCategoryShader) WaveAnimShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) VertexLightShaderDriver);
  program.AddInstanceDriver(new (kCategoryShader) PRTShaderDriver);
}

void AttachPixelDrivers(PixelShader& program) {
  program.AddMaterialDriver(new (kCategoryShader) PixelLightShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) ShadowMapShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) DistortionShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) TextureProjectionShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) AlphaOffsetShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) DrawEnvCubeBlendShaderDriver);
  program.AddMaterialDriver(new (kCategoryShader) SkyColorShaderDriver);
  program.AddInstanceDriver(new (kCategoryShader) ZPixelClipShaderDriver);
  program.AddInstanceDriver(new (kCategoryShader) CellShaderDriver);
}

void InstallShaderDrivers() {
  ShaderFactory::Instance().SetDriverAttachers(&AttachVertexDrivers, &AttachPixelDrivers);
}

void UninstallShaderDrivers() {
  ShaderFactory::Instance().SetDriverAttachers(nullptr, nullptr);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
