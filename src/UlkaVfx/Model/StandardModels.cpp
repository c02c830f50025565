#include "src/UlkaVfx/Model/StandardModels.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

constexpr float kHalf = 0.5f;

// Face normal, then the face's u and v axes (u x v = normal).
constexpr float kFaceAxes[6][3][3] = {
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
};

void AddFace(ModelDescription& model, const float (&axes)[3][3]) {
  const float* n = axes[0];
  const float* u = axes[1];
  const float* v = axes[2];
  const auto base = static_cast<std::uint16_t>(model.vertices.size());
  for (int corner = 0; corner < 4; ++corner) {
    const float su = (corner == 1 || corner == 2) ? kHalf : -kHalf;
    const float sv = corner >= 2 ? kHalf : -kHalf;
    ModelVertex vertex{};
    vertex.x = n[0] * kHalf + u[0] * su + v[0] * sv;
    vertex.y = n[1] * kHalf + u[1] * su + v[1] * sv;
    vertex.z = n[2] * kHalf + u[2] * su + v[2] * sv;
    vertex.nx = n[0];
    vertex.ny = n[1];
    vertex.nz = n[2];
    vertex.u = su + kHalf;
    vertex.v = kHalf - sv;
    model.vertices.push_back(vertex);
  }
  for (int i : {0, 1, 2, 0, 2, 3}) model.indices.push_back(static_cast<std::uint16_t>(base + i));
}

ModelDescription MakeModel(int faces) {
  ModelDescription model;
  for (int f = 0; f < faces; ++f) AddFace(model, kFaceAxes[f]);
  ModelMaterialDescription material;
  material.indexCount = static_cast<std::uint32_t>(model.indices.size());
  material.textureIndex = 0;
  model.materials.push_back(material);
  model.textureCount = 1;
  return model;
}

}  // namespace

ModelDescription MakeQuadModel() {
  return MakeModel(1);
}

ModelDescription MakeCubeModel() {
  return MakeModel(6);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
