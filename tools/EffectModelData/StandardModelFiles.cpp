#include "tools/EffectModelData/StandardModelFiles.h"

#include "src/UlkaVfx/Model/StandardModels.h"

namespace Corvane::Tools::EffectModelData {

namespace M = YORB::Ulka::Engine::UlkaVfx::Model;

EffectData::ModelMesh MeshFromDescription(const M::ModelDescription& model, const std::string& name) {
  EffectData::ModelMesh mesh;
  mesh.name = name;
  for (const M::ModelVertex& v : model.vertices) {
    EffectData::ModelMeshVertex out;
    out.position[0] = v.x, out.position[1] = v.y, out.position[2] = v.z;
    out.normal[0] = v.nx, out.normal[1] = v.ny, out.normal[2] = v.nz;
    out.uv[0] = v.u, out.uv[1] = v.v;
    mesh.vertices.push_back(out);
  }
  mesh.indices = model.indices;
  for (const M::ModelMaterialDescription& m : model.materials) {
    EffectData::ModelMeshMaterial out;
    out.firstIndex = m.firstIndex;
    out.indexCount = m.indexCount;
    out.texture = m.textureIndex;
    out.blendMode = m.drawState.blendMode;
    out.cullMode = m.drawState.cullMode;
    out.drawFlags = m.drawState.flags;
    mesh.materials.push_back(out);
  }
  return mesh;
}

std::vector<std::uint8_t> WriteStandardModelFile(StandardModel model, const std::string& id,
                                                 const std::string& textureId, bool bigEndianSection,
                                                 bool interleaved) {
  const bool quad = model == StandardModel::Quad;
  const M::ModelDescription description = quad ? M::MakeQuadModel() : M::MakeCubeModel();
  const EffectData::ModelMesh mesh = MeshFromDescription(description, quad ? "quad" : "cube");
  EffectData::ModelFile file;
  file.id = id;
  file.section = EffectData::WriteModelSection(EffectData::MeshSection(mesh, interleaved), bigEndianSection);
  return EffectData::WriteModelFile(file, {{textureId, "vtex"}});
}

}  // namespace Corvane::Tools::EffectModelData
