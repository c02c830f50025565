#pragma once

// The scene thread's record of the draw in progress, shared by the mesh draw
// tags (which write it), the materials, material instances and shader
// drivers (which read it): whether the tag continues the previous tag's
// state group, the material instance whose state is applied, the programs
// selected for the draw, the light records copied for the draw, and the
// material memo that lets a material applied twice in a row skip its render
// states. One instance per process; scene thread only.

#include <cstdint>

#include "src/Dw/Renderer/Core/ShaderArchive.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class PixelShader;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class Material;
class MaterialInstanceNode;

// One light as the light drivers encode it for a draw.
struct LightRecord {
  std::int32_t type = 0;
  std::int32_t typeAgain = 0;
  float colour[4] = {};
  float direction[4] = {};
  float position[4] = {};
  float parameters[4] = {};
  std::uint8_t active = 0;  // the slot's colour constant exists in the program
};

inline constexpr int kLightRecordsPerStage = 4;

struct CurrentDrawState {
  // Forgets the material memo and marks the shadow state and the textures
  // changed: the next material applies all of its state again. The draw
  // context does this at the start of every view, Material::ResetCurrentMaterial
  // when device state changed behind the renderer's back.
  void ResetMaterialMemo();

  // Material memo: cleared by ResetMaterialMemo.
  const Material* currentMaterial = nullptr;
  const PixelShader* committedPixelProgram = nullptr;
  const VertexShader* committedVertexProgram = nullptr;
  std::uintptr_t spare = 0;
  // Raised when device state changed behind the renderer's back.
  bool shadowStateDirty = false;
  bool texturesChanged = false;

  // The draw in progress.
  bool stateChanged = true;
  const MaterialInstanceNode* lastMaterialInstance = nullptr;
  VertexShader* currentVertexProgram = nullptr;
  PixelShader* currentPixelProgram = nullptr;
  RenderInterface::PixelShader* currentPixelShader = nullptr;
  bool worldIsIdentity = false;

  // Light records copied from the draw context when a tag asks for them.
  std::int32_t vertexLightCount = 0;
  std::int32_t pixelLightCount = 0;
  LightRecord vertexLights[kLightRecordsPerStage];
  LightRecord pixelLights[kLightRecordsPerStage];
  std::uint32_t lightEnvironmentWords[2] = {};
  ShaderCaps vertexCaps;
  ShaderCaps pixelCaps;
};

CurrentDrawState& GetCurrentDrawState();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
