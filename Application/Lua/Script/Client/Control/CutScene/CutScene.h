#pragma once

// The script control ("CutScene") through which scripts start, replay and
// skip the cut scene the cut manager element plays, and through which the
// cut scene's script-facing clips reach the scripts as callbacks. Every
// instance has the fixed index 0xC0000005, the cut manager element's id,
// and is bound to that element: its notices reach the control bound last.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Event/WaitingCheckers.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"
#include "Component/source/Lua/LuaThread.h"

namespace Application::Lua::Script::Client {
class CutSceneAccess;
}

namespace Application::Lua::Script::Client::Control {

// What the cut-scene controls work through; the program wiring makes one
// record per script client and gives it to the class's prototype.
struct CutSceneServices {
  CutSceneAccess* access = nullptr;
  CutSceneControlList* controls = nullptr;
  // Makes the instance under the index and starts its "_onInit" with the
  // values; none makes it with the engine alone.
  std::function<Component::Lua::GameEngine::LuaControlBase*(
      Component::Lua::GameEngine::LuaGameEngine, const Yorb::Misc::Utf8String& instanceName,
      const Yorb::Misc::Utf8String& className, Component::Lua::GameEngine::IndividualIndex,
      Component::Lua::GameEngine::FunctionKickValueList& values)>
      createActor;
};

class CutScene : public ActorBase,
                 public Component::Lua::GameEngine::LuaThreadEndListenerInterface,
                 public CutSceneListEntry,
                 public Actor::CutSceneRole {
 public:
  static constexpr IndividualIndex kCutSceneIndex = 0xC0000005u;
  // The threads of the clip callbacks.
  static constexpr std::uint16_t kOpenUIThread = 400;
  static constexpr std::uint16_t kPersonageThread = 401;
  static constexpr std::uint16_t kPreviewSetupThread = 402;
  // Widget kinds the UI clips address, from 1.
  static constexpr std::int32_t kMessageWidget = 1;
  static constexpr std::int32_t kAskWidget = 3;

  // The wait of a "_play" or "_replay" call: resumed by the end notice with
  // (ended, value).
  class PlayingResumeChecker final : public Event::LinkedResumeChecker {
   public:
    void Check(std::int32_t& status, Engine, Component::Lua::GameEngine::LuaThreadRef) override;
    void PushResults(Engine, Component::Lua::GameEngine::LuaThreadRef,
                     Component::Lua::GameEngine::ReturnValueList& results) override;
    void Settle(bool ended, std::int32_t value);

   private:
    std::int32_t value_ = 0;
    bool ended_ = false;
    bool done_ = false;
  };

  struct InitializationClipArguments {
    virtual ~InitializationClipArguments() = default;
    std::vector<std::int32_t> personages;
    Text previewSetup;
  };

  explicit CutScene(const CutSceneServices* services = nullptr) : services_(services) {}
  ~CutScene() override;

  // ActorBase.
  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new CutScene(services_); }
  void Finalize(Engine engine, const IndividualIndex& index) override;
  ReleaseStatus OnRelease(Engine) override { return ReleaseStatus::kKeepPending; }
  Component::Lua::GameEngine::LuaControlBase* CreateActor(
      Engine engine, const Text& instanceName, const Text& className,
      Component::Lua::GameEngine::FunctionKickValueList& values, std::uint16_t threadId) override;
  void OnDeleted(Engine engine, const IndividualIndex& index, std::uint16_t threadId) override;

  // The end of an "_onOpenUIClip" thread answers the oldest open request.
  void OnRunEnded(Engine engine, Component::Lua::GameEngine::LuaControlBase*, const IndividualIndex&,
                  Component::Lua::GameEngine::LuaThreadRef thread) override;

  // CutSceneListEntry.
  bool IsPending() const override { return pending_; }
  bool IsPlaying() const override { return !waitingPlays_.IsEmpty(); }
  Component::Lua::GameEngine::LuaControlBase* GetListedControl() override { return this; }
  void OnListedControlDeleted(Engine engine, IndividualIndex index, std::uint16_t value) override {
    OnDeleted(engine, index, value);
  }

  // The cut manager's notices, forwarded by the element's actor implementation.
  void OnPreviewSetupClip(Engine engine, const Text& text) override;
  void OnInitializationClip(Engine engine, const std::vector<std::int32_t>& personages);
  void OnShowUIClip(Engine engine, std::int32_t widget, std::int32_t p1, std::int32_t p2,
                    const std::vector<std::int32_t>& integers, const std::vector<Text>& texts);
  void OnHideUIClip(Engine engine, std::int32_t widget, std::int32_t p1);
  void OnOpenUIClip(Engine engine, std::int32_t widget, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                    const std::vector<std::int32_t>& integers, const std::vector<Text>& texts);
  void OnEndCut(Engine engine, bool ended, std::int32_t value);

  // Actor::CutSceneRole: the notices as the element's actor implementation
  // carries them (show: widget, p1, p2 and two integers; open: widget, p1,
  // p2, p3 and two integers; no texts).
  void OnInitializationClip(Engine engine, const std::vector<std::uint32_t>& personages) override;
  void OnShowUIClip(Engine engine, const std::uint32_t (&values)[5]) override;
  void OnHideUIClip(Engine engine, std::uint32_t widget, std::uint32_t p1) override;
  void OnOpenUIClip(Engine engine, const std::uint32_t (&values)[6]) override;
  void OnEndCut(Engine engine, std::uint32_t ended, std::uint32_t value) override {
    OnEndCut(engine, ended != 0, static_cast<std::int32_t>(value));
  }

  const Text& GetFileName() const { return fileName_; }
  const InitializationClipArguments* GetInitializationArguments() const { return initialization_.get(); }
  std::size_t GetWaitingPlayCount() const { return waitingPlays_.GetCount(); }

  // Glue of the script methods.
  void SetFilename(const Parameters& p);
  void LoadCutScene(const Parameters& p);
  void Play(const Parameters& p);
  void Replay(const Parameters& p);
  void Skip(const Parameters& p) const;

  // The names of the widget kinds 1 to 5; empty for any other kind.
  static Text WidgetName(std::int32_t widget);

 private:
  void WaitForEnd(const Parameters& p);
  void RunFinalization(Engine engine);
  void StartClipThread(Engine engine, std::uint16_t thread, const char* function,
                       Component::Lua::GameEngine::FunctionKickValueList& values, bool listen);

  const CutSceneServices* services_;
  // Every "_play" or "_replay" call waiting now: each checker belongs to its
  // thread and leaves the set when its thread lets it go.
  Event::WaitingCheckers waitingPlays_;
  std::unique_ptr<InitializationClipArguments> initialization_;
  Text fileName_;
  bool pending_ = false;
};

}  // namespace Application::Lua::Script::Client::Control
