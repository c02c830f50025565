#pragma once

// What a drawable offers its light sets when they are built from a model's
// light-set records: its lights by index and its light sets.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

class LightNode;
class LightSet;

class ILightContainer {
 public:
  virtual ~ILightContainer() = default;
  virtual std::uint32_t GetLightCount() const = 0;
  // index below GetLightCount.
  virtual LightNode* GetLight(std::uint32_t index) const = 0;
  virtual std::uint32_t GetLightSetCount() const = 0;
  virtual LightSet* GetLightSet(std::uint32_t index) const = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
