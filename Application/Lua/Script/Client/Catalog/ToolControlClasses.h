#pragma once

// What the script tools add to the client's control catalog: the controls
// behind "SpreadSheet" (row data of the data sheets) and "Debug" (tool
// methods and the cut-scene preview).

#include <functional>

#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Component/source/Lua/IndividualIndex.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client {
class CutSceneControlList;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Item {
class ItemManager;
}  // namespace Application::Lua::Script::Client::Item

namespace Application::Lua::Script::Client::Name {
class TextModuleAdapter;
}  // namespace Application::Lua::Script::Client::Name

namespace Application::Lua::Script::Client::Catalog {

// With null sheets the spreadsheet control reads the element container's
// data-sheet module; the sheets outlive the catalog.
void AddSpreadSheetClass(ControlCatalog& catalog, Component::Excel::ExcelModuleInterface* sheets = nullptr);

// The debug control's services: the client's live cut-scene controls (not
// owned, alive as long as the catalog) and the text adapter of the current
// start, asked each time the prototype is made (an empty function or a
// null answer leaves the text methods silent), and the characters' item
// managers.
struct DebugServices {
  CutSceneControlList* cutScenes = nullptr;
  std::function<Name::TextModuleAdapter*()> texts;
  // The item manager of a character of the current start (none: no
  // character has items).
  std::function<Item::ItemManager*(Component::Lua::GameEngine::IndividualIndex)> itemManagers;
};
void AddDebugClass(ControlCatalog& catalog, DebugServices services);

}  // namespace Application::Lua::Script::Client::Catalog
