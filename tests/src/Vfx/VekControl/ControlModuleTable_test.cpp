#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "src/Vfx/VekControl/ControlModuleTableCheck.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"

namespace YORB::Ulka::Engine::Vfx::VekControl {
namespace {

struct LinkedData {
  float value;
  const float* source;
  const void* target;
};
constexpr std::size_t kLinks[] = {offsetof(LinkedData, source), offsetof(LinkedData, target)};
constexpr std::size_t kLinkPastEnd[] = {sizeof(LinkedData)};

ControlModuleDescriptor Module(const char* path) {
  ControlModuleDescriptor d;
  d.classPath = path;
  d.dataSize = sizeof(LinkedData);
  d.dataAlignment = alignof(LinkedData);
  d.instanceSize = sizeof(LinkedData) + 16;
  d.linkTable = {kLinks, 2};
  return d;
}

TEST(ControlModuleTable, CheckFindsTheFirstFault) {
  struct Case {
    const char* name;
    void (*spoil)(ControlModuleDescriptor&);
    TableFault fault;
  };
  const Case cases[] = {
      {"sound", [](ControlModuleDescriptor&) {}, TableFault::None},
      {"no path", [](ControlModuleDescriptor& d) { d.classPath = nullptr; }, TableFault::MissingClassPath},
      {"duplicate path", [](ControlModuleDescriptor& d) { d.classPath = "A"; },
       TableFault::DuplicateClassPath},
      {"alignment 0", [](ControlModuleDescriptor& d) { d.dataAlignment = 0; }, TableFault::BadAlignment},
      {"alignment 12", [](ControlModuleDescriptor& d) { d.dataAlignment = 12; }, TableFault::BadAlignment},
      {"data over instance", [](ControlModuleDescriptor& d) { d.instanceSize = 4; },
       TableFault::DataLargerThanInstance},
      {"link past the data",
       [](ControlModuleDescriptor& d) {
         d.referenceTable = {kLinkPastEnd, 1};
       },
       TableFault::OffsetOutsideData},
      {"link table without offsets",
       [](ControlModuleDescriptor& d) {
         d.linkTable = {nullptr, 1};
       },
       TableFault::OffsetOutsideData},
  };
  for (const Case& c : cases) {
    ControlModuleDescriptor modules[2] = {Module("A"), Module("B")};
    c.spoil(modules[1]);
    const TableCheck check = CheckControlModuleTable({modules, 2, nullptr, 0});
    EXPECT_EQ(check.fault, c.fault) << c.name;
    if (c.fault != TableFault::None) {
      EXPECT_EQ(check.index, 1u) << c.name;
    }
  }
  EXPECT_EQ(CheckControlModuleTable({nullptr, 3, nullptr, 0}).fault, TableFault::NullArray);
  const FamilyControlInfo family{"F", nullptr, 1, nullptr, 0, nullptr};
  ControlModuleDescriptor one = Module("A");
  EXPECT_EQ(CheckControlModuleTable({&one, 1, &family, 1}).fault, TableFault::MissingClassPath);
}

TEST(ControlModuleTable, EngineTableIsSoundAndHoldsTheRootLeaves) {
  const ControlModuleTable& table = Controls::EngineControlModuleTable();
  EXPECT_EQ(CheckControlModuleTable(table).fault, TableFault::None);
  const char* needed[] = {Controls::kLeafLifePath, Controls::kMatrixLeafPath, Controls::kColorRGBALeafPath};
  for (const char* path : needed) {
    bool found = false;
    for (std::uint32_t i = 0; i < table.count; ++i) {
      if (std::strcmp(table.descriptors[i].classPath, path) == 0) {
        found = true;
        EXPECT_NE(table.descriptors[i].functions.command, nullptr) << path;
      }
    }
    EXPECT_TRUE(found) << path;
  }
  // Every base a module names is in the table, and module numbers are unique.
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const ControlModuleDescriptor& d = table.descriptors[i];
    for (std::uint32_t j = 0; j < i; ++j) {
      EXPECT_NE(table.descriptors[j].moduleNumber, d.moduleNumber) << d.classPath;
    }
    if (d.baseClassPath == nullptr) continue;
    bool baseFound = false;
    for (std::uint32_t j = 0; j < table.count; ++j) {
      baseFound = baseFound || std::strcmp(table.descriptors[j].classPath, d.baseClassPath) == 0;
    }
    EXPECT_TRUE(baseFound) << d.classPath;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl
