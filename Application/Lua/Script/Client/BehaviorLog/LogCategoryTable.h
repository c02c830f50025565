#pragma once

// Log categories of the main thread's behaviour records by message id, read
// once from the sheet "_worldMasterLogCategory" (column 4). A personal
// category (64-79) adds 1 when the source is not the player; a relational
// one (80-255) adds 0-5 by how source and target relate to the player and
// the player's groups.

#include <cstdint>
#include <functional>
#include <map>

#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client::BehaviorLog {

// The group registry's two membership tests; both false while the player
// is unknown or for the player itself.
class LogGroupMembership {
 public:
  virtual ~LogGroupMembership() = default;
  virtual bool IsInFirstGroup(Component::Lua::GameEngine::IndividualIndex index) const = 0;
  virtual bool IsInLinkedGroup(Component::Lua::GameEngine::IndividualIndex index) const = 0;
};

class LogCategoryTable {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  static constexpr const char* kSheetName = "_worldMasterLogCategory";
  static constexpr std::uint32_t kCategoryColumn = 4;

  // The module is not owned; it is let go once the table is loaded.
  LogCategoryTable(Component::Excel::ExcelModuleInterface* sheets, const LogGroupMembership* groups,
                   std::function<IndividualIndex()> playerIndex);

  // Once per frame until loaded; never asks the module to load the sheet.
  void Update();
  std::uint16_t Lookup(std::uint16_t messageId, IndividualIndex source, IndividualIndex target) const;
  bool IsLoaded() const { return lastRow_ == kLoaded; }

 private:
  static constexpr std::int64_t kLoaded = -1;

  Component::Excel::ExcelModuleInterface* sheets_;
  const LogGroupMembership* groups_;
  std::function<IndividualIndex()> playerIndex_;
  std::map<std::uint16_t, std::uint16_t> personal_;
  std::map<std::uint16_t, std::uint16_t> relational_;
  // Row ids are read as unsigned 32-bit values; -1 once loading is complete.
  std::int64_t lastRow_ = 0;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
