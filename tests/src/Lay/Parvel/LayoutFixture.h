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

namespace Lay = YORB::Ulka::Engine::Lay::Parvel;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(system_.IsCreated()); }

  L::LayoutManager* Load(const LayoutFiles::Bytes& file) {
    written_.push_back(std::make_unique<WrittenLayout>(file));
    return written_.back()->Manager();
  }
  static L::LayoutObjectFactory* Factory() {
    return dynamic_cast<L::LayoutObjectFactory*>(LayApi::GetLayoutObjectFactory());
  }
  static std::uint64_t LiveLayoutBlocks() {
    Lay::LayoutMemoryStatistics statistics;
    Lay::LayoutMemoryManager::Instance().Statistics(&statistics);
    return statistics.allBlocks.Live();
  }
  static L::LayoutInstanceObject* Instance(const L::ILayoutManager* manager, const char* name) {
    return dynamic_cast<L::LayoutInstanceObject*>(manager->FindInstanceObjectByName(name));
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
