#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::size_t kBlurReference[] = {offsetof(FilterRadialBlurData, blur)};

void InitBlur(void* data, void*) {
  auto* d = new (data) FilterRadialBlurData();
  d->request.textureMatrix.SetIdentity();
}

void UpdateBlur(void* data, void*, float) {
  auto& d = *static_cast<FilterRadialBlurData*>(data);
  if (d.enabled == 0 || d.blur == nullptr) return;
  RequestRadialBlur(*d.blur, d.request);
}

void UpdateCircleBlur(void* data, void*, float) {
  auto& d = *static_cast<FilterRadialBlurData*>(data);
  // Without its mesh the circle variant has nothing to draw: it does not
  // fall back to the screen quad.
  if (d.enabled == 0 || d.blur == nullptr || d.request.mesh == nullptr) return;
  RequestRadialBlur(*d.blur, d.request);
}

ControlModuleDescriptor BlurDescriptor(const char* path, std::int32_t number,
                                       void (*update)(void*, void*, float)) {
  ControlModuleDescriptor d;
  d.dataSize = sizeof(FilterRadialBlurData);
  d.dataAlignment = alignof(FilterRadialBlurData);
  d.instanceSize = sizeof(FilterRadialBlurData);
  d.referenceTable = {kBlurReference, 1};
  d.classPath = path;
  d.moduleNumber = number;
  d.functions.initialize = InitBlur;
  d.functions.update = update;
  return d;
}

}  // namespace

RadialBlurAnswer RequestRadialBlur(RadialBlurState& blur, const RadialBlurRequest& request) {
  if (request.variant >= RadialBlurState::kVariantCount || std::isnan(request.color[3])) {
    return RadialBlurAnswer::BadRequest;
  }
  if (blur.active != 0 && blur.color[3] > 0.0f && blur.claimed != 0) return RadialBlurAnswer::Claimed;
  blur.textureMatrix.Assign(request.textureMatrix);
  std::memcpy(blur.blurParam, request.blurParam, sizeof blur.blurParam);
  blur.textureScale[0] = request.textureScale0;
  std::memcpy(blur.color, request.color, sizeof blur.color);
  blur.variant = request.variant;
  blur.parameterAddress = request.parameterAddress;
  blur.blendMode = request.blendMode;
  blur.useMesh = request.mesh != nullptr ? 1 : 0;
  blur.customTexture = request.customTexture;
  blur.mesh = request.mesh;
  blur.active = 1;
  if (blur.useMesh == 0) blur.claimed = 1;
  return RadialBlurAnswer::Written;
}

const ControlModuleDescriptor& FilterRadialBlurDescriptor() {
  static const ControlModuleDescriptor d =
      BlurDescriptor(kFilterRadialBlurPath, kFilterRadialBlurNumber, UpdateBlur);
  return d;
}

const ControlModuleDescriptor& FilterRadialBlurCircleDescriptor() {
  static const ControlModuleDescriptor d =
      BlurDescriptor(kFilterRadialBlurCirclePath, kFilterRadialBlurCircleNumber, UpdateCircleBlur);
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
