#include <gtest/gtest.h>

#include <type_traits>

#include "Application/Lua/Script/Client/ClientScripts.h"
#include "Application/Lua/Script/Client/Command/ServerCommand.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/CommandEventRelationActorBase.h"
#include "Application/Lua/Script/Client/Control/PlainControls.h"
#include "Application/Lua/Script/Client/Control/ResumeCheckers.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/Core/AreaRegistry.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Application/Lua/Script/Client/Core/ErrorHandler.h"
#include "Application/Lua/Script/Client/Core/PendingElementRemovalList.h"
#include "Application/Lua/Script/Client/Core/ScriptParameters.h"
#include "Application/Lua/Script/Client/Core/TextDataReferenceTable.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Lua/Script/Client/StaticActorTable.h"

namespace Application::Lua::Script::Client::ClientHeaders_test {

TEST(ClientHeaders, SeamsAreInterfaces) {
  EXPECT_TRUE(std::is_abstract_v<Main::Element::LuaActorImplInterface>);
  EXPECT_TRUE(std::is_abstract_v<Main::Element::ScriptClientInterface>);
  EXPECT_FALSE(std::is_abstract_v<NullActorImpl>);
  EXPECT_FALSE(std::is_abstract_v<ScriptClient>);
}

}  // namespace Application::Lua::Script::Client::ClientHeaders_test
