#include "Application/Lua/Script/Client/Catalog/ToolControlClasses.h"

#include <utility>

#include "Application/Lua/Script/Client/Control/DebugTools/Debug.h"
#include "Application/Lua/Script/Client/Control/SpreadSheet/SpreadSheet.h"

namespace Application::Lua::Script::Client::Catalog {

using Yorb::Misc::Utf8String;
using MadeControl = Component::Lua::GameEngine::LuaControlBase*;

void AddSpreadSheetClass(ControlCatalog& catalog, Component::Excel::ExcelModuleInterface* sheets) {
  catalog.SetPrototype(Utf8String("SpreadSheet"),
                       [sheets]() -> MadeControl { return new Client::Control::SpreadSheet(sheets); });
}

void AddDebugClass(ControlCatalog& catalog, DebugServices services) {
  catalog.SetPrototype(Utf8String("Debug"), [services = std::move(services)]() -> MadeControl {
    auto* debug = new Client::Control::Debug();
    debug->SetCutSceneControls(services.cutScenes);
    debug->SetTextAdapter(services.texts ? services.texts() : nullptr);
    debug->SetItemManagers(services.itemManagers);
    return debug;
  });
}

}  // namespace Application::Lua::Script::Client::Catalog
