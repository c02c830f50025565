#pragma once

// A named list of lights. A model's light sets come from its resource, the
// map layout and the weather build their own. The set never owns its lights.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class ILightContainer;
class LightNode;
enum class LightType : std::uint32_t;
struct LightSetRecord;

class LightSet : public DwMemoryObject {
 public:
  static constexpr std::size_t kReserve = 8;

  LightSet();
  // Name from the record; each listed index below the container's light
  // count appends that light, other indices are skipped.
  LightSet(const LightSetRecord& record, const ILightContainer& container);
  ~LightSet() override;
  LightSet(const LightSet&) = delete;
  LightSet& operator=(const LightSet&) = delete;

  // Appends; with sortByName the set is then ordered by name (byte-wise,
  // ascending) and keeps one light per name, the later of two alike.
  void AddLight(LightNode* light, bool sortByName);
  // Writes the category byte of every light.
  void SetLightCategory(std::uint8_t category);

  std::uint32_t GetLightCount() const { return static_cast<std::uint32_t>(lights_.size()); }
  // Null past the count.
  LightNode* GetLight(std::uint32_t index) const { return index < lights_.size() ? lights_[index] : nullptr; }
  LightNode* const* GetLights() const { return lights_.data(); }
  const char* GetName() const { return name_.c_str(); }

  // Null sets an empty name.
  void SetName(const char* text);
  // Name and light pointers of other (self-copy leaves the set alone).
  void CopyFrom(const LightSet& other);
  // Empties the list; the lights stay alive.
  void ClearLights();
  // Drops every light of that type, keeping the others' order.
  void RemoveLightsOfType(LightType type);

 private:
  std::string name_;
  std::vector<LightNode*> lights_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
