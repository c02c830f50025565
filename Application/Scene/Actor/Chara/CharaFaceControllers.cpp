#include "Application/Scene/Actor/Chara/CharaFaceControllers.h"

namespace Application::Scene::Actor::Chara {

namespace {
constexpr std::int32_t kLipTalk = 2;
constexpr std::int32_t kLipTalkLoud = 3;
constexpr std::int32_t kBlinkOnce = 1;
constexpr std::int32_t kBlinkTwice = 2;
}  // namespace

void CharaLipController::Request(std::int32_t type, std::int32_t value) {
  TraceCharaCall(owner_, "Lip.Request");
  if (state_.timer <= 0.0f) {
    state_.pending = true;
  } else if (type != kLipTalk && type != kLipTalkLoud) {
    return;
  }
  state_.type = type;
  state_.value = value;
}

void CharaBlinkController::RequestMode(std::int32_t mode) {
  TraceCharaCall(owner_, "Blink.RequestMode");
  if (state_.timer <= 0.0f) {
    state_.pending = true;
  } else if (mode != kBlinkOnce && mode != kBlinkTwice) {
    return;
  }
  state_.type = mode;
}

}  // namespace Application::Scene::Actor::Chara
