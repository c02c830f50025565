#pragma once

// A layout system with the core's defaults, and written layouts loaded
// through the "byl" node factory.

#include <gtest/gtest.h>

#include <memory>

#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace LayoutTesting {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(system_.IsCreated()); }

  YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager* Load(const LayoutFiles::Bytes& file) {
    written_.push_back(std::make_unique<WrittenLayout>(file));
    return written_.back()->Manager();
  }
  static YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutObjectFactory* Factory() {
    return dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutObjectFactory*>(
        YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutObjectFactory());
  }
  static std::uint64_t LiveLayoutBlocks() {
    YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryStatistics statistics;
    YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryManager::Instance().Statistics(&statistics);
    return statistics.allBlocks.Live();
  }
  static YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceObject* Instance(
      const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager, const char* name) {
    return dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceObject*>(
        manager->FindInstanceObjectByName(name));
  }

  LayoutSystemScope system_;
  std::vector<std::unique_ptr<WrittenLayout>> written_;
};

// Whole-life instance of a new base object.
inline LayoutFiles::RecordRef Place(LayoutFiles::LayoutWriter& writer, std::int32_t kind, const char* name,
                                    bool wholeLife = true) {
  LayoutFiles::Instance instance;
  instance.name = name;
  instance.base = writer.AddBaseObject(kind, name);
  instance.wholeLife = wholeLife;
  return writer.AddInstance(instance);
}

}  // namespace LayoutTesting
