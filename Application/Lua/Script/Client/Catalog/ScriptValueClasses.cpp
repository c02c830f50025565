#include "Application/Lua/Script/Client/Catalog/ScriptValueClasses.h"

#include "Application/Lua/Script/Client/Catalog/InitializationBlockReader.h"
#include "Application/Lua/Script/Client/Control/Math.h"

namespace Application::Lua::Script::Client::Catalog {

void AddScriptValueClasses(ControlCatalog& catalog, const ScriptValueServices& services) {
  using Text = Yorb::Misc::Utf8String;
  catalog.SetInitializationBlockReader(std::make_shared<PackedInitializationBlockReader>());
  auto kindTests = services.kindTests;
  catalog.SetPrototype(Text("Global"), [kindTests] { return new Control::Global(kindTests); });
  catalog.SetPrototype(Text("Math"), [] { return new Control::Math(); });
  auto worldMaster = services.worldMaster;
  catalog.SetPrototype(Text("WorldMaster"), [worldMaster] { return new Control::WorldMaster(worldMaster); });
}

}  // namespace Application::Lua::Script::Client::Catalog
