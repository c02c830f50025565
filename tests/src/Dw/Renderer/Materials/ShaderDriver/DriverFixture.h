#pragma once

// Programs with chosen constant tables, made on the recording device, and a
// draw context: drivers are attached to them and their uploads read back
// from the device (final register values) or its call log (what was sent).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "tests/src/Dw/Renderer/Materials/MaterialTestSupport.h"

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {

class DriverFixture : public MaterialFixture {
 protected:
  void TearDown() override {
    vertex_.clear();
    pixel_.clear();
    MaterialFixture::TearDown();
  }

  Renderer::VertexShader* Vertex(const std::vector<Platform::ShaderCode::Constant>& constants) {
    const std::vector<std::uint32_t> tokens = RendererData::AssembleProgramWith(true, constants);
    vertex_.emplace_back(new (Dw::kCategoryShader) Renderer::VertexShader(
        nullptr, Dw::RenderInterface::VertexShader::Create(tokens.data())));
    return vertex_.back().get();
  }
  // Also the pixel program selected for the draw.
  Renderer::PixelShader* Pixel(const std::vector<Platform::ShaderCode::Constant>& constants) {
    const std::vector<std::uint32_t> tokens = RendererData::AssembleProgramWith(false, constants);
    pixel_.emplace_back(new (Dw::kCategoryShader) Renderer::PixelShader(
        nullptr, Dw::RenderInterface::PixelShader::Create(tokens.data(),
                                                          static_cast<std::uint32_t>(tokens.size() * 4))));
    Renderer::GetCurrentDrawState().currentPixelShader = pixel_.back()->GetShader();
    return pixel_.back().get();
  }

  std::vector<float> VS(int reg) const {
    const Platform::D3D9::DeviceState s = Log()->GetState();
    return std::vector<float>(s.vertexFloat[reg], s.vertexFloat[reg] + 4);
  }
  std::vector<float> PS(int reg) const {
    const Platform::D3D9::DeviceState s = Log()->GetState();
    return std::vector<float>(s.pixelFloat[reg], s.pixelFloat[reg] + 4);
  }
  std::vector<int> VBools(int first, int count) const {
    const Platform::D3D9::DeviceState s = Log()->GetState();
    return std::vector<int>(s.vertexBool + first, s.vertexBool + first + count);
  }
  std::vector<int> PBools(int first, int count) const {
    const Platform::D3D9::DeviceState s = Log()->GetState();
    return std::vector<int>(s.pixelBool + first, s.pixelBool + first + count);
  }
  // Puts a marker value in a register, so a later "no upload" is visible.
  static void MarkVS(int reg) {
    const float mark[4] = {-7, -7, -7, -7};
    Dw::RenderInterface::RenderStateCache::GetInstance()->SetVertexShaderConstantF(reg, mark, 1);
  }
  static void MarkPS(int reg) {
    const float mark[4] = {-7, -7, -7, -7};
    Dw::RenderInterface::RenderStateCache::GetInstance()->SetPixelShaderConstantF(reg, mark, 1);
  }

  static Platform::ShaderCode::Constant F(const char* name, std::uint16_t reg, std::uint16_t elements = 1) {
    return Platform::ShaderCode::Float4Constant(name, reg, elements);
  }

  std::vector<std::unique_ptr<Renderer::VertexShader>> vertex_;
  std::vector<std::unique_ptr<Renderer::PixelShader>> pixel_;
};

using Floats = std::vector<float>;
inline const Floats kMarked = {-7, -7, -7, -7};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
