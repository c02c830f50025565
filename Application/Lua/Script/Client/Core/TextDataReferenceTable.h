#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client {

// Text sheets held permanently by controls: a sheet stays loaded while any
// control holds it. Counts by sheet name, in name order.
class TextDataReferenceTable {
 public:
  using Text = Yorb::Misc::Utf8String;

  // The first reference asks the module to load the sheet of that id.
  void Add(Component::Excel::ExcelModuleInterface* sheets, const Text& name, std::uint32_t sheetId);
  // The last reference asks the module to let the sheet go.
  void Release(Component::Excel::ExcelModuleInterface* sheets, const Text& name);
  std::uint16_t CountOf(const Text& name) const;

 private:
  std::map<std::string, std::uint16_t> counts_;
};

}  // namespace Application::Lua::Script::Client
