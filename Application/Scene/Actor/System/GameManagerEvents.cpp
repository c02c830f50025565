#include "Application/Scene/Actor/System/GameManagerEvents.h"

namespace Application::Scene::Actor::System {

namespace {

constexpr std::size_t kPayloadVectorSize = 16;
constexpr std::size_t kColourTableVectorOffset = 16;
constexpr std::size_t kColourTableScalarOffset = 32;

// Reads a value at `offset`; the caller has checked the size.
template <typename T>
T ReadAt(const void* payload, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(payload) + offset, sizeof(T));
  return value;
}

YORB::Ulka::Engine::Math::Vector ReadVector(const void* payload, std::size_t offset) {
  static_assert(sizeof(YORB::Ulka::Engine::Math::Vector) == kPayloadVectorSize);
  return ReadAt<YORB::Ulka::Engine::Math::Vector>(payload, offset);
}

bool Fits(const void* payload, std::size_t size, std::size_t needed) {
  return payload != nullptr && size >= needed;
}

template <typename T>
void WriteAt(std::vector<std::uint8_t>& bytes, std::size_t offset, const T& value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

}  // namespace

std::size_t GameManagerEvents::PayloadSize(std::int32_t kind) {
  switch (kind) {
    case kPlaneFade:
      return kPlaneFadeSize;
    case kCrossFade:
      return kCrossFadeSize;
    case kGlare:
      return sizeof(PostEffectParameter::Glare);
    case kAmbientOcclusion:
      return kAmbientOcclusionSize;
    case kDepthOfField:
      return sizeof(PostEffectParameter::DepthOfField);
    case kVolumetricLight:
      return sizeof(PostEffectValues::VolumetricLight);
    case kColourCorrection:
      return sizeof(PostEffectValues::ColourCorrection);
    case kLookUpTable:
      return kLookUpTableSize;
    case kBlur:
      return sizeof(PostEffectValues::ScreenBlur);
    case kLatitude:
      return kLatitudeSize;
    case kFog:
      return kFogSize;
    case kShadow:
      return kShadowSize;
    case kCharacterShadow:
    case kCharacterFoot:
    case kCharacterPhysics:
      return kSwitchSize;
    case kMapOption:
      return kMapOptionSize;
    default:
      return 0;
  }
}

std::vector<std::uint8_t> GameManagerEvents::EncodeFog(std::uint32_t enable,
                                                       const LightEnvParameter& record) {
  static_assert(std::is_trivially_copyable_v<LightEnvParameter>);
  std::vector<std::uint8_t> bytes(kFogSize);
  WriteAt(bytes, 0, enable);
  WriteAt(bytes, kFogRecordOffset, record);
  return bytes;
}

std::vector<std::uint8_t> GameManagerEvents::EncodeShadow(const ShadowValues& values) {
  static_assert(std::is_trivially_copyable_v<PostEffectParameter::Shadow>);
  std::vector<std::uint8_t> bytes(kShadowSize);
  WriteAt(bytes, 0, values.enable);
  WriteAt(bytes, kShadowGroupOffset, values.group);
  return bytes;
}

std::vector<std::uint8_t> GameManagerEvents::EncodePlaneFade(const YORB::Ulka::Engine::Math::Vector& colour,
                                                             std::int32_t frames) {
  std::vector<std::uint8_t> bytes(kPlaneFadeSize);
  WriteAt(bytes, 0, colour);
  WriteAt(bytes, kPayloadVectorSize, frames);
  return bytes;
}

std::vector<std::uint8_t> GameManagerEvents::EncodeAmbientOcclusion(const AmbientOcclusionValues& values) {
  std::vector<std::uint8_t> bytes(kAmbientOcclusionSize);
  WriteAt(bytes, 0, values.mode);
  for (std::size_t i = 0; i < 4; ++i) WriteAt(bytes, 4 + 4 * i, values.values[i]);
  return bytes;
}

std::vector<std::uint8_t> GameManagerEvents::EncodeLookUpTable(const LookUpTableValues& values) {
  // The bytes between the value and the vector, and after the scalar, stay 0.
  std::vector<std::uint8_t> bytes(kLookUpTableSize);
  WriteAt(bytes, 0, values.enable);
  WriteAt(bytes, 4, values.value);
  WriteAt(bytes, kColourTableVectorOffset, values.vector);
  WriteAt(bytes, kColourTableScalarOffset, values.scalar);
  return bytes;
}

std::vector<std::uint8_t> GameManagerEvents::EncodeLatitude(const LatitudeValues& values) {
  std::vector<std::uint8_t> bytes(kLatitudeSize);
  WriteAt(bytes, 0, values.enable);
  WriteAt(bytes, 4, values.minimum);
  WriteAt(bytes, 8, values.maximum);
  return bytes;
}

bool GameManagerEvents::DecodePlaneFade(const void* payload, std::size_t size, PlaneFadeValues& out) {
  if (!Fits(payload, size, kPlaneFadeSize)) return false;
  out.colour = ReadVector(payload, 0);
  out.ticks = static_cast<std::int64_t>(ReadAt<std::int32_t>(payload, kPayloadVectorSize)) * kTicksPerFrame;
  return true;
}

bool GameManagerEvents::DecodeCrossFade(const void* payload, std::size_t size, CrossFadeValues& out) {
  if (!Fits(payload, size, kCrossFadeSize)) return false;
  out.ticks = static_cast<std::int64_t>(ReadAt<std::int32_t>(payload, 0)) * kTicksPerFrame;
  out.value = ReadAt<float>(payload, 4);
  return true;
}

bool GameManagerEvents::DecodeAmbientOcclusion(const void* payload, std::size_t size,
                                               AmbientOcclusionValues& out) {
  if (!Fits(payload, size, kAmbientOcclusionSize)) return false;
  out.mode = ReadAt<std::int32_t>(payload, 0);
  for (std::size_t i = 0; i < 4; ++i) out.values[i] = ReadAt<float>(payload, 4 + 4 * i);
  return true;
}

bool GameManagerEvents::DecodeLookUpTable(const void* payload, std::size_t size, LookUpTableValues& out) {
  if (!Fits(payload, size, kLookUpTableSize)) return false;
  out.enable = ReadAt<std::uint32_t>(payload, 0);
  out.value = ReadAt<std::int32_t>(payload, 4);
  out.vector = ReadVector(payload, kColourTableVectorOffset);
  out.scalar = ReadAt<float>(payload, kColourTableScalarOffset);
  return true;
}

bool GameManagerEvents::DecodeLatitude(const void* payload, std::size_t size, LatitudeValues& out) {
  if (!Fits(payload, size, kLatitudeSize)) return false;
  out.enable = ReadAt<std::uint32_t>(payload, 0);
  out.minimum = ReadAt<float>(payload, 4);
  out.maximum = ReadAt<float>(payload, 8);
  return true;
}

bool GameManagerEvents::DecodeFog(const void* payload, std::size_t size, FogValues& out) {
  if (!Fits(payload, size, kFogSize)) return false;
  out.enable = ReadAt<std::uint32_t>(payload, 0);
  out.record = ReadAt<LightEnvParameter>(payload, kFogRecordOffset);
  return true;
}

bool GameManagerEvents::DecodeShadow(const void* payload, std::size_t size, ShadowValues& out) {
  if (!Fits(payload, size, kShadowSize)) return false;
  out.enable = ReadAt<std::uint8_t>(payload, 0);
  out.group = ReadAt<PostEffectParameter::Shadow>(payload, kShadowGroupOffset);
  return true;
}

}  // namespace Application::Scene::Actor::System
