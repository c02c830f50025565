#pragma once

// The face of a character: its expression layers, lip motions and blinking.
// Their motions are not built yet; the requests the cut clips make of lips
// and blinking are kept as pending values.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaFacialController {
 public:
  static constexpr const char* kDefaultExpression = "cfxf_default";
  // The default expression applied when the action set changes.
  static constexpr std::int32_t kDefaultEasing = 0;
  static constexpr std::int32_t kDefaultFadeFrames = 10;
  static constexpr std::int32_t kHeld = -1;

  explicit CharaFacialController(CharaActor* owner) : owner_(owner) {}
  CharaFacialController(const CharaFacialController&) = delete;
  CharaFacialController& operator=(const CharaFacialController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Facial.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Facial.Reset"); }
  void Update(float) { TraceCharaCall(owner_, "Facial.Update"); }
  void RequestExpression(const char*, std::int32_t, std::int32_t, std::int32_t) {
    TraceCharaCall(owner_, "Facial.RequestExpression");
  }
  void ApplyDefaultExpression() { TraceCharaCall(owner_, "Facial.ApplyDefaultExpression"); }

 private:
  CharaActor* owner_;
};

// What lips and blinking share: a suspension timer and one pending request.
struct CharaFacePending {
  float timer = 0.0f;
  bool pending = false;
  std::int32_t type = 0;
  std::int32_t value = 0;
};

class CharaLipController {
 public:
  explicit CharaLipController(CharaActor* owner) : owner_(owner) {}
  CharaLipController(const CharaLipController&) = delete;
  CharaLipController& operator=(const CharaLipController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Lip.Setup"); }
  void Reset() {
    TraceCharaCall(owner_, "Lip.Reset");
    state_ = {};
  }
  void Update(float) { TraceCharaCall(owner_, "Lip.Update"); }
  // While suspended only types 2 and 3 are taken (as pending values, the
  // pending flag unchanged); otherwise the request becomes pending.
  void Request(std::int32_t type, std::int32_t value);
  void Suspend(float frames) {
    TraceCharaCall(owner_, "Lip.Suspend");
    state_.timer = frames;
  }
  const CharaFacePending& GetPending() const { return state_; }

 private:
  CharaActor* owner_;
  CharaFacePending state_;
};

class CharaBlinkController {
 public:
  explicit CharaBlinkController(CharaActor* owner) : owner_(owner) {}
  CharaBlinkController(const CharaBlinkController&) = delete;
  CharaBlinkController& operator=(const CharaBlinkController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Blink.Setup"); }
  void Reset() {
    TraceCharaCall(owner_, "Blink.Reset");
    state_ = {};
  }
  void Update(float) { TraceCharaCall(owner_, "Blink.Update"); }
  // While suspended only modes 1 and 2 are taken (the pending flag
  // unchanged); any other mode is dropped.
  void RequestMode(std::int32_t mode);
  void Suspend(float frames) {
    TraceCharaCall(owner_, "Blink.Suspend");
    state_.timer = frames;
  }
  const CharaFacePending& GetPending() const { return state_; }

 private:
  CharaActor* owner_;
  CharaFacePending state_;
};

}  // namespace Application::Scene::Actor::Chara
