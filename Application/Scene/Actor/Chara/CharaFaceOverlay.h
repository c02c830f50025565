#pragma once

// Timed start and end overlay motions of a character and the expression name
// they are built from. Its motions are not built yet.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaFaceOverlay {
 public:
  static constexpr std::size_t kNameLength = 15;

  explicit CharaFaceOverlay(CharaActor* owner) : owner_(owner) {}
  CharaFaceOverlay(const CharaFaceOverlay&) = delete;
  CharaFaceOverlay& operator=(const CharaFaceOverlay&) = delete;

  void Setup() { TraceCharaCall(owner_, "FaceOverlay.Setup"); }
  void Reset() {
    TraceCharaCall(owner_, "FaceOverlay.Reset");
    name_.clear();
  }
  void Update(float) { TraceCharaCall(owner_, "FaceOverlay.Update"); }
  // At most kNameLength characters are kept.
  void SetExpressionName(const char* name) {
    TraceCharaCall(owner_, "FaceOverlay.SetExpressionName");
    name_.assign(name != nullptr ? name : "");
    if (name_.size() > kNameLength) name_.resize(kNameLength);
  }
  const std::string& GetExpressionName() const { return name_; }
  void RequestStart(const char*) { TraceCharaCall(owner_, "FaceOverlay.RequestStart"); }
  void RequestEnd(const char*) { TraceCharaCall(owner_, "FaceOverlay.RequestEnd"); }

 private:
  CharaActor* owner_;
  std::string name_;
};

}  // namespace Application::Scene::Actor::Chara
