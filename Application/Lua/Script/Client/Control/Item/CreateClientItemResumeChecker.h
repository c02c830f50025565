#pragma once

// The wait of "_createVirtualItem": the client item's class loads, the item
// is placed in package 255, its control is made and told "_onInit", then
// the script waits until the spreadsheets the item's scripts bound have
// loaded. The resumed call receives the control (nil when the item could
// not be made), held like the control of any item method's answer.

#include <memory>

#include "Application/Lua/Script/Client/Item/ItemMethods.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaThread.h"

namespace Application::Lua::Script::Client::Control {

class ItemBase;
struct ItemControlServices;

class CreateClientItemResumeChecker final : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  CreateClientItemResumeChecker(Component::Lua::GameEngine::LuaGameEngine engine,
                                std::unique_ptr<Item::ClientItemCreation> creation, bool extended,
                                const ItemControlServices* services);
  // A control not handed over (the thread ended while it waited) is
  // released, and the client item with it.
  ~CreateClientItemResumeChecker() override;
  CreateClientItemResumeChecker(const CreateClientItemResumeChecker&) = delete;
  CreateClientItemResumeChecker& operator=(const CreateClientItemResumeChecker&) = delete;

  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;
  void PushResults(Component::Lua::GameEngine::LuaGameEngine engine,
                   Component::Lua::GameEngine::LuaThreadRef thread,
                   Component::Lua::GameEngine::ReturnValueList& results) override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  std::unique_ptr<Item::ClientItemCreation> creation_;
  // Made for nobody: the checker holds it until the resumed call takes it.
  ItemBase* control_ = nullptr;
  bool extended_;
  const ItemControlServices* services_;
};

}  // namespace Application::Lua::Script::Client::Control
