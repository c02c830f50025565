#include "src/Dw/Renderer/Context/DrawEnv.h"

#include <cstring>

#include "src/Dw/Renderer/Context/DrawContext.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
bool g_fogSwitch = true;
}  // namespace

DrawEnv::DrawEnv(bool ownsWindPowerSets) : fogs_{}, evaluatedFog_{}, wind_(ownsWindPowerSets) {
  fogs_.count = 0;
  fogs_.header[0] = 1.0f;
  fogs_.entries[0].colour = Math::Vector{1.0f, 1.0f, 1.0f, 0.0f};
}

DrawEnv::~DrawEnv() {
  headGuard_ = 0;
  tailGuard_ = 0;
}

void DrawEnv::Copy(const DrawEnv& other) {
  if (&other == this) return;
  headGuard_ = other.headGuard_;
  fogs_ = other.fogs_;
  lightEnv_ = other.lightEnv_;
  lightSet_ = other.lightSet_;
  evaluatedFog_ = other.evaluatedFog_;
  std::memcpy(cubeMaps_, other.cubeMaps_, sizeof cubeMaps_);
  wind_.Assign(other.wind_);
  active_ = other.active_;
  name_ = other.name_;
  tailGuard_ = other.tailGuard_;
  verticalFogRange_ = other.verticalFogRange_;
  verticalFogTop_ = other.verticalFogTop_;
  verticalFogMid_ = other.verticalFogMid_;
  verticalFogBottom_ = other.verticalFogBottom_;
}

bool DrawEnv::SetFogCount(std::int32_t n) {
  if (n < 0 || n > kMaxFogs) return false;
  fogs_.count = n;
  return true;
}

DrawEnvFog* DrawEnv::GetFog(std::int32_t i) {
  return ValidFog(i) ? &fogs_.entries[i] : nullptr;
}

const DrawEnvFog* DrawEnv::GetFog(std::int32_t i) const {
  return ValidFog(i) ? &fogs_.entries[i] : nullptr;
}

void DrawEnv::SetFogColour(std::int32_t i, const Math::Vector& colour) {
  if (ValidFog(i)) fogs_.entries[i].colour = colour;
}

void DrawEnv::SetFogParameters(std::int32_t i, float nearDistance, float farDistance, float parameter) {
  if (!ValidFog(i)) return;
  fogs_.entries[i].nearDistance = nearDistance;
  fogs_.entries[i].farDistance = farDistance;
  fogs_.entries[i].parameter = parameter;
}

void DrawEnv::SetFogDirection(std::int32_t i, const Math::Vector& direction) {
  if (ValidFog(i)) fogs_.entries[i].direction = direction;
}

void DrawEnv::SetFogSpread(std::int32_t i, float spread) {
  if (ValidFog(i)) fogs_.entries[i].spread = spread;
}

void DrawEnv::SetSingleFogColour(const Math::Vector& colour) {
  fogs_.entries[0].colour = colour;
  fogs_.count = 1;
}

void DrawEnv::SetSingleFogParameters(float nearDistance, float farDistance, float parameter) {
  SetFogParameters(0, nearDistance, farDistance, parameter);
  fogs_.count = 1;
}

TextureResourceNode* DrawEnv::GetCubeMap(std::int32_t slot) const {
  return slot >= 0 && slot < kCubeMapSlots ? cubeMaps_[slot] : nullptr;
}

bool DrawEnv::SetCubeMap(std::int32_t slot, TextureResourceNode* node) {
  if (slot < 0 || slot >= kCubeMapSlots) return false;
  cubeMaps_[slot] = node;
  return true;
}

void DrawEnv::Apply(DrawContext& context) {
  const DrawEnvFogSet& set = (fogs_.count > 0 && g_fogSwitch) ? fogs_ : context.defaultFogSet;
  Math::Matrix inverse;
  context.view.InverseAffine(inverse);
  Math::Vector viewDirection;
  inverse.Transform(viewDirection, Math::Vector{0.0f, 0.0f, -1.0f, 0.0f});
  const DrawEnvFog fog = EvaluateDirectionalFog(viewDirection, set);
  evaluatedFog_.colour = fog.colour;
  evaluatedFog_.nearDistance = fog.nearDistance;
  evaluatedFog_.farDistance = fog.farDistance;
  evaluatedFog_.parameter = fog.parameter;
  context.fogColour = fog.colour;
  context.fogNear = fog.nearDistance;
  context.fogFar = fog.farDistance;
  context.fogDensity = fog.parameter;
}

void DrawEnv::SetFogSwitch(bool on) {
  g_fogSwitch = on;
}

bool DrawEnv::GetFogSwitch() {
  return g_fogSwitch;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
