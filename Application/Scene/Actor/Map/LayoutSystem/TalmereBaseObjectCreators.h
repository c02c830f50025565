#pragma once

// The application's creators of the nineteen base-object kinds. Each derives
// the engine creator of its kind (so type, class code and class path stay the
// engine's) and builds the application subclass of the kind's base object and
// instance property in their place.

#include <cstdint>
#include <string>
#include <type_traits>

#include "Application/Scene/Actor/Map/Kinds/TalmereSmallKinds.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBGKinds.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereClipKinds.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLightKind.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereTimeLineSchedule.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"
#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectCreators.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// The application subclasses of the engine kinds. The light, time-line and
// effect behaviour holders of the map kinds module carry the same plain
// Talmere names in the kinds' namespace.
class TalmereBGChipModelBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::BGChipModelBaseObject {};
class TalmereBGPartsModelBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::BGPartsModelBaseObject {
};
class TalmereEnemyPathBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::EnemyPathBaseObject {};
class TalmereLightBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::LightBaseObject {};
class TalmerePositionMarkerBaseObject
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::PositionMarkerBaseObject {};
class TalmereSEBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::SEBaseObject {};
class TalmereTriggerBoxBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::TriggerBoxBaseObject {};
class TalmereTriggerBoxInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::TriggerBoxInstanceObjectProperty {};
class TalmereCollisionBoxBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::CollisionBoxBaseObject {
};
class TalmereCollisionBoxInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::CollisionBoxInstanceObjectProperty {};
class TalmereOcclusionBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::OcclusionBaseObject {};
class TalmereOcclusionInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::OcclusionInstanceObjectProperty {};
class TalmereAttributeBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::AttributeBaseObject {};
class TalmereAttributeInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::AttributeInstanceObjectProperty {};
class TalmereScreenEnvInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvInstanceObjectProperty {};
class TalmereCharacterBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::CharacterBaseObject {};
class TalmereCharacterInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::CharacterInstanceObjectProperty {};
class TalmereNullBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::NullBaseObject {};
// Announces itself to the main thread (event 22) when its record is set and
// withdraws (event 23) when it goes, through the current map layout actor.
class TalmereCameraBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::CameraBaseObject {
 public:
  ~TalmereCameraBaseObject() override;
  // The engine's, then the announcement; answers whether it was sent.
  bool SetResourceBin(YORB::Ulka::Engine::Lay::Parvel::Layout::Record record,
                      const YORB::Ulka::Engine::Lay::Parvel::Layout::ImageView& image) override;
  std::uint32_t GetOwner() const { return announcer_.GetOwner(); }

 private:
  Kinds::TalmereCameraAnnouncer announcer_;
  // The id as announced, for the withdrawal.
  std::string id_;
};
class TalmereUnitTreeBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::UnitTreeBaseObject {};
class TalmereWindBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::WindBaseObject {
 public:
  // Only the first successful application takes effect; later ones answer
  // true and change nothing.
  bool ApplyWind(const YORB::Ulka::Engine::Lay::Parvel::Layout::WindParameters& parameters) override;

 private:
  Kinds::TalmereWindApplyOnce once_;
};
class TalmereCubeMapBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::CubeMapBaseObject {};

// Property = void for the kinds without an instance property.
template <class EngineCreator, class BaseObject, class Property>
class TTalmereBaseObjectCreator : public EngineCreator {
 public:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* CreateBaseObject() override {
    return new (YORB::Ulka::Engine::Lay::Parvel::Layout::kBaseObjectCategory) BaseObject();
  }
  void DestroyBaseObject(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* object) override {
    // The object is of this creator's class; null is ignored.
    delete static_cast<BaseObject*>(object);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* CreateInstanceObjectProperty()
      override {
    if constexpr (std::is_void_v<Property>) {
      return nullptr;
    } else {
      return new (YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceObjectPropertyBase::kCategory)
          Property();
    }
  }
  void DestroyInstanceObjectProperty(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* property) override {
    if constexpr (!std::is_void_v<Property>) delete static_cast<Property*>(property);
  }
};

// The BG kinds are the map model's: every BG instance property is the
// draw-environment binding of its drawable, which the weather's
// draw-environment passes reach (the BGParts one also keeps its unit tree's
// time-line flag).
using TalmereBGChipBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::BGChipBaseObjectCreator,
                              Model::TalmereBGChipModelBaseObject,
                              Model::TalmereBGChipInstanceObjectProperty>;
using TalmereBGPartsBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::BGPartsBaseObjectCreator,
                              Model::TalmereBGPartsModelBaseObject,
                              LayoutSystem::TalmereBGPartsInstanceObjectProperty>;
using TalmereEnemyPathBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::EnemyPathBaseObjectCreator,
                              LayoutSystem::TalmereEnemyPathBaseObject, void>;
using TalmereLightBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::LightBaseObjectCreator,
                              LayoutSystem::TalmereLightBaseObject,
                              LayoutSystem::TalmereLightInstanceObjectProperty>;
using TalmerePositionMarkerBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::PositionMarkerBaseObjectCreator,
                              LayoutSystem::TalmerePositionMarkerBaseObject, void>;
using TalmereSEBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::SEBaseObjectCreator,
                              LayoutSystem::TalmereSEBaseObject,
                              LayoutSystem::TalmereSEInstanceObjectProperty>;
using TalmereTimeLineBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::TimeLineBaseObjectCreator,
                              LayoutSystem::TalmereTimeLineBaseObject,
                              LayoutSystem::TalmereTimeLineInstanceObjectProperty>;
using TalmereTriggerBoxBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::TriggerBoxBaseObjectCreator,
                              LayoutSystem::TalmereTriggerBoxBaseObject,
                              LayoutSystem::TalmereTriggerBoxInstanceObjectProperty>;
using TalmereCollisionBoxBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::CollisionBoxBaseObjectCreator,
                              LayoutSystem::TalmereCollisionBoxBaseObject,
                              LayoutSystem::TalmereCollisionBoxInstanceObjectProperty>;
using TalmereOcclusionBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::OcclusionBaseObjectCreator,
                              LayoutSystem::TalmereOcclusionBaseObject,
                              LayoutSystem::TalmereOcclusionInstanceObjectProperty>;
using TalmereAttributeBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::AttributeBaseObjectCreator,
                              LayoutSystem::TalmereAttributeBaseObject,
                              LayoutSystem::TalmereAttributeInstanceObjectProperty>;
using TalmereScreenEnvBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObjectCreator,
                              LayoutSystem::TalmereScreenEnvBaseObject,
                              LayoutSystem::TalmereScreenEnvInstanceObjectProperty>;
using TalmereCharacterBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::CharacterBaseObjectCreator,
                              LayoutSystem::TalmereCharacterBaseObject,
                              LayoutSystem::TalmereCharacterInstanceObjectProperty>;
using TalmereVfxBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::VfxBaseObjectCreator,
                              LayoutSystem::TalmereVfxBaseObject,
                              LayoutSystem::TalmereVfxInstanceObjectProperty>;
using TalmereNullBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::NullBaseObjectCreator,
                              LayoutSystem::TalmereNullBaseObject, void>;
using TalmereCameraBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::CameraBaseObjectCreator,
                              LayoutSystem::TalmereCameraBaseObject, void>;
using TalmereUnitTreeBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::UnitTreeBaseObjectCreator,
                              LayoutSystem::TalmereUnitTreeBaseObject, void>;
using TalmereWindBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::WindBaseObjectCreator,
                              LayoutSystem::TalmereWindBaseObject, void>;
using TalmereCubeMapBaseObjectCreator =
    TTalmereBaseObjectCreator<YORB::Ulka::Engine::Lay::Parvel::Layout::CubeMapBaseObjectCreator,
                              LayoutSystem::TalmereCubeMapBaseObject, void>;

// The kind types in the order the application files its creators.
inline constexpr std::int32_t kApplicationCreatorOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                            18, 11, 14, 15, 19, 13, 20, 16, 17};

// A new application creator of a kind type; null for type 12, an unknown
// type or without memory. Allocated under the creators' category.
YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObjectCreator* CreateApplicationCreator(
    std::int32_t type);

}  // namespace Application::Scene::Actor::Map::LayoutSystem
