// The engine's clip kind list (src/Cut/Scheduler/CutClipKinds.inc) against
// what it drives: every registration function (the cut side's and the layout
// side's) holds exactly its group, each name leads to its own class's
// creator, and the class catalog the framework registers through knows every
// kind but the layout variants.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "src/Cut/Plugins/Actor/BindActorClips.h"
#include "src/Cut/Plugins/Actor/MovementClips.h"
#include "src/Cut/Plugins/Actor/ObjectClips.h"
#include "src/Cut/Plugins/Actor/PhysicsClips.h"
#include "src/Cut/Plugins/Actor/PlacementClips.h"
#include "src/Cut/Plugins/Actor/TransformClip.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Plugins/Effect/PostEffectClips.h"
#include "src/Cut/Plugins/Effect/ShadowClips.h"
#include "src/Cut/Plugins/Flow/MessageValueClips.h"
#include "src/Cut/Plugins/Flow/SyncClips.h"
#include "src/Cut/Plugins/Light/LightAddClip.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Plugins/Motion/SubScheduleClips.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Cut/Plugins/Sound/SoundControlClips.h"
#include "src/Cut/Plugins/Sound/SoundEffectClip.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "src/Cut/Scheduler/IfClip.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Lay/CutClips/EngineClassCatalog.h"
#include "src/Lay/CutClips/FogParamClip.h"
#include "src/Lay/CutClips/LayoutClipRegistry.h"
#include "src/Lay/CutClips/LightClip.h"
#include "src/Lay/CutClips/LightKindClips.h"
#include "src/Lay/CutClips/WindClips.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;

enum class KindGroup { kBuiltIn, kRegister, kSubSchedule, kLibrary, kScene, kLayoutDriven, kLayout };

struct ListedKind {
  const char* name;          // the listed name, which cut data registers the class under
  Sch::ClipCreator creator;  // the creator of the class the line names
  KindGroup group;
  const char* catalogName;  // the framework's class name; null for the layout variants
};

const ListedKind kListedKinds[] = {
#define CORVANE_CUT_BUILT_IN_CLIP(Class) \
  {#Class, &Sch::CreateClip<Sch::Class>, KindGroup::kBuiltIn, "Cut::Scheduler::" #Class},
#define CORVANE_CUT_REGISTER_CLIP(Class) \
  {#Class, &Sch::CreateClip<Sch::Class>, KindGroup::kRegister, "Cut::Scheduler::" #Class},
#define CORVANE_CUT_SUB_SCHEDULE_CLIP(Class) \
  {#Class, &Sch::CreateClip<P::Class>, KindGroup::kSubSchedule, "Cut::Plugins::" #Class},
#define CORVANE_CUT_LIBRARY_CLIP(Class) \
  {#Class, &Sch::CreateClip<P::Class>, KindGroup::kLibrary, "Cut::Plugins::" #Class},
#define CORVANE_CUT_SCENE_CLIP(Class) \
  {#Class, &Sch::CreateClip<P::Class>, KindGroup::kScene, "Cut::Plugins::" #Class},
#define CORVANE_CUT_LAYOUT_LIBRARY_CLIP(Class) \
  {#Class, &Sch::CreateClip<LC::Class>, KindGroup::kLayoutDriven, "Cut::Plugins::" #Class},
#define CORVANE_CUT_LAYOUT_SCENE_CLIP(Class) \
  {#Class, &Sch::CreateClip<LC::Class>, KindGroup::kLayoutDriven, "Cut::Plugins::" #Class},
#define CORVANE_CUT_LAYOUT_CLIP(Class) {#Class, &Sch::CreateClip<LC::Class>, KindGroup::kLayout, nullptr},
#include "src/Cut/Scheduler/CutClipKinds.inc"
};

// A class with a kName is registered under it, so the list (which names
// kinds by class) must agree with it; the sub-schedule clips have none.
template <class Clip>
constexpr bool NamedAsListed(std::string_view listed) {
  if constexpr (requires { Clip::kName; })
    return std::string_view(Clip::kName) == listed;
  else
    return true;
}
#define CORVANE_CUT_BUILT_IN_CLIP(Class) static_assert(NamedAsListed<Sch::Class>(#Class));
#define CORVANE_CUT_REGISTER_CLIP(Class) static_assert(NamedAsListed<Sch::Class>(#Class));
#define CORVANE_CUT_SUB_SCHEDULE_CLIP(Class) static_assert(NamedAsListed<P::Class>(#Class));
#define CORVANE_CUT_LIBRARY_CLIP(Class) static_assert(NamedAsListed<P::Class>(#Class));
#define CORVANE_CUT_SCENE_CLIP(Class) static_assert(NamedAsListed<P::Class>(#Class));
#define CORVANE_CUT_CLIP(Class) static_assert(NamedAsListed<LC::Class>(#Class));
#include "src/Cut/Scheduler/CutClipKinds.inc"

struct GroupRegistration {
  const char* what;
  KindGroup group;
  void (*fill)(Sch::ClipFactory&);
};

const GroupRegistration kGroupRegistrations[] = {
    {"built-in", KindGroup::kBuiltIn, &Sch::RegisterBuiltInClips},
    {"register", KindGroup::kRegister, &Sch::RegisterRegisterClips},
    {"sub-schedule", KindGroup::kSubSchedule, &P::RegisterSubScheduleClips},
    {"library", KindGroup::kLibrary, &P::RegisterLibraryClips},
    {"scene", KindGroup::kScene, &P::RegisterSceneClips},
    {"layout-driven", KindGroup::kLayoutDriven, &LC::RegisterLayoutDrivenClips},
};

TEST(ClipKinds, EveryNameIsListedOnce) {
  std::set<std::string> names;
  for (const ListedKind& kind : kListedKinds) EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
  // "MotionClip_" is a class of its own beside "MotionClip".
  EXPECT_EQ(names.count("MotionClip"), 1u);
  EXPECT_EQ(names.count("MotionClip_"), 1u);
}

TEST(ClipKinds, EachRegistrationHoldsExactlyItsGroupWithTheListedClasses) {
  for (const GroupRegistration& r : kGroupRegistrations) {
    SCOPED_TRACE(r.what);
    Sch::ClipFactory registry;
    r.fill(registry);
    std::size_t listed = 0;
    for (const ListedKind& kind : kListedKinds) {
      if (kind.group != r.group) {
        EXPECT_EQ(registry.Find(kind.name), nullptr) << kind.name;
        continue;
      }
      ++listed;
      EXPECT_EQ(registry.Find(kind.name), kind.creator) << kind.name;
    }
    EXPECT_GT(listed, 0u);
    EXPECT_EQ(registry.GetCount(), listed);
  }
}

TEST(ClipKinds, TheClassCatalogKnowsEveryKindButTheLayoutVariants) {
  auto& catalog = LC::GetEngineClassCatalog();
  for (const ListedKind& kind : kListedKinds) {
    SCOPED_TRACE(kind.name);
    if (kind.catalogName == nullptr) {
      EXPECT_EQ(kind.group, KindGroup::kLayout);
      EXPECT_EQ(catalog.FindClipCreator((std::string("Cut::Plugins::") + kind.name).c_str()), nullptr);
      continue;
    }
    EXPECT_EQ(catalog.ToCutCreator(catalog.FindClipCreator(kind.catalogName)), kind.creator);
  }
}

}  // namespace
