#pragma once

// The base part of a character's status modes: the character it belongs to
// and the two notices a mode gives when it is entered and when it is left
// (both empty until set).

#include "Application/Scene/Shared/Delegate00.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace Application::Scene::Status {

class CharaStatusBase {
 public:
  using Owner = YORB::Ulka::Engine::Fw::SceneObject::Actor;

  explicit CharaStatusBase(Owner* owner);
  virtual ~CharaStatusBase();
  CharaStatusBase(const CharaStatusBase&) = delete;
  CharaStatusBase& operator=(const CharaStatusBase&) = delete;

  Owner* GetOwner() const { return owner_; }
  void SetEnteredNotice(const Delegate00& notice) { entered_ = notice; }
  void SetLeftNotice(const Delegate00& notice) { left_ = notice; }
  const Delegate00& GetEnteredNotice() const { return entered_; }
  const Delegate00& GetLeftNotice() const { return left_; }

 protected:
  // For the modes: give the notices (nothing when empty).
  void NotifyEntered() const { entered_(); }
  void NotifyLeft() const { left_(); }

 private:
  Owner* owner_;
  Delegate00 entered_;
  Delegate00 left_;
};

}  // namespace Application::Scene::Status
