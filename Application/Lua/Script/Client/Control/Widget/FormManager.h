#pragma once

// Runs a widget's UI command callbacks on the widget's script threads.
// Blocking commands run "_onUICommandEvent" on thread 301, one at a time: a
// command of higher priority than the running one (and than any waiting
// one) cancels the running thread and waits until the cancellation is
// noticed; the widget's next update starts it. Requests run
// "_onUICommandRequest" on the first idle thread from 302 up, at most eight
// at a time. A refused command is dropped without any callback.
//
// The engine cannot take an end listener off a thread, and a widget makes
// a new manager at every form load while old threads may still run: the
// widget registers a listener that lives as long as it does
// (FormManagerHost) and forwards to its current manager.

#include <cstdint>
#include <list>
#include <memory>

#include "Application/Lua/Script/Client/Control/Widget/UICommandEventParameter.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaThread.h"

namespace Application::Lua::Script::Client::Control::Widget {

class FormManager final : public Component::Lua::GameEngine::LuaThreadEndListenerInterface {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using Control = Component::Lua::GameEngine::LuaControlBase;
  using Index = Component::Lua::GameEngine::IndividualIndex;

  static constexpr std::uint16_t kEventThread = 301;
  static constexpr std::uint16_t kFirstRequestThread = 302;
  static constexpr std::size_t kMaxRequests = 8;
  static constexpr const char* kEventFunction = "_onUICommandEvent";
  static constexpr const char* kRequestFunction = "_onUICommandRequest";

  // `endListener` is what the threads are told to report to; null: this
  // manager itself.
  explicit FormManager(Engine engine, LuaThreadEndListenerInterface* endListener = nullptr);
  ~FormManager() override;

  bool StartEvent(Control* widget, const UICommandEventParameter& parameter);
  bool StartRequest(Control* widget, const UICommandEventParameter& parameter);
  void StartPendingIfReady(Control* widget);

  void OnThreadFinished(std::uint16_t threadId);
  void OnThreadCancelled(std::uint16_t threadId);

  // LuaThreadEndListenerInterface.
  void OnRunEnded(Engine, Control*, const Index&, Component::Lua::GameEngine::LuaThreadRef thread) override;
  void OnRunTerminated(Engine, Control*, const Index&, const std::uint16_t& threadId) override;
  void OnRunAborted(Engine, Control*, const Index&, const std::uint16_t& threadId) override;

  const UICommandEventParameter* GetCurrent() const { return current_.get(); }
  const UICommandEventParameter* GetPending() const { return pending_.get(); }
  std::size_t CountRequests() const { return requests_.size(); }

 private:
  void RemoveRequest(std::uint16_t threadId);

  Engine engine_;
  LuaThreadEndListenerInterface* endListener_;
  std::unique_ptr<UICommandEventParameter> current_;
  std::unique_ptr<UICommandEventParameter> pending_;
  std::list<std::unique_ptr<UICommandEventParameter>> requests_;
  bool pendingFlag_ = false;
  bool currentEnded_ = false;
};

// The end listener a widget keeps for its life: forwards to the manager
// it holds at the time of the notice (none: the notice is dropped).
class FormManagerHost final : public Component::Lua::GameEngine::LuaThreadEndListenerInterface {
 public:
  using Engine = FormManager::Engine;

  // A new manager replaces the held one (and whatever it kept waiting).
  FormManager& Replace(Engine engine);
  FormManager* Get() const { return manager_.get(); }

  void OnRunEnded(Engine, FormManager::Control*, const FormManager::Index&,
                  Component::Lua::GameEngine::LuaThreadRef thread) override;
  void OnRunTerminated(Engine, FormManager::Control*, const FormManager::Index&,
                       const std::uint16_t& threadId) override;
  void OnRunAborted(Engine, FormManager::Control*, const FormManager::Index&,
                    const std::uint16_t& threadId) override;

 private:
  std::unique_ptr<FormManager> manager_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
