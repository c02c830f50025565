#pragma once

// The cut-scene visual of a character: the cut data set it loads by name
// and the cut motions lent to it. Its list reading and motions are not built
// yet: a load keeps the name and succeeds, as a data set without files does.

#include <string>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene {
class TalmereResourceContext;
}

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaCutVisualCtrl {
 public:
  CharaCutVisualCtrl(CharaActor* owner, TalmereResourceContext* resources)
      : owner_(owner), resources_(resources) {}
  CharaCutVisualCtrl(const CharaCutVisualCtrl&) = delete;
  CharaCutVisualCtrl& operator=(const CharaCutVisualCtrl&) = delete;

  // False when the load failed.
  bool Load(const char* name, const char* text) {
    TraceCharaCall(owner_, "CutVisual.Load");
    (void)text;
    if (name == nullptr || *name == '\0') return false;
    name_ = name;
    return true;
  }
  void Reset() {
    TraceCharaCall(owner_, "CutVisual.Reset");
    name_.clear();
  }
  // Null without a cut visual.
  const char* GetName() const { return name_.empty() ? nullptr : name_.c_str(); }
  TalmereResourceContext* GetResourceContext() const { return resources_; }

 private:
  CharaActor* owner_;
  TalmereResourceContext* resources_;
  std::string name_;
};

}  // namespace Application::Scene::Actor::Chara
