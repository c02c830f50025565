#pragma once

// The instance records of a model resource, read once and checked against
// their chunks; shared by the single and the merged drawable builds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Renderer {

class ModelResourceNode;

namespace InstanceCreator::Detail {

// The instance record ("MINS" "HEAD"): +0 joint, +4 model index (big-endian),
// +8 value, +9 draw mask, +10 group bit, +11 light count, +12 four light
// indices, +16 the instance scalar (stored as is).
inline constexpr std::size_t kInstanceRecordSize = 20;
inline constexpr std::size_t kInstanceLights = 4;
// Models of this version and later carry the instance scalar.
inline constexpr std::uint32_t kScalarVersion = 18;

struct InstanceRecord {
  std::int32_t joint = -1;
  std::uint32_t model = 0;
  std::uint8_t value = 0;
  std::uint8_t drawMask = 0;
  std::uint8_t groupBit = 0;
  std::uint8_t lightCount = 0;  // at most kInstanceLights
  std::uint8_t lights[kInstanceLights] = {};
  float scalar = -1.0f;
  std::string name;
};

// The "MINS" chunks of the model's instance table, each with a "HEAD" of at
// least kInstanceRecordSize bytes; anything else is skipped.
std::vector<InstanceRecord> ReadInstances(const ModelResourceNode& model);

}  // namespace InstanceCreator::Detail

}  // namespace YORB::Ulka::Engine::Dw::Renderer
