#pragma once

// The forest camp's campfire light and its flicker: a looping time line in
// the camp's main layout whose point-light clip ("LayTalmerePointLightClip",
// the layout system's light clip, which finds the light by name and hands
// every frame's values to its node) keys the fire light's intensity and
// colour over a three-second loop. The keys are the light's own values
// scaled by a fixed pseudo-random sequence; the loop's last key repeats its
// first, so the flicker wraps without a jump.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/LayoutData/KindRecordWriter.h"

namespace Tools::MapData {

// The forest camp's place among the four sample maps.
inline constexpr std::uint32_t kCampMap = 2;
inline constexpr char kFireLightName[] = "fire";
inline constexpr char kFireFlickerName[] = "fire_flicker";
// The loop and the spacing of its keys, in frames of 30 a second.
inline constexpr std::int32_t kFireFlickerFrames = 90;
inline constexpr std::int32_t kFireFlickerStep = 3;
// The fire light's own intensity (decay 2, 0.8 m above the ground: about 1
// on the ground 1.7 m from the fire's foot, 0.2 at 3 m), which the keys
// scale; it was 3 until the draw-lit programs read the point lights.
inline constexpr float kFireLightIntensity = 8.0f;
// The intensity's range as a share of the light's own.
inline constexpr float kFireFlickerLow = 0.65f;
inline constexpr float kFireFlickerHigh = 1.15f;
// A time line instance's first data byte: 1 plays it looping from the start
// as soon as it is built (0 waits to be played).
inline constexpr std::uint8_t kTimeLineLooping = 1;

// The campfire's point light as the camp's layout defines it.
Tools::LayoutData::LightDescription FireLight();

struct FireFlickerKey {
  float frame = 0.0f;
  float intensity = 0.0f;
  std::array<float, 3> colour{};
};
// The flicker's keys, frame 0 to kFireFlickerFrames every kFireFlickerStep.
std::vector<FireFlickerKey> FireFlickerKeys();

// The time line's cut data: one block of the loop's length on the layout's
// system actor holding the point-light clip, which names the light by name
// and keys "Color" (tx, ty, tz; scales sx, sy, sz 1) and "Extra" (tx the
// intensity, ty the decay rate, sz the threshold, tz the cone, sx the
// penumbra, sy the radius: every parameter, since the clip hands the light
// all of them each frame).
std::vector<std::uint8_t> WriteFireFlickerCut();

}  // namespace Tools::MapData
