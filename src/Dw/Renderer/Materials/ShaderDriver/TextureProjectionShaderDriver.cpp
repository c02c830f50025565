#include "src/Dw/Renderer/Materials/ShaderDriver/TextureProjectionShaderDriver.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Math/TextureProjection.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr const char* kNames[TextureProjectionShaderDriver::kValues] = {
    "textureProjectionScale%d", "textureProjectionRotation%d", "textureProjectionPosition%d"};
constexpr int kNameBuffer = 64;

// a then b, for row vectors: a * b.
Math::Matrix Then(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  b.Multiply(out, a);
  return out;
}

}  // namespace

bool TextureProjectionShaderDriver::Initialize(PixelShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  bool any = false;
  char name[kNameBuffer];
  for (int d = 0; d < kProjectors; ++d) {
    for (int r = 0; r < 4; ++r) {
      std::snprintf(name, sizeof name, "texProjViewProj%d[%d]", d, r);
      rows_[d][r] = Find(table, name);
      any = any || rows_[d][r] != kNoHandle;
    }
  }
  return any;
}

bool TextureProjectionShaderDriver::Read(const DrawContext& context, int projector, Value value, float* out,
                                         int count) {
  char name[kNameBuffer];
  std::snprintf(name, sizeof name, kNames[value], projector);
  const Material* material = context.currentMaterial;
  if (material == nullptr) return false;
  const auto* overrides = static_cast<const std::vector<ParameterOverride>*>(context.currentOverrides);
  if (overrides != nullptr) {
    const auto matches = [&](std::int32_t i) {
      if (i < 0 || static_cast<std::size_t>(i) >= overrides->size()) return false;
      const char* n = material->GetParameterName((*overrides)[static_cast<std::size_t>(i)].index);
      return n != nullptr && std::strcmp(n, name) == 0;
    };
    std::int32_t& cached = cached_[projector][value];
    if (!matches(cached)) {
      cached = -1;
      for (std::size_t i = 0; i < overrides->size(); ++i) {
        if (matches(static_cast<std::int32_t>(i))) {
          cached = static_cast<std::int32_t>(i);
          break;
        }
      }
    }
    if (cached >= 0) {
      std::memcpy(out, (*overrides)[static_cast<std::size_t>(cached)].values, sizeof(float) * count);
      return true;
    }
  }
  const std::uint8_t* record = material->GetParameter(name);
  if (record == nullptr) return false;
  std::memcpy(out, record + Material::kParameterValueOffset, sizeof(float) * count);
  return true;
}

Math::Matrix TextureProjectionShaderDriver::ProjectorMatrix(const float scale[2],
                                                            const float rotationDegrees[3],
                                                            const float position[3], float nearDistance,
                                                            float farDistance) {
  Math::Matrix rx, ry, rz;
  rx.SetRotationX(rotationDegrees[0] * kPi / 180.0f);
  ry.SetRotationY(rotationDegrees[1] * kPi / 180.0f);
  rz.SetRotationZ(rotationDegrees[2] * kPi / 180.0f);
  Math::Matrix world = Then(rx, Then(ry, rz));
  world.m[3][0] = position[0];
  world.m[3][1] = position[1];
  world.m[3][2] = position[2];
  world.m[3][3] = 1.0f;
  Math::Matrix view;
  world.Inverse(view);
  Math::Matrix toTexture;
  toTexture.SetIdentity();
  toTexture.m[0][0] = 0.5f / scale[0];
  toTexture.m[1][1] = -0.5f / scale[1];
  toTexture.m[3][0] = 0.5f;
  toTexture.m[3][1] = 0.5f;
  Math::Matrix projection;
  Math::MakeTextureProjectionMatrix(projection, kQuarterTurn, 1.0f, nearDistance, farDistance);
  return Then(Then(view, projection), toTexture);
}

void TextureProjectionShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const Math::Matrix& p = context.projection;
  const float nearDistance = p.m[3][2] / (p.m[2][2] - 1.0f);
  const float farDistance = p.m[3][2] / (p.m[2][2] + 1.0f);
  for (int d = 0; d < kProjectors; ++d) {
    if (rows_[d][0] == kNoHandle && rows_[d][1] == kNoHandle && rows_[d][2] == kNoHandle &&
        rows_[d][3] == kNoHandle)
      continue;
    float scale[2] = {1.0f, 1.0f};
    float rotation[3] = {0.0f, 0.0f, 1.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    Read(context, d, kScale, scale, 2);
    Read(context, d, kRotation, rotation, 3);
    Read(context, d, kPosition, position, 3);
    const Math::Matrix c = ProjectorMatrix(scale, rotation, position, nearDistance, farDistance);
    Math::Matrix t;
    c.Transpose(t);
    for (int r = 0; r < 4; ++r) UploadPixel(program, rows_[d][r], t.m[r]);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
