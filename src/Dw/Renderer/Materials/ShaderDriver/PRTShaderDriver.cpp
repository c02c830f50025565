#include "src/Dw/Renderer/Materials/ShaderDriver/PRTShaderDriver.h"

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {
constexpr float kSteps = 9.0f;
constexpr float kStep = 0.0625f;
}  // namespace

bool PRTShaderDriver::Initialize(VertexShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  orient_ = Find(table, "prtOrient");
  if (orient_ != kNoHandle) {
    for (int i = 0; i < kTableEntries; ++i) table_[i] = FindIndexed(table, "prtTable[%d]", i);
  }
  parameter_ = Find(table, "prtParam");
  return orient_ != kNoHandle;
}

float PRTShaderDriver::TableValue(int i, float a) {
  const float t = static_cast<float>((i >> 5) + 1) / kSteps;
  const float s = static_cast<float>(i & 31) * kStep - 1.0f;
  return t > a ? s * (a / t) : s * ((1.0f - a) / (1.0f - t));
}

void PRTShaderDriver::Apply(DrawContext& context, VertexShader& program) {
  if (orient_ == kNoHandle) return;
  const float a = context.prtBlend;
  const float orient[4] = {a, 0.0f, 0.0f, 0.0f};
  UploadVertex(program, orient_, orient);
  for (int e = 0; e < kTableEntries; ++e) {
    if (table_[e] == kNoHandle) continue;
    const float v[4] = {TableValue(4 * e, a), TableValue(4 * e + 1, a), TableValue(4 * e + 2, a),
                        TableValue(4 * e + 3, a)};
    UploadVertex(program, table_[e], v);
  }
  UploadVertex(program, parameter_, context.prtParameter);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
