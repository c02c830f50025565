#pragma once

// Replays the recording device's call log and keeps, for every draw, the
// render target, the pixel shader, the bound textures and the vertex and
// pixel constants in effect, so that tests can check each pass of a filter.

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingResources.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Surface.h"
#include "src/Dw/Texture.h"

namespace YORB::Ulka::Engine::Dw::Renderer::FilterTest {

struct DrawSnapshot {
  std::string target;        // "#index" of colour target 0
  std::string pixelShader;   // "#index"
  std::string vertexShader;  // "#index"
  std::map<int, std::string> textures;
  std::map<int, std::array<float, 4>> pixel;
  std::map<int, std::array<float, 4>> vertex;
  std::string vertexData;    // the vertices as hex bytes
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
  std::vector<std::string> copies;  // StretchRect arguments
  int clears = 0;
};

inline std::vector<std::string> SplitTop(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  for (char ch : text) {
    if (ch == '[') ++depth;
    if (ch == ']') --depth;
    if (ch == ',' && depth == 0) {
      parts.push_back(current);
      current.clear();
      continue;
    }
    if (ch == ' ' && current.empty()) continue;
    current += ch;
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

inline void ReadConstants(const std::string& arguments, std::map<int, std::array<float, 4>>& into) {
  const auto parts = SplitTop(arguments);
  if (parts.size() < 3 || parts[1].empty() || parts[1][0] != '[') return;
  const int start = std::atoi(parts[0].c_str());
  const auto values = SplitTop(parts[1].substr(1, parts[1].size() - 2));
  for (std::size_t i = 0; i + 3 < values.size() + 3 && i < values.size(); i += 4)
    for (int c = 0; c < 4 && i + c < values.size(); ++c)
      into[start + static_cast<int>(i / 4)][c] = std::strtof(values[i + c].c_str(), nullptr);
}

inline Replay ReplayCalls(const std::vector<Platform::D3D9::DeviceCall>& calls) {
  Replay r;
  DrawSnapshot state;
  for (const auto& call : calls) {
    const auto parts = SplitTop(call.arguments);
    if (call.name == "SetRenderTarget" && parts.size() == 2 && parts[0] == "0") {
      state.target = parts[1];
    } else if (call.name == "SetPixelShader" && !parts.empty()) {
      state.pixelShader = parts[0];
    } else if (call.name == "SetVertexShader" && !parts.empty()) {
      state.vertexShader = parts[0];
    } else if (call.name == "SetTexture" && parts.size() == 2) {
      state.textures[std::atoi(parts[0].c_str())] = parts[1];
    } else if (call.name == "SetPixelShaderConstantF") {
      ReadConstants(call.arguments, state.pixel);
    } else if (call.name == "SetVertexShaderConstantF") {
      ReadConstants(call.arguments, state.vertex);
    } else if (call.name == "SetRenderState" && parts.size() == 2 && parts[0] == "27") {  // alpha blend
      state.blending = parts[1] != "0";
    } else if (call.name == "DrawPrimitiveUP") {
      DrawSnapshot d = state;
      if (parts.size() >= 3) d.vertexData = parts[2];
      r.draws.push_back(d);
    } else if (call.name == "StretchRect") {
      r.copies.push_back(call.arguments);
    } else if (call.name == "Clear") {
      ++r.clears;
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
