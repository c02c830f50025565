#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/UlkaVfx/Model/VfxModelResource.h"
#include "tools/EffectData/EffectFileWriter.h"

namespace Corvane::Tools::EffectModelData {

enum class StandardModel { Quad, Cube };

// The writer's mesh of an in-memory model description.
EffectData::ModelMesh MeshFromDescription(const YORB::Ulka::Engine::UlkaVfx::Model::ModelDescription& model,
                                          const std::string& name);

// A whole model file ("vmdl") of a standard model whose one material samples
// the texture `textureId`; the section is written big-endian when asked and
// interleaved or planar.
std::vector<std::uint8_t> WriteStandardModelFile(StandardModel model, const std::string& id,
                                                 const std::string& textureId, bool bigEndianSection,
                                                 bool interleaved);

}  // namespace Corvane::Tools::EffectModelData
