#pragma once

#include <memory>

#include "Application/Lua/Script/Client/Control/Global.h"
#include "Application/Lua/Script/Client/Control/WorldMaster.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"

namespace Application::Lua::Script::Client::Catalog {

// What the program wiring gives the value controls: the class tests of
// "_isInstanceOf"'s fixed names and the world master's cut-scene and word
// services. Empty parts answer false, nil or nothing.
struct ScriptValueServices {
  std::shared_ptr<const Control::Global::KindTests> kindTests;
  std::shared_ptr<const Control::WorldMaster::Services> worldMaster;
};

// Puts the packed initialisation reader and the prototypes of "Global",
// "Math" and "WorldMaster" into the catalog.
void AddScriptValueClasses(ControlCatalog& catalog, const ScriptValueServices& services = {});

}  // namespace Application::Lua::Script::Client::Catalog
