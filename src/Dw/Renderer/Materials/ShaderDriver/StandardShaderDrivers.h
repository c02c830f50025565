#pragma once

// The drivers every new renderer program gets, in attach order:
//   vertex: wave animation (instance), vertex lights (material), PRT (instance);
//   pixel: pixel lights, shadow map, distortion, texture projection, alpha offset, cube blend,
//          sky colour (material), pixel clipping, cell shade (instance).
// InstallShaderDrivers hands these to the shader factory at renderer
// start-up; programs the factory makes afterwards carry them.

namespace YORB::Ulka::Engine::Dw::Renderer {
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

void AttachVertexDrivers(VertexShader& program);
void AttachPixelDrivers(PixelShader& program);
void InstallShaderDrivers();
void UninstallShaderDrivers();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
