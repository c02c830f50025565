#pragma once

// The programs of the effect shader manager's two built-in materials (shader
// model 3.0), written with the project's shader writer. Both vertex programs
// carry the constants "ModelBBoxOffSet", "ModelBBoxScale", "controlColor",
// "depthOffSetWVPMatrix", "fogColor", "fogParam", "isSkining",
// "jointMatrices", "textureMatrix0", "viewITMatrix", "worldITMatrix",
// "worldMatrix", "worldViewMatrix", "worldViewProjMatrix"; the second adds
// "isUseInstancing" and "uvofs0". Material 0's pixel program samples
// "_sampler_00" tinted by the control colour and carries "latitudeMax" and
// "latitudeParam"; material 1's draws the control colour and has no
// constants. Positions are unpacked by the bounding box (p x scale +
// offset) and transformed by the world-view-projection matrix; texture
// coordinates go through texture matrix 0 (material 1: then scaled and
// offset by uvofs0 = offset u, v, scale u, v). Both fog linearly by the view
// depth d = -z of "worldViewMatrix": the colour moves towards "fogColor" by
// 1 - (far - d) / (far - near), clamped, with "fogParam" = (near, far,
// density, 1 / (far - near)); a fourth component of 0 means no fog. The
// vertex side hands the fog colour and the unfogged share to the pixel side
// as its second colour output.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

struct BuiltinMaterialProgram {
  std::vector<std::uint32_t> vertex;
  std::vector<std::uint32_t> pixel;
};

inline constexpr int kBuiltinMaterialCount = 2;

// Materials 0 and 1; empty programs for any other index.
BuiltinMaterialProgram BuildBuiltinMaterialProgram(int material);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
