#pragma once

// A data root with a resource module over a file thread that the test serves
// itself, and helpers that write sheet files with the sheet writer.

#include <memory>
#include <string>
#include <vector>

#include "../Resource/ResourceTestSupport.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "support/ServeFileThread.h"
#include "tools/Sheet/SheetWriter.h"

namespace Component::Excel::ExcelTest {

inline std::int64_t g_now = 5000;
inline std::int64_t TestClock() {
  return g_now;
}

class SheetFixture {
 public:
  SheetFixture() : thread_(100, 1000), resources_(&thread_, 1000) {}

  // Serves and settles until nothing is queued or waiting.
  void Pump() { ResourceTest::ServeUntilSettled(thread_, resources_, 50); }

  void WriteName(const std::string& name, const std::string& bytes) { root_.WriteName(name, bytes); }
  void WriteId(std::uint32_t id, const std::string& bytes) { root_.WriteId(id, bytes); }

  ResourceTest::DataRoot root_;
  Component::Resource::FileThread thread_;
  Component::Resource::ResourceModule resources_;
};

inline Tools::Sheet::SheetDefinition Sheet(const std::string& name, const std::vector<std::string>& types,
                                           const std::vector<std::string>& indexes,
                                           const std::string& cache) {
  Tools::Sheet::SheetDefinition sheet;
  sheet.name = name;
  sheet.types = types;
  sheet.indexes = indexes;
  sheet.columnCount = std::to_string(types.size());
  int columnMax = 0;
  for (const std::string& index : indexes) columnMax = std::max(columnMax, std::stoi(index) + 1);
  sheet.columnMax = std::to_string(columnMax);
  sheet.cache = cache;
  return sheet;
}

inline Tools::Sheet::BlockDefinition Block(const std::string& data, int begin, int count,
                                           const std::string& offset, const std::string& enable) {
  return Tools::Sheet::BlockDefinition{data, std::to_string(begin), std::to_string(count), offset, enable};
}

}  // namespace Component::Excel::ExcelTest
