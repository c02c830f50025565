#pragma once

// One named layer of the draw manager: its drawables (counted references),
// their spatial index, the bucket set its tags go to and its switches.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawables/SpatialIndex.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

struct DrawLayer {
  static constexpr std::size_t kDrawableReserve = 1000;

  DrawLayer(const char* layerName, std::int32_t set)
      : name(layerName != nullptr ? layerName : ""), bucketSet(set) {
    drawables.reserve(kDrawableReserve);
  }

  std::string name;
  std::vector<SceneGraph::Held<DrawableNode>> drawables;
  DrawableIndex index;
  std::int32_t bucketSet;
  std::uint8_t enabled = 1;
  std::uint8_t frustumCull = 1;
  std::uint8_t clearDepth = 0;
  std::uint8_t nearRange = 0;
  std::uint8_t depthPass = 0;
  void (*afterLayer)() = nullptr;
  // Kept for the framework's layer table: a switch and an object the
  // renderer does not read.
  std::uint8_t extraSwitch = 0;
  void* layerObject = nullptr;
  // The scene copy (the draw manager's hook A) is made before this layer is drawn.
  std::uint8_t sceneCopyBefore = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
