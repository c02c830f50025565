#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

void TraceCharaCall(const CharaActor* owner, const char* call) {
  if (owner == nullptr) return;
  if (CharaCallTrace* trace = owner->GetCallTrace()) trace->OnCall(call);
}

}  // namespace Application::Scene::Actor::Chara::Core
