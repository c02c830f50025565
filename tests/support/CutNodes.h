#pragma once

// A cut resource node made from written cut bytes, as the resource module
// would make it from a file: the tests that play cuts through the real
// scheduler and player start from one.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace TestSupport {

// The node keeps its own copy of the bytes.
inline YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>
MakeCutSceneNode(const std::vector<std::uint8_t>& bytes) {
  namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  EXPECT_TRUE(factory.Create(&node, Sch::kTypeCutScene, "cut", bytes.data(),
                             static_cast<std::uint32_t>(bytes.size()), nullptr));
  return YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode>(
      dynamic_cast<Sch::CutDataResourceNode*>(node));
}

}  // namespace TestSupport
