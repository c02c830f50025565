#pragma once

// The script control of the client's desktop (index 0xC0000024), a widget
// whose element is the desktop's form: the message and log pools written
// through the behaviour logger, the text commands parsed by the shell
// command module, the target cursors, keyboard focus among the widgets, and
// the callbacks of the target cursors and of warps.

#include <cstdint>
#include <memory>
#include <optional>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"
#include "Application/Misc/ShellCommandModule.h"

namespace Application::Lua::Script::Client {
class CutSceneAccess;
class ElementAccess;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Nameplate {
class NameplateAccess;
}  // namespace Application::Lua::Script::Client::Nameplate

namespace Application::Lua::Script::Client::Control {

// What the desktop widget reaches of the client (the element access's log,
// target element and shell commands, and the behaviour logger).
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  virtual Misc::ShellCommandModule* GetShellCommands() = 0;
  virtual BehaviorLog::BehaviorLogger* GetLogger() = 0;
  // Empties the main-thread message log.
  virtual void ClearLog() = 0;
  // The target element's cursors 1..count, none current.
  virtual void CreateTargetCursors(std::int32_t count) = 0;
  // The user configuration and macro stores; null leaves them alone.
  virtual ElementAccess* GetElementAccess() { return nullptr; }
  // The target element's cursors and the target-cursor control locks; null
  // leaves them alone.
  virtual Nameplate::NameplateAccess* GetNameplates() { return nullptr; }
  virtual CutSceneAccess* GetCutScenes() { return nullptr; }
  // The group registry's pending player-group processor: marked when the
  // widget starts; the widget's scripts run once there is none any more.
  virtual void MarkPendingPlayerGroup() {}
  virtual bool HasPendingPlayerGroup() { return false; }
};

class DesktopWidget : public Widget::WidgetBase, public Actor::DesktopWidgetRole {
 public:
  static constexpr IndividualIndex kDesktopWidgetIndex = 0xC0000024u;
  static constexpr IndividualIndex kNoElement = 0xC0000000u;
  static constexpr std::uint32_t kWidgetElementKind = 22;
  static constexpr IndividualIndex kDesktopElementIndex = 0xC0000007u;

  // The widget services reach the desktop's own form element.
  explicit DesktopWidget(DesktopServices* services = nullptr, const Widget::WidgetServices& widgets = {})
      : WidgetBase(widgets), services_(services), messagePoolReady_(std::make_shared<bool>(true)) {}

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override {
    return new DesktopWidget(services_, GetServices());
  }
  std::uint32_t GetElementKind() const override { return kWidgetElementKind; }
  // The first switch-on is held back until the group registry is ready: the
  // widget goes inactive again and its update switches it on for good.
  void OnStart(Engine engine) override;
  void Update(Engine engine, const IndividualIndex& index) override;
  bool IsActivationPending() const { return activationPending_; }
  // Once initialized the widget is bound to the desktop element.
  bool IsInitialized() const override;
  // Deletes the cursors it made and unbinds the desktop element.
  void Finalize(Engine engine, const IndividualIndex& index) override;

  // Glue of the script methods.
  void AppendMessagePool(const Parameters& p);
  void AppendLogPool(const Parameters& p);
  void ClearLogPool(const Parameters& p);
  void InitTargetCursors(const Parameters& p);
  void ParseTextCommand(const Parameters& p);
  void SetTargetCursorImage(const Parameters& p);
  void SetTargetableDistance(const Parameters& p);
  void GetCurrentTargetCursor(const Parameters& p);
  void SetCurrentTargetCursor(const Parameters& p);
  void SetAllTargetCursorMask(const Parameters& p);
  void GetTargetCharacter(const Parameters& p);
  void SetTargetCharacter(const Parameters& p);
  void GetKeyboardFocusedWidget(const Parameters& p);
  void SetKeyboardFocusedWidget(const Parameters& p);
  void LockTargetCursorControl(const Parameters& p);
  void UnlockTargetCursorControl(const Parameters& p);
  void IsTargetCursorControlEnabled(const Parameters& p);
  void SetLockonCursorImage(const Parameters& p);
  void SetUserConfig(const Parameters& p);
  void GetUserConfig(const Parameters& p);
  void SaveUserConfig(const Parameters& p);
  void SetUserMacroTitle(const Parameters& p);
  void GetUserMacroTitle(const Parameters& p);
  void SetUserMacroIcon(const Parameters& p);
  void GetUserMacroIcon(const Parameters& p);
  void SetUserMacroData(const Parameters& p);
  void GetUserMacroData(const Parameters& p);
  void SaveUserMacro(const Parameters& p);
  void LoadWord(const Parameters& p);
  void UnloadWord(const Parameters& p);

  // The main thread reached the waiting message: every waiting
  // "_appendMessagePool" goes on.
  void OnMessageHandled() override { *messagePoolReady_ = true; }
  bool IsMessagePoolReady() const { return *messagePoolReady_; }

  // Target cursors (0-based cursor index, element index).
  bool CheckTargetable(Engine engine, std::int32_t cursor, IndividualIndex element);
  void NotifyTargetChanged(Engine engine, std::int32_t cursor, IndividualIndex element);
  void NotifyTargetDecided(Engine engine, std::int32_t cursor, IndividualIndex element);
  // "_onPostWarp" only follows an "_onPreWarp".
  void OnPreWarp(Engine engine, std::int32_t value) override;
  void OnPostWarp(Engine engine, std::int32_t value) override;

  // Actor::DesktopWidgetRole: the target element's questions and notices
  // through the desktop element's actor (the element id as the element
  // side passes it; the selected target plays no part).
  bool CheckTargetable(Engine engine, std::int32_t cursor, std::int32_t element, std::int32_t) override {
    return CheckTargetable(engine, cursor, static_cast<IndividualIndex>(element));
  }
  void NotifyTargetChanged(Engine engine, std::int32_t cursor, std::int32_t element) override {
    NotifyTargetChanged(engine, cursor, static_cast<IndividualIndex>(element));
  }
  void NotifyTargetDecided(Engine engine, std::int32_t cursor, std::int32_t element) override {
    NotifyTargetDecided(engine, cursor, static_cast<IndividualIndex>(element));
  }

  std::int32_t GetTargetCursorCount() const { return targetCursorCount_; }

  // Macro positions as scripts count them (page 1-5, macro 1-20, line
  // 1-10); others are refused before the store is reached.
  // A cursor number of a script (1..count) as the target element's 0-based
  // cursor; none outside that range.
  std::optional<std::int32_t> CursorOf(std::int64_t number) const;
  static bool IsMacroPosition(std::int64_t page, std::int64_t macro);
  static bool IsMacroLinePosition(std::int64_t page, std::int64_t macro, std::int64_t line);

 private:
  void AppendPool(const Parameters& p, bool message);
  ElementAccess* Access() const { return services_ != nullptr ? services_->GetElementAccess() : nullptr; }
  Nameplate::NameplateAccess* Nameplates() const {
    return services_ != nullptr ? services_->GetNameplates() : nullptr;
  }
  // The control of the element for a target callback: null for the no-element
  // index; false when the index names no control.
  bool FindTargetControl(Engine engine, IndividualIndex element,
                         Component::Lua::GameEngine::LuaControlBase*& control);
  void NotifyTarget(Engine engine, const char* callback, std::int32_t cursor, IndividualIndex element);

  DesktopServices* services_;
  std::int32_t targetCursorCount_ = 0;
  // Shared with the waiting checkers, which may outlive a call.
  std::shared_ptr<bool> messagePoolReady_;
  bool preWarpDelivered_ = false;
  mutable bool desktopBound_ = false;
  bool activationPending_ = false;
};

}  // namespace Application::Lua::Script::Client::Control
