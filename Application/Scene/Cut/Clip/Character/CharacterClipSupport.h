#pragma once

// What the character clips share: the bound character's parts (only when
// the bound object is a character), the actor's clip listener hooks, the
// cut manager actor's result control, the schedule's action parameter and
// the cut's strings.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"

namespace Application::Scene::Cut::Clip {

// Text `index` of the cut's string table; null when it names none.
const char* CutStringOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                        std::int32_t index);
// The actor's clip listener hooks when the actor's scene object is an actor
// with a clip listener that has them; null otherwise.
IActorCutListener* ActorCutListenerOf(YORB::Ulka::Engine::Fw::SceneObject::Actor* object);
// Whether the schedule has an owner world with actors: a world with an
// actor container (the application's) or a scene world of the clips.
bool HasActorWorld(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
// The cut manager actor's result control of the schedule's scene world; null
// without one.
ICutResultControl* ResultControlOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
// The schedule's scene world as the schedule clips reach it; null when the
// world has no such face.
IActionScheduleScene* ScheduleSceneOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);

template <class DATA>
class CharaClip : public DirectionClip<DATA> {
 public:
  using DirectionClip<DATA>::DirectionClip;

  // The bound character's face I; null unless the bound object is a
  // character that has it.
  template <class I>
  I* GetChara(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    auto* object = this->GetBoundObject(parameter);
    if (dynamic_cast<Interfaces::ICharaActor*>(object) == nullptr) return nullptr;
    return dynamic_cast<I*>(object);
  }
  bool HasCharacterListener() const {
    return YORB::Ulka::Engine::Cut::Plugins::CharacterListenerOf(*this) != nullptr;
  }
  ICutResultControl* GetResultControl(
      const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return ResultControlOf(parameter);
  }
  IActorCutListener* GetActorCutListener(
      const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return ActorCutListenerOf(this->GetBoundObject(parameter));
  }
  // The schedule's action parameter; null without one or with another class.
  Vfx::VfxTalmereParameter* GetVfxParameter(
      const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return this->template GetScheduleParameter<Vfx::VfxTalmereParameter>(parameter);
  }
  // A text field of at most `size` bytes at `offset`, cut at its first zero
  // and at the record's end.
  std::string Text(std::size_t offset, std::size_t size) const {
    const std::size_t record = this->GetRecordBytes();
    if (offset >= record) return {};
    const char* text = reinterpret_cast<const char*>(this->data_ + offset);
    return std::string(text, strnlen(text, std::min(size, record - offset)));
  }
  // The schedule's current-frame word (ticks since the clip's start).
  static std::int32_t FrameWord(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) {
    return parameter.elapsed;
  }
};

}  // namespace Application::Scene::Cut::Clip
