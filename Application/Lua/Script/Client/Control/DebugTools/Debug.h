#pragma once

// The control behind the script class "Debug" (the global control "debug"
// that the server introduces): tool methods for scripts, and the cut-scene
// preview the cut manager asks for, run on the control's preview thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Item/ItemMethods.h"
#include "Application/Scene/Shared/CutScenePreview.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/TentativeArray.h"

namespace Application::Lua::Script::Client {
class CutSceneControlList;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Name {
class TextModuleAdapter;
}  // namespace Application::Lua::Script::Client::Name

namespace Application::Lua::Script::Client::Control {

// Decides which controls "_getAllCharacter" lists for a class name: the
// four base classes by the control's type, any other by the engine's class
// test.
class GetAllCharacterFilter {
 public:
  class CheckerInterface {
   public:
    virtual ~CheckerInterface() = default;
    virtual bool Check(Component::Lua::GameEngine::LuaControlBase* control) const = 0;
  };
  GetAllCharacterFilter(Component::Lua::GameEngine::LuaGameEngine engine,
                        const Yorb::Misc::Utf8String& className);
  bool Check(Component::Lua::GameEngine::LuaControlBase* control) const { return checker_->Check(control); }

 private:
  std::unique_ptr<CheckerInterface> checker_;
};

// The instance name of the player's command debugger of a kind ("dev",
// "gm", "test", "func"; compared exactly): "_comdeb" + the kind in capitals +
// the player's index in eight upper-case hexadecimal digits. Empty for any
// other kind.
Yorb::Misc::Utf8String CommandDebuggerName(const Yorb::Misc::Utf8String& kind,
                                           Component::Lua::GameEngine::IndividualIndex player);

class Debug : public ActorBase, public Scene::Shared::IScriptDebugControl {
 public:
  static constexpr std::uint16_t kPreviewThread = 50;
  static constexpr std::uint16_t kDebugCategory = 31;
  static constexpr const char* kDebugSource = "<debug>";
  static constexpr const char* kHiddenPrefix = "__debug";
  static constexpr const char* kNoFuncDebugger =
      "CommandDebuggerFUNC\u304c\u5b58\u5728\u3057\u307e\u305b\u3093";

  void RegisterMethods(const Context& context) override;
  // Instances share the prototype's services.
  Component::Lua::GameEngine::LuaObject* CreateInstance() override;
  void OnRegistered(Engine engine, const IndividualIndex& index) override;
  // The client's live cut-scene controls, deleted when a preview is cancelled
  // (not owned; none leaves them).
  void SetCutSceneControls(CutSceneControlList* list) { cutScenes_ = list; }
  CutSceneControlList* GetCutSceneControls() const { return cutScenes_; }
  // The client's text adapter for "_getText" and "_printText" (not owned);
  // without it they answer the empty text and log nothing.
  void SetTextAdapter(Name::TextModuleAdapter* adapter) { texts_ = adapter; }
  Name::TextModuleAdapter* GetTextAdapter() const { return texts_; }
  // The item manager of a character (made with its first ask; none, or a
  // null answer: the character has no items).
  using ItemManagers = std::function<Item::ItemManager*(IndividualIndex)>;
  void SetItemManagers(ItemManagers managers) { itemManagers_ = std::move(managers); }

  // The preview on the control's thread 50; a request while it runs is
  // dropped. "_onCutScenePreview" gets the name and the number.
  void StartCutScenePreview(Engine engine, const Text& name, std::int32_t number);
  void CancelCutScenePreview(Engine engine);

  // The scene's face: the same thread, the handler with two numbers.
  bool IsPreviewThreadRunning(Scene::Shared::IScriptObject* object) const override;
  void StartPreviewThread(Scene::Shared::IScriptObject* object, const char* handler, std::int32_t a,
                          std::int32_t b) override;
  void StopPreviewThread(Scene::Shared::IScriptObject* object) override;

  // Glue of the script methods.
  void PrintLog(const Parameters& p);
  void GetClassName(const Parameters& p);
  void GetInstanceName(const Parameters& p);
  void GetAllCharacter(const Parameters& p);
  void GetLowResolutionTime(const Parameters& p);
  void GetTimeCost(const Parameters& p);
  void CopyClipboard(const Parameters& p);
  void CommandDebug(const Parameters& p);
  void GetLocalizedDisplayName(const Parameters& p);
  void GetEventPriority(const Parameters& p);
  void GetCharacterLocation(const Parameters& p);
  void GetPlayingCutSceneActor(const Parameters& p);
  void GetText(const Parameters& p);
  void PrintText(const Parameters& p);
  void GetSpreadSheetAllAttribute(const Parameters& p);
  void IsSpreadSheetExistAttribute(const Parameters& p);
  void GetItem(const Parameters& p);
  void GetAllItem(const Parameters& p);

 private:
  Component::Lua::GameEngine::LuaThreadHandle PreviewThread(Engine engine);
  void RunPreview(Engine engine, const char* handler,
                  Component::Lua::GameEngine::FunctionKickValueList& values);

  // The manager of a character argument; null for any other control.
  Item::ItemManager* ItemManagerOf(const Parameters& p) const;

  Engine engine_;
  CutSceneControlList* cutScenes_ = nullptr;
  Name::TextModuleAdapter* texts_ = nullptr;
  ItemManagers itemManagers_;
};

// "_getAllItem"'s array: the items of a character's ordinary packages in
// package and slot order, each made an item control when the script reads
// it (alive for that read only). The engine owns it once returned.
class GetAllItemTentativeCreator final : public Component::Lua::GameEngine::LuaManyTentativeControlCreator {
 public:
  static constexpr std::size_t kReservedItems = 4096;

  GetAllItemTentativeCreator(Component::Lua::GameEngine::LuaGameEngine engine, Item::ItemManager& manager);
  void RegisterMethods(const Component::Lua::GameEngine::RegistrationContext&) override {}
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return nullptr; }
  void OnRegistered(Component::Lua::GameEngine::LuaGameEngine,
                    const Component::Lua::GameEngine::IndividualIndex&) override {}
  int GetCount() override { return static_cast<int>(items_.size()); }
  Component::Lua::GameEngine::ControlInstance* CreateElement(int i) override;
  const std::vector<Item::ItemLocation>& GetItems() const { return items_; }

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  std::vector<Item::ItemLocation> items_;
};

// The listener of one preview run: deletes itself however the thread ends.
class CutScenePreviewThreadEndListener : public Component::Lua::GameEngine::LuaThreadEndListenerInterface {
 public:
  void OnRunEnded(Component::Lua::GameEngine::LuaGameEngine, Component::Lua::GameEngine::LuaControlBase*,
                  const Component::Lua::GameEngine::IndividualIndex&,
                  Component::Lua::GameEngine::LuaThreadRef) override {
    delete this;
  }
  void OnRunTerminated(Component::Lua::GameEngine::LuaGameEngine, Component::Lua::GameEngine::LuaControlBase*,
                       const Component::Lua::GameEngine::IndividualIndex&, const std::uint16_t&) override;
  void OnRunAborted(Component::Lua::GameEngine::LuaGameEngine, Component::Lua::GameEngine::LuaControlBase*,
                    const Component::Lua::GameEngine::IndividualIndex&, const std::uint16_t&) override {
    delete this;
  }
  // An early end (a cancel) deletes the list's live cut-scene controls.
  explicit CutScenePreviewThreadEndListener(CutSceneControlList* cutScenes) : cutScenes_(cutScenes) {}

 private:
  CutSceneControlList* cutScenes_;
};

}  // namespace Application::Lua::Script::Client::Control
