#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"

#include <iterator>

#include "Application/Scene/Cut/Clip/Background/BackgroundClipClasses.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipClasses.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipClasses.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipClasses.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereWindParamClip.h"
#include "Application/Scene/Cut/Clip/TalmereActorClips.h"

namespace Application::Scene::Cut::Clip {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

#define TALMERE_CLIP_CLASS(Class) Sch::ClipClass<Class>(#Class)

// A clip family that arrives adds its header above and its classes here.
constexpr Sch::ClipClassEntry kClasses[] = {
    TALMERE_CLIP_CLASS(TalmereActorBindClip),           TALMERE_CLIP_CLASS(TalmereActorUnbindClip),
    TALMERE_CLIP_CLASS(TalmereWindParamClip),           TALMERE_LAYOUT_CLIP_CLASSES(TALMERE_CLIP_CLASS),
    TALMERE_DIRECTION_CLIP_CLASSES(TALMERE_CLIP_CLASS), TALMERE_BACKGROUND_CLIP_CLASSES(TALMERE_CLIP_CLASS),
    TALMERE_CHARACTER_CLIP_CLASSES(TALMERE_CLIP_CLASS),
};

#undef TALMERE_CLIP_CLASS

}  // namespace

Sch::CutClassCatalog& GetTalmereClipClasses() {
  // Holds only pointers to the constant table: nothing changes after start-up.
  static Sch::CutClassCatalog catalog(kClasses, std::size(kClasses), nullptr, 0);
  return catalog;
}

}  // namespace Application::Scene::Cut::Clip
