#pragma once

// The control of every player character ("PlayerBaseClass"): 40 script
// methods for commands, talks and emotes, server requests, cancels, screen
// fades, input locks, the lock-on target, map loads, music, weather, the
// game-master rank and touch attributes. Each method is bound directly to a
// virtual hook of the same name; only the local player's control
// (`MyPlayer`) gives the hooks effect. On any other player's control a hook
// changes nothing and, where the method declares results, answers neutral
// values (false, 0, nil), so that a script asking another player gets no
// error (a missing result would be the client's first error and lock the
// local player's input).

#include "Application/Lua/Script/Client/Chara/CharaBase.h"

namespace Application::Lua::Script::Client::Control {

class PlayerBase : public Chara::CharaBase {
 public:
  static constexpr std::size_t kHookCount = 40;

  using CharaBase::CharaBase;

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new PlayerBase(GetServices()); }

  // The hooks, in the order of the methods.
  virtual void ExecuteCommand(const Parameters& p);
  virtual void ExecuteTalk(const Parameters& p);
  virtual void ExecuteEmote(const Parameters& p);
  virtual void CallServerOnCommand(const Parameters& p);
  virtual void DoServerOnCommand(const Parameters& p) const;
  virtual void CanExecuteCommand(const Parameters& p) const;
  virtual void CanExecuteTalk(const Parameters& p) const;
  virtual void CanExecuteEmote(const Parameters& p) const;
  virtual void CancelCommand(const Parameters& p) const;
  virtual void CancelTalk(const Parameters& p) const;
  virtual void CancelNotice(const Parameters& p) const;
  virtual void CancelEmote(const Parameters& p) const;
  virtual void CancelPush(const Parameters& p) const;
  virtual void BreakCommand(const Parameters& p) const;
  virtual void IsEventPlaying(const Parameters& p) const;
  virtual void IsCommandPlaying(const Parameters& p) const;
  virtual void FadeIn(const Parameters& p);
  virtual void FadeOut(const Parameters& p);
  virtual void WaitForFading(const Parameters& p) const;
  virtual void IsFading(const Parameters& p) const;
  virtual void CancelFading(const Parameters& p) const;
  virtual void FadeInAfterWarp(const Parameters& p);
  virtual void Chat(const Parameters& p) const;
  virtual void LockPlayerControl(const Parameters& p) const;
  virtual void UnlockPlayerControl(const Parameters& p) const;
  virtual void IsPlayerControlEnabled(const Parameters& p) const;
  virtual void LockLockonControl(const Parameters& p) const;
  virtual void UnlockLockonControl(const Parameters& p) const;
  virtual void IsLockonControlEnabled(const Parameters& p) const;
  virtual void LockCameraControl(const Parameters& p) const;
  virtual void UnlockCameraControl(const Parameters& p) const;
  virtual void IsCameraControlEnabled(const Parameters& p) const;
  virtual void SetLockonTarget(const Parameters& p) const;
  virtual void GetLockonTarget(const Parameters& p) const;
  virtual void WaitForMapLoaded(const Parameters& p) const;
  virtual void SetMusic(const Parameters& p) const;
  virtual void SetWeather(const Parameters& p) const;
  virtual void GetGMRank(const Parameters& p) const;
  virtual void SetTouchAttribute(const Parameters& p);
  virtual void IsTouching(const Parameters& p) const;

 protected:
  // The neutral answers of a player that is not the local one.
  static void AnswerFalse(const Parameters& p);
  static void AnswerZero(const Parameters& p);
  static void AnswerNone(const Parameters& p);
};

}  // namespace Application::Lua::Script::Client::Control
