#pragma once

// The material most drawing tests start from: depth tested and written, a
// vertex program that only transforms and an unlit pixel program.

#include "src/Dw/Renderer/Materials/Material.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {

inline RendererData::MaterialFile PlainMaterial() {
  namespace R = YORB::Ulka::Engine::Dw::Renderer;
  RendererData::MaterialFile file;
  file.renderState = R::Material::kDepthMask | R::Material::kDepthTest;
  RendererData::Program vertex;
  vertex.name = "plain.vpo";
  vertex.identity.bytes[0] = 1;
  vertex.byteCode = RendererData::AssembleProgram(true, {"World"});
  vertex.caps = {0, 0, 0, 1};
  RendererData::Program pixel;
  pixel.name = "plain.fpo";
  pixel.identity.bytes[0] = 2;
  pixel.byteCode = RendererData::AssembleProgram(false, {"Unlit"});
  pixel.caps = {0, 0, 0, 1};
  file.programs = {vertex, pixel};
  return file;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
