#pragma once

// Layouts for tests, as the program gets them: a file written by the layout
// writer, made into a "byl" resource node by the node factory and set up by
// the layout system. LayoutSystemScope gives the layout system (the core's
// defaults) a memory space for its duration.

#include <cstdint>
#include <memory>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace LayoutTesting {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

class LayoutSystemScope {
 public:
  LayoutSystemScope() {
    created_ = YORB::Ulka::Engine::Lay::Parvel::API::CreateLayoutSystem(nullptr, nullptr) == 0;
  }
  ~LayoutSystemScope() { YORB::Ulka::Engine::Lay::Parvel::API::DestroyLayoutSystem(nullptr); }
  LayoutSystemScope(const LayoutSystemScope&) = delete;
  LayoutSystemScope& operator=(const LayoutSystemScope&) = delete;
  bool IsCreated() const { return created_; }

 private:
  LayoutMemoryScope memory_;
  bool created_ = false;
};

// A resource node over a written file, made by the "byl" node factory.
inline ResourceNode* MakeLayoutNode(const LayoutFiles::Bytes& file, const char* name = "layout") {
  YORB::Ulka::Engine::Lay::Parvel::Resource::LayoutResourceNodeFactory factory;
  ResourceNode* node = nullptr;
  factory.Create(&node, YORB::Ulka::Engine::Lay::Parvel::Resource::GetLayoutTypeCode(), name, file.data(),
                 static_cast<std::uint32_t>(file.size()), nullptr);
  return node;
}

// A written layout set up in the layout system's world; destroyed with it
// unless the test destroyed it first.
class WrittenLayout {
 public:
  explicit WrittenLayout(const LayoutFiles::Bytes& file) : node_(MakeLayoutNode(file)) {
    if (YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutSystem() == nullptr) return;
    manager_ = dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager*>(
        YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutSystem()->CreateLayoutFromResource(node_.Get(),
                                                                                          nullptr));
  }
  ~WrittenLayout() {
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld* world =
        YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutWorld();
    if (manager_ != nullptr && world != nullptr && world->IndexOfLayoutManager(manager_) >= 0)
      world->DestroyLayoutManager(manager_);
  }
  WrittenLayout(const WrittenLayout&) = delete;
  WrittenLayout& operator=(const WrittenLayout&) = delete;

  YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager* Manager() const { return manager_; }
  ResourceNode* Node() const { return node_.Get(); }

 private:
  YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode> node_;
  YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager* manager_ = nullptr;
};

}  // namespace LayoutTesting
