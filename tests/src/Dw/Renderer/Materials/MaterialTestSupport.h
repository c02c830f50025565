#pragma once

// Materials built from files the tools write, applied against the recording
// device with its call log on: the device's calls are read back as (method,
// first integer argument, floats) so tests compare registers and values.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {

struct LoggedCall {
  Platform::D3D9::DeviceMethod method = Platform::D3D9::DeviceMethod::NoCall;
  long first = 0;             // the first integer argument (register, stage, state)
  std::vector<float> values;  // the register values a constant upload carries
};

inline LoggedCall Parse(const Platform::D3D9::CallRecord& call) {
  LoggedCall out;
  out.method = call.method;
  out.first = static_cast<long>(call.Int(0));
  const Platform::D3D9::CallArgument& data = call.Arg(1);
  out.values = data.Floats();
  if (data.GetKind() == Platform::D3D9::CallArgument::Kind::Ints)
    for (const std::int64_t v : data.Ints()) out.values.push_back(static_cast<float>(v));
  return out;
}

class MaterialFixture : public ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    context_ = std::make_unique<Renderer::DrawContext>();
    Renderer::GetCurrentDrawState() = Renderer::CurrentDrawState{};
    Renderer::Material::ResetCurrentMaterial();
    Log()->EnableCallLog(true);
    Log()->ClearCallLog();
  }
  void TearDown() override {
    Renderer::GetCurrentDrawState() = Renderer::CurrentDrawState{};
    context_.reset();
    ResourceFixture::TearDown();
  }

  Platform::D3D9::RecordingDevice* Log() const { return Platform::D3D9::AsRecording(device_); }

  using Method = Platform::D3D9::DeviceMethod;

  // The calls of the method (all calls for NoCall), in order.
  std::vector<LoggedCall> Calls(Method method = Method::NoCall) const {
    std::vector<LoggedCall> out;
    for (const Platform::D3D9::CallRecord& c : Log()->CallLog()) {
      if (method == Method::NoCall || c.method == method) out.push_back(Parse(c));
    }
    return out;
  }
  void ClearCalls() { Log()->ClearCallLog(); }

  // The last upload that reached each register of the named call.
  std::vector<float> LastAt(Method method, long reg) const {
    std::vector<float> out;
    for (const LoggedCall& c : Calls(method)) {
      if (c.first == reg) out = c.values;
    }
    return out;
  }
  bool Touched(Method method, long reg) const {
    for (const LoggedCall& c : Calls(method)) {
      if (c.first == reg) return true;
    }
    return false;
  }

  std::uint32_t State(Platform::D3D9::D3DRENDERSTATETYPE state) const {
    Platform::D3D9::DWORD value = 0;
    device_->GetRenderState(state, &value);
    return value;
  }

  Dw::SceneGraph::Held<Renderer::MaterialResourceNode> Load(const RendererData::MaterialFile& file,
                                                            const char* name = "mat.shd") {
    return Dw::SceneGraph::Held<Renderer::MaterialResourceNode>(Make<Renderer::MaterialResourceNode>(
        Renderer::kTypeMaterial, name, RendererData::WriteMaterial(file)));
  }

  // Selects the given candidates as the mesh draw tag does for a draw.
  void Select(Renderer::Material& material, std::size_t vertex = 0, std::size_t pixel = 0) {
    Renderer::ShaderProgramList* set = material.GetShaderSet();
    Renderer::CurrentDrawState& state = Renderer::GetCurrentDrawState();
    state.currentVertexProgram = vertex < set->vertex.size() ? set->vertex[vertex].program : nullptr;
    state.currentPixelProgram = pixel < set->pixel.size() ? set->pixel[pixel].program : nullptr;
    state.currentPixelShader =
        state.currentPixelProgram != nullptr ? state.currentPixelProgram->GetShader() : nullptr;
    context_->selectedVertexShader = state.currentVertexProgram;
    context_->selectedPixelShader = state.currentPixelProgram;
  }

 public:
  static RendererData::Program ProgramWith(const std::string& name,
                                           const std::vector<Platform::ShaderCode::Constant>& constants,
                                           std::uint8_t identity = 0) {
    RendererData::Program p;
    p.name = name;
    p.byteCode = RendererData::AssembleProgramWith(name.find(".vpo") != std::string::npos, constants);
    p.identity.bytes[0] = identity;
    return p;
  }

  static RendererData::Parameter Parameter(const std::string& name, std::uint8_t kind, float x, float y = 0,
                                           float z = 0, float w = 0) {
    RendererData::Parameter p;
    p.name = name;
    p.kind = kind;
    p.value[0] = x;
    p.value[1] = y;
    p.value[2] = z;
    p.value[3] = w;
    return p;
  }

 protected:
  std::unique_ptr<Renderer::DrawContext> context_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
