#pragma once

// Replays the recording device's call records and keeps, for every draw, the
// render target, the pixel shader, the bound textures and the vertex and
// pixel constants in effect, so that tests can check each pass of a filter.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingResources.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"

namespace YORB::Ulka::Engine::Dw::Renderer::FilterTest {

struct DrawSnapshot {
  std::string target;        // "#index" of colour target 0
  std::string pixelShader;   // "#index"
  std::string vertexShader;  // "#index"
  std::map<int, std::string> textures;
  std::map<int, std::array<float, 4>> pixel;
  std::map<int, std::array<float, 4>> vertex;
  std::string vertexData;  // the vertices as hex bytes
  bool blending = false;

  // Registers never written hold zero (the state cache drops writes of the
  // values it already holds).
  std::array<float, 4> Pixel(int reg) const {
    auto it = pixel.find(reg);
    return it == pixel.end() ? std::array<float, 4>{} : it->second;
  }
  std::array<float, 4> Vertex(int reg) const {
    auto it = vertex.find(reg);
    return it == vertex.end() ? std::array<float, 4>{} : it->second;
  }
};

struct Replay {
  std::vector<DrawSnapshot> draws;
  std::vector<Platform::D3D9::CallRecord> copies;  // the StretchRect calls
  int clears = 0;
};

inline void ReadConstants(const Platform::D3D9::CallRecord& call, std::map<int, std::array<float, 4>>& into) {
  const int start = static_cast<int>(call.Int(0));
  const std::vector<float>& values = call.Arg(1).Floats();  // empty when refused
  for (std::size_t i = 0; i < values.size(); ++i) into[start + static_cast<int>(i / 4)][i % 4] = values[i];
}

inline Replay ReplayCalls(const Platform::D3D9::CallRecords& calls) {
  using Platform::D3D9::DeviceMethod;
  using Platform::D3D9::ToString;
  Replay r;
  DrawSnapshot state;
  for (const Platform::D3D9::CallRecord& call : calls) {
    switch (call.method) {
      case DeviceMethod::SetRenderTarget:
        if (call.Int(0) == 0) state.target = ToString(call.Arg(1));
        break;
      case DeviceMethod::SetPixelShader:
        state.pixelShader = ToString(call.Arg(0));
        break;
      case DeviceMethod::SetVertexShader:
        state.vertexShader = ToString(call.Arg(0));
        break;
      case DeviceMethod::SetTexture:
        state.textures[static_cast<int>(call.Int(0))] = ToString(call.Arg(1));
        break;
      case DeviceMethod::SetPixelShaderConstantF:
        ReadConstants(call, state.pixel);
        break;
      case DeviceMethod::SetVertexShaderConstantF:
        ReadConstants(call, state.vertex);
        break;
      case DeviceMethod::SetRenderState:
        if (call.Int(0) == Platform::D3D9::D3DRS_ALPHABLENDENABLE) state.blending = call.Int(1) != 0;
        break;
      case DeviceMethod::DrawPrimitiveUP: {
        DrawSnapshot d = state;
        d.vertexData = ToString(call.Arg(2));
        r.draws.push_back(d);
        break;
      }
      case DeviceMethod::StretchRect:
        r.copies.push_back(call);
        break;
      case DeviceMethod::Clear:
        ++r.clears;
        break;
      default:
        break;
    }
  }
  return r;
}

inline std::string Name(const Platform::D3D9::IDirect3DResource9* object) {
  const Platform::D3D9::RecordingResource* recorded = Platform::D3D9::AsRecording(object);
  return recorded ? "#" + std::to_string(recorded->CreationIndex()) : std::string("null");
}

// The "#index" of a render texture's first colour surface and of its texture.
inline std::string SurfaceName(const RenderTexture* target) {
  return Name(target->GetColorTexture(0)->GetLevel0Surface()->GetDeviceSurface());
}
inline std::string TextureName(const RenderTexture* target) {
  return Name(target->GetColorTexture(0)->GetBaseTexture());
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::FilterTest
