#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Cut::Listeners {

// What a game object hands to a cross fade that starts from it: the camera it
// shows (null or empty: a frozen copy of the current picture) and a value the
// object keeps for the fade.
class ICrossFadeSource {
 public:
  virtual ~ICrossFadeSource() = default;
  virtual void SetValue(std::int32_t value) = 0;
  virtual const char* GetName() const = 0;
};

// What the default post-effect listener needs of the renderer and the game
// and finds on no framework class: the renderer's draw-environment switch,
// the view object's render settings, a game object's cross-fade source and
// the renderer's screen entries by key. The application's world supplies it;
// without one these operations change nothing and answer 0 or null.
class IPostEffectServices {
 public:
  virtual ~IPostEffectServices() = default;
  // true: draw environments with entries of their own use them.
  virtual void SetDrawEnvSwitch(bool on) = 0;
  virtual void SetViewFlag(void* view, std::uint8_t flag) = 0;
  virtual ICrossFadeSource* GetCrossFadeSource(void* object) = 0;
  virtual std::intptr_t GetScreenValue(std::intptr_t value, std::int32_t key) = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
