#include "src/Dw/Renderer/Materials/ShaderDriver/SkyColorShaderDriver.h"

#include <string>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

void SkyColorShaderDriver::FindGradient(const RenderInterface::ShaderConstantTable* table, const char* prefix,
                                        Gradient* out) {
  const std::string p(prefix);
  out->start = Find(table, (p + "Start").c_str());
  if (out->start == kNoHandle) return;
  out->end = Find(table, (p + "End").c_str());
  out->key = Find(table, (p + "Key").c_str());
  out->key2 = Find(table, (p + "Key2").c_str());
  for (int n = 1; n <= kKeys; ++n) out->keys[n - 1] = FindIndexed(table, (p + "%d").c_str(), n);
}

bool SkyColorShaderDriver::Initialize(PixelShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  ambient_ = Find(table, "gradationAmbient");
  if (ambient_ != kNoHandle) {
    gradation_ = true;
    diffuse_ = Find(table, "gradationDiffuse");
    for (int n = 1; n <= kExtras; ++n) {
      extraColour_[n - 1] = FindIndexed(table, "verticalEx%dColor", n);
      extraParam_[n - 1] = FindIndexed(table, "verticalEx%dParam", n);
      extraAlpha_[n - 1] = FindIndexed(table, "verticalEx%dAlpha", n);
    }
    for (int n = 1; n <= kLightExtras; ++n) {
      mainLight_[n - 1] = FindIndexed(table, "mainLightEx%dParam", n);
      subLight_[n - 1] = FindIndexed(table, "subLightEx%dParam", n);
    }
    verticalVec_ = Find(table, "verticalVec");
    return true;
  }
  FindGradient(table, "verticalColor", &vertical_);
  if (vertical_.start == kNoHandle) return false;
  FindGradient(table, "lightColor", &light_);
  if (light_.start != kNoHandle) lightBlend_ = Find(table, "lightColorBlend");
  return true;
}

void SkyColorShaderDriver::UploadGradient(const PixelShader& program, const Gradient& handles,
                                          const ColourKeyBlock& block) {
  UploadPixel(program, handles.start, block.start);
  UploadPixel(program, handles.end, block.end);
  UploadPixel(program, handles.key, block.keyVector);
  UploadPixel(program, handles.key2, block.secondKeyVector);
  for (int n = 0; n < kKeys; ++n) UploadPixel(program, handles.keys[n], block.keys[n]);
}

void SkyColorShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  if (gradation_) {
    const GradationBlock& g = context.gradation;
    UploadPixel(program, ambient_, g.ambient);
    UploadPixel(program, diffuse_, g.diffuse);
    for (int n = 0; n < kExtras; ++n) {
      UploadPixel(program, extraColour_[n], g.extras[n].colour);
      UploadPixel(program, extraParam_[n], g.extras[n].parameter);
      UploadPixel(program, extraAlpha_[n], g.extras[n].alpha);
    }
    for (int n = 0; n < kLightExtras; ++n) {
      UploadPixel(program, mainLight_[n], g.mainLight[n]);
      UploadPixel(program, subLight_[n], g.subLight[n]);
    }
    const float up[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    UploadPixel(program, verticalVec_, up);
    return;
  }
  UploadGradient(program, vertical_, context.verticalColour);
  if (light_.start != kNoHandle) {
    UploadGradient(program, light_, context.lightColour);
    const float blend[4] = {context.lightColourBlend, 0.0f, 0.0f, 0.0f};
    UploadPixel(program, lightBlend_, blend);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
