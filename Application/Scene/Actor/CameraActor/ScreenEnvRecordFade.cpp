#include "Application/Scene/Actor/CameraActor/ScreenEnvRecordFade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Application::Scene::Actor::System {

namespace {

constexpr std::int32_t kMaxLightCount = 7;

// Calls f(a.x, b.x, c.x) for every float of the records, in record order.
template <typename A, typename B, typename C, typename F>
void ForEachFloat(A& a, B& b, C& c, F&& f) {
  auto one = [&](auto member) { f(member(a), member(b), member(c)); };
  auto vec = [&](auto member) {
    one([&](auto& r) -> auto& { return member(r).x; });
    one([&](auto& r) -> auto& { return member(r).y; });
    one([&](auto& r) -> auto& { return member(r).z; });
    one([&](auto& r) -> auto& { return member(r).w; });
  };
  auto arr = [&](auto member, int count) {
    for (int i = 0; i < count; ++i) one([&](auto& r) -> auto& { return member(r)[i]; });
  };
#define FADE_FLOAT(path) one([](auto& r) -> auto& { return r.path; })
#define FADE_VECTOR(path) vec([](auto& r) -> auto& { return r.path; })
#define FADE_ARRAY(path, n) \
  arr(                      \
      [](auto& r) -> auto& { return r.path; }, n)
  FADE_FLOAT(latitude.minimum);
  FADE_FLOAT(latitude.maximum);
  FADE_FLOAT(latitude.directions.blend);
  for (int e = 0; e < YORB::Ulka::Engine::Fw::Framework::Graphics::LatitudeRecord::kEntryCount; ++e) {
    arr(
        [e](auto& r) -> auto& { return r.latitude.directions.entries[e].direction; }, 3);
    one([e](auto& r) -> auto& { return r.latitude.directions.entries[e].cone; });
    one([e](auto& r) -> auto& { return r.latitude.directions.entries[e].latitudeStart; });
    one([e](auto& r) -> auto& { return r.latitude.directions.entries[e].latitudeEnd; });
  }
  FADE_FLOAT(glare.threshold);
  FADE_FLOAT(glare.brightness);
  FADE_FLOAT(glare.saturation);
  FADE_FLOAT(glare.spare);
  FADE_FLOAT(glare.extra);
  FADE_FLOAT(depthOfField.focusDistance);
  FADE_FLOAT(depthOfField.focusRangeNear);
  FADE_FLOAT(depthOfField.focusRangeFar);
  FADE_FLOAT(depthOfField.nearRange);
  FADE_FLOAT(depthOfField.farRange);
  FADE_FLOAT(depthOfField.nearLimit);
  FADE_FLOAT(depthOfField.farLimit);
  FADE_VECTOR(colourCorrection.hsv);
  FADE_FLOAT(colourCorrection.brightness);
  FADE_FLOAT(colourCorrection.contrast);
  FADE_FLOAT(colourCorrection.noiseAmount);
  FADE_FLOAT(colourCorrection.noiseOffset);
  FADE_VECTOR(colourCorrection.vignetting);
  FADE_FLOAT(colourCorrection.vignettingDarkness);
  FADE_VECTOR(lookUpTable.vector);
  FADE_FLOAT(lookUpTable.value);
  FADE_VECTOR(screenBlur.position);
  FADE_FLOAT(screenBlur.scale);
  FADE_VECTOR(screenBlur.colour);
  FADE_FLOAT(shadow.bias);
  FADE_FLOAT(shadow.value2);
  FADE_ARRAY(shadow.values6and7, 2);
  FADE_FLOAT(shadow.value8);
  FADE_ARRAY(shadow.values10to12, 3);
  FADE_FLOAT(shadow.value13);
  FADE_FLOAT(shadow.value9);
  FADE_VECTOR(shadow.direction);
  FADE_VECTOR(shadow.vector3);
  FADE_VECTOR(shadow.colour);
  FADE_ARRAY(shadow.values3to5, 3);
  FADE_FLOAT(shadow.spareValue);
  FADE_ARRAY(volumetricLight.values, 10);
  for (int v = 0; v < 3; ++v) vec([v](auto& r) -> auto& { return r.volumetricLight.vectors[v]; });
  FADE_ARRAY(plane.values, 2);
  FADE_ARRAY(lightEnvironment.values, 4);
  for (int e = 0; e < YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter::kEntryCount; ++e) {
    vec([e](auto& r) -> auto& { return r.lightEnvironment.entries[e].colour; });
    arr(
        [e](auto& r) -> auto& { return r.lightEnvironment.entries[e].values; }, 3);
    arr(
        [e](auto& r) -> auto& { return r.lightEnvironment.entries[e].pairA; }, 2);
    arr(
        [e](auto& r) -> auto& { return r.lightEnvironment.entries[e].pairB; }, 2);
  }
#undef FADE_FLOAT
#undef FADE_VECTOR
#undef FADE_ARRAY
}

constexpr int kTableBytes =
    YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues::LookUpTable::kEntries * 3;

const std::uint8_t* TableBytes(const ScreenEnvRecord& r) {
  return &r.lookUpTable.table[0][0];
}
std::uint8_t* TableBytes(ScreenEnvRecord& r) {
  return &r.lookUpTable.table[0][0];
}

}  // namespace

void PrepareScreenEnvIncrements(const ScreenEnvRecord& current, const ScreenEnvRecord& target,
                                ScreenEnvRecord& increments, int n) {
  ScreenEnvRecord out = current;
  const double steps = static_cast<double>(n);
  const bool valid = n > 0;
  ForEachFloat(current, target, out, [&](const float& c, const float& t, float& i) {
    i = valid ? static_cast<float>((static_cast<double>(t) - static_cast<double>(c)) / steps) : 0.0f;
  });
  const std::uint8_t* c = TableBytes(current);
  const std::uint8_t* t = TableBytes(target);
  std::uint8_t* i = TableBytes(out);
  for (int k = 0; k < kTableBytes; ++k) {
    const int step =
        valid ? static_cast<int>((static_cast<double>(t[k]) - static_cast<double>(c[k])) / steps) : 0;
    i[k] = static_cast<std::uint8_t>(static_cast<std::int8_t>(step));
  }
  out.lightEnvironment.lightCount = std::clamp(current.lightEnvironment.lightCount, 0, kMaxLightCount);
  increments = out;
}

void AddScreenEnvIncrements(const ScreenEnvRecord& increments, float t, ScreenEnvRecord& current) {
  ScreenEnvRecord out = increments;
  const double scale = static_cast<double>(t);
  ForEachFloat(increments, current, out, [&](const float& i, const float& c, float& o) {
    o = static_cast<float>(static_cast<double>(c) + static_cast<double>(i) * scale);
  });
  const std::uint8_t* i = TableBytes(increments);
  const std::uint8_t* c = TableBytes(current);
  std::uint8_t* o = TableBytes(out);
  for (int k = 0; k < kTableBytes; ++k) {
    const double step = static_cast<double>(static_cast<std::int8_t>(i[k])) * scale;
    const double value = std::trunc(static_cast<double>(c[k]) + step);
    o[k] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
  }
  out.lightEnvironment.lightCount = std::clamp(out.lightEnvironment.lightCount, 0, kMaxLightCount);
  current = out;
}

}  // namespace Application::Scene::Actor::System
