#pragma once

// An optional recorder of the calls a character makes on its components.
// Components whose behaviour is not built yet report each operation here, so
// that the frame order can be checked from outside; no recorder is set in a
// running game and a report then costs one test.

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaCallTrace {
 public:
  virtual ~CharaCallTrace() = default;
  virtual void OnCall(const char* call) = 0;
};

// Reports `call` to the owner's recorder, when it has one.
void TraceCharaCall(const CharaActor* owner, const char* call);

}  // namespace Application::Scene::Actor::Chara::Core
