#include "src/Dw/Renderer/Lighting/LightSet.h"

#include <map>

#include "src/Dw/Renderer/Lighting/ILightContainer.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

LightSet::LightSet() {
  lights_.reserve(kReserve);
}

LightSet::LightSet(const LightSetRecord& record, const ILightContainer& container) : name_(record.name) {
  lights_.reserve(kReserve);
  const std::uint32_t available = container.GetLightCount();
  for (std::uint32_t index : record.lightIndices)
    if (index < available) lights_.push_back(container.GetLight(index));
}

LightSet::~LightSet() = default;

void LightSet::AddLight(LightNode* light, bool sortByName) {
  lights_.push_back(light);
  if (!sortByName) return;
  // std::string orders byte-wise (as unsigned bytes); a later light of an
  // equal name takes the earlier one's place.
  std::map<std::string, LightNode*> byName;
  for (LightNode* l : lights_) {
    const char* name = l != nullptr ? l->GetName() : nullptr;
    byName[name != nullptr ? name : ""] = l;
  }
  lights_.clear();
  for (const auto& entry : byName) lights_.push_back(entry.second);
}

void LightSet::SetLightCategory(std::uint8_t category) {
  for (LightNode* l : lights_)
    if (l != nullptr) l->SetCategory(category);
}

void LightSet::SetName(const char* text) {
  name_ = text != nullptr ? text : "";
}

void LightSet::CopyFrom(const LightSet& other) {
  if (&other == this) return;
  name_ = other.name_;
  lights_ = other.lights_;
}

void LightSet::RemoveLightsOfType(LightType type) {
  std::erase_if(lights_,
                [type](const LightNode* light) { return light != nullptr && light->GetType() == type; });
}

void LightSet::ClearLights() {
  lights_.clear();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
