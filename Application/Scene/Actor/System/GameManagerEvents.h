#pragma once

// The events the main thread's game manager element sends to the game
// manager actor, their payload layouts and the reports that come back. All
// payloads are read only after their size has been checked: an event shorter
// than its layout changes nothing.
//
// Layouts (offsets in bytes, little-endian):
//   0 plane fade         colour (4 floats) at 0, duration in frames (i32) at 16; 20 bytes
//   1 cross fade         duration in frames (i32) at 0, value (f32) at 4; 8 bytes
//   2 glare              the glare group; sizeof(PostEffectParameter::Glare)
//   3 ambient occlusion  mode (i32, -1 off) at 0, four floats at 4; 20 bytes
//   4 depth of field     the depth-of-field group
//   5 volumetric light   the volumetric-light group
//   6 colour correction  the colour-correction group
//   7 colour table       enable (u32) at 0, value (i32) at 4, vector at 16, float at 32; 48 bytes
//   8 blur               the blur group
//   9 latitude           enable (u32) at 0, minimum (f32) at 4, maximum (f32) at 8; 12 bytes
//  10 fog                enable (u32) at 0, the fog record by value at 4
//  11 shadow             enable (byte) at 0, the shadow group at 16
//  12/13/14 character shadow / foot / physics switch (u32) at 0; 4 bytes
//  15 map option byte at 0; 1 byte
// The groups travel in the layout of the post-effect parameter set, which
// the element and the actor share within the process.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Application/Scene/Actor/System/PostEffectFilters.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor::System {

struct GameManagerEvents {
  enum Kind : std::int32_t {
    kPlaneFade = 0,
    kCrossFade = 1,
    kGlare = 2,
    kAmbientOcclusion = 3,
    kDepthOfField = 4,
    kVolumetricLight = 5,
    kColourCorrection = 6,
    kLookUpTable = 7,
    kBlur = 8,
    kLatitude = 9,
    kFog = 10,
    kShadow = 11,
    kCharacterShadow = 12,
    kCharacterFoot = 13,
    kCharacterPhysics = 14,
    kMapOption = 15,
  };

  // Durations come in frames of 1/30 second.
  static constexpr std::int64_t kTicksPerFrame = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;

  static constexpr std::size_t kPlaneFadeSize = 20;
  static constexpr std::size_t kCrossFadeSize = 8;
  static constexpr std::size_t kAmbientOcclusionSize = 20;
  static constexpr std::size_t kLookUpTableSize = 48;
  static constexpr std::size_t kLatitudeSize = 12;
  static constexpr std::size_t kFogRecordOffset = 4;
  static constexpr std::size_t kFogSize = kFogRecordOffset + sizeof(LightEnvParameter);
  static constexpr std::size_t kShadowGroupOffset = 16;
  static constexpr std::size_t kShadowSize = kShadowGroupOffset + sizeof(PostEffectParameter::Shadow);
  static constexpr std::size_t kSwitchSize = 4;
  static constexpr std::size_t kMapOptionSize = 1;

  // The payload size an event kind needs; 0 for a kind the actor ignores.
  static std::size_t PayloadSize(std::int32_t kind);

  // Payloads as the element builds them.
  static std::vector<std::uint8_t> EncodeFog(std::uint32_t enable, const LightEnvParameter& record);
  static std::vector<std::uint8_t> EncodeShadow(const ShadowValues& values);
  static std::vector<std::uint8_t> EncodePlaneFade(const YORB::Ulka::Engine::Math::Vector& colour,
                                                   std::int32_t frames);
  static std::vector<std::uint8_t> EncodeAmbientOcclusion(const AmbientOcclusionValues& values);
  static std::vector<std::uint8_t> EncodeLookUpTable(const LookUpTableValues& values);
  static std::vector<std::uint8_t> EncodeLatitude(const LatitudeValues& values);
  template <typename Group>
  static std::vector<std::uint8_t> EncodeGroup(const Group& group);

  // Decoders; each answers false (out unchanged) for a payload too short.
  static bool DecodePlaneFade(const void* payload, std::size_t size, PlaneFadeValues& out);
  static bool DecodeCrossFade(const void* payload, std::size_t size, CrossFadeValues& out);
  static bool DecodeAmbientOcclusion(const void* payload, std::size_t size, AmbientOcclusionValues& out);
  static bool DecodeLookUpTable(const void* payload, std::size_t size, LookUpTableValues& out);
  static bool DecodeLatitude(const void* payload, std::size_t size, LatitudeValues& out);
  static bool DecodeFog(const void* payload, std::size_t size, FogValues& out);
  static bool DecodeShadow(const void* payload, std::size_t size, ShadowValues& out);
  // The groups sent whole.
  template <typename Group>
  static bool DecodeGroup(const void* payload, std::size_t size, Group& out);
};

template <typename Group>
std::vector<std::uint8_t> GameManagerEvents::EncodeGroup(const Group& group) {
  static_assert(std::is_trivially_copyable_v<Group>);
  std::vector<std::uint8_t> bytes(sizeof(Group));
  std::memcpy(bytes.data(), &group, sizeof(Group));
  return bytes;
}

template <typename Group>
bool GameManagerEvents::DecodeGroup(const void* payload, std::size_t size, Group& out) {
  static_assert(std::is_trivially_copyable_v<Group>);
  if (payload == nullptr || size < sizeof(Group)) return false;
  std::memcpy(&out, payload, sizeof(Group));
  return true;
}

}  // namespace Application::Scene::Actor::System
