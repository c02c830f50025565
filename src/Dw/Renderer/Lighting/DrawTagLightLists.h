#pragma once

// A draw tag's own light lists (a model instance's), each a vector of light
// pointers: DrawTag::GetLightLists points at GetLightListCount of them.

#include <vector>

#include "src/Dw/Renderer/Core/DrawTag.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class LightNode;

using TagLightList = std::vector<LightNode*>;

inline const TagLightList* GetTagLightLists(const DrawTag& tag) {
  return static_cast<const TagLightList*>(tag.GetLightLists());
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
