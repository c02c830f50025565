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

namespace Application::Scene::Actor::Map::Layout {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

// The application subclasses of the engine kinds. The light, time-line and
// effect behaviour holders of the map kinds module carry the plain Talmere
// names in the enclosing namespace, so the subclasses live in their own.
namespace Kinds {
class TalmereBGChipModelBaseObject : public EngineLayout::BGChipModelBaseObject {};
class TalmereBGPartsModelBaseObject : public EngineLayout::BGPartsModelBaseObject {};
class TalmereEnemyPathBaseObject : public EngineLayout::EnemyPathBaseObject {};
class TalmereLightBaseObject : public EngineLayout::LightBaseObject {};
class TalmerePositionMarkerBaseObject : public EngineLayout::PositionMarkerBaseObject {};
class TalmereSEBaseObject : public EngineLayout::SEBaseObject {};
class TalmereTriggerBoxBaseObject : public EngineLayout::TriggerBoxBaseObject {};
class TalmereTriggerBoxInstanceObjectProperty : public EngineLayout::TriggerBoxInstanceObjectProperty {};
class TalmereCollisionBoxBaseObject : public EngineLayout::CollisionBoxBaseObject {};
class TalmereCollisionBoxInstanceObjectProperty : public EngineLayout::CollisionBoxInstanceObjectProperty {};
class TalmereOcclusionBaseObject : public EngineLayout::OcclusionBaseObject {};
class TalmereOcclusionInstanceObjectProperty : public EngineLayout::OcclusionInstanceObjectProperty {};
class TalmereAttributeBaseObject : public EngineLayout::AttributeBaseObject {};
class TalmereAttributeInstanceObjectProperty : public EngineLayout::AttributeInstanceObjectProperty {};
class TalmereScreenEnvInstanceObjectProperty : public EngineLayout::ScreenEnvInstanceObjectProperty {};
class TalmereCharacterBaseObject : public EngineLayout::CharacterBaseObject {};
class TalmereCharacterInstanceObjectProperty : public EngineLayout::CharacterInstanceObjectProperty {};
class TalmereNullBaseObject : public EngineLayout::NullBaseObject {};
// Announces itself to the main thread (event 22) when its record is set and
// withdraws (event 23) when it goes, through the current map layout actor.
class TalmereCameraBaseObject : public EngineLayout::CameraBaseObject {
 public:
  ~TalmereCameraBaseObject() override;
  // The engine's, then the announcement; answers whether it was sent.
  bool SetResourceBin(EngineLayout::Record record, const EngineLayout::ImageView& image) override;
  std::uint32_t GetOwner() const { return announcer_.GetOwner(); }

 private:
  TalmereCameraAnnouncer announcer_;
  // The id as announced, for the withdrawal.
  std::string id_;
};
class TalmereUnitTreeBaseObject : public EngineLayout::UnitTreeBaseObject {};
class TalmereWindBaseObject : public EngineLayout::WindBaseObject {
 public:
  // Only the first successful application takes effect; later ones answer
  // true and change nothing.
  bool ApplyWind(const EngineLayout::WindParameters& parameters) override;

 private:
  TalmereWindApplyOnce once_;
};
class TalmereCubeMapBaseObject : public EngineLayout::CubeMapBaseObject {};
}  // namespace Kinds

// Property = void for the kinds without an instance property.
template <class EngineCreator, class BaseObject, class Property>
class TTalmereBaseObjectCreator : public EngineCreator {
 public:
  EngineLayout::ILayoutBaseObject* CreateBaseObject() override {
    return new (EngineLayout::kBaseObjectCategory) BaseObject();
  }
  void DestroyBaseObject(EngineLayout::ILayoutBaseObject* object) override {
    // The object is of this creator's class; null is ignored.
    delete static_cast<BaseObject*>(object);
  }
  EngineLayout::ILayoutInstanceObjectProperty* CreateInstanceObjectProperty() override {
    if constexpr (std::is_void_v<Property>) {
      return nullptr;
    } else {
      return new (EngineLayout::LayoutInstanceObjectPropertyBase::kCategory) Property();
    }
  }
  void DestroyInstanceObjectProperty(EngineLayout::ILayoutInstanceObjectProperty* property) override {
    if constexpr (!std::is_void_v<Property>) delete static_cast<Property*>(property);
  }
};

// The BG kinds are the map model's: every BG instance property is the
// draw-environment binding of its drawable, which the weather's
// draw-environment passes reach (the BGParts one also keeps its unit tree's
// time-line flag).
using TalmereBGChipBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::BGChipBaseObjectCreator, TalmereBGChipModelBaseObject,
                              TalmereBGChipInstanceObjectProperty>;
using TalmereBGPartsBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::BGPartsBaseObjectCreator, TalmereBGPartsModelBaseObject,
                              Kinds::TalmereBGPartsInstanceObjectProperty>;
using TalmereEnemyPathBaseObjectCreator = TTalmereBaseObjectCreator<EngineLayout::EnemyPathBaseObjectCreator,
                                                                    Kinds::TalmereEnemyPathBaseObject, void>;
using TalmereLightBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::LightBaseObjectCreator, Kinds::TalmereLightBaseObject,
                              Kinds::TalmereLightInstanceObjectProperty>;
using TalmerePositionMarkerBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::PositionMarkerBaseObjectCreator,
                              Kinds::TalmerePositionMarkerBaseObject, void>;
using TalmereSEBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::SEBaseObjectCreator, Kinds::TalmereSEBaseObject,
                              Kinds::TalmereSEInstanceObjectProperty>;
using TalmereTimeLineBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::TimeLineBaseObjectCreator, Kinds::TalmereTimeLineBaseObject,
                              Kinds::TalmereTimeLineInstanceObjectProperty>;
using TalmereTriggerBoxBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::TriggerBoxBaseObjectCreator, Kinds::TalmereTriggerBoxBaseObject,
                              Kinds::TalmereTriggerBoxInstanceObjectProperty>;
using TalmereCollisionBoxBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::CollisionBoxBaseObjectCreator,
                              Kinds::TalmereCollisionBoxBaseObject,
                              Kinds::TalmereCollisionBoxInstanceObjectProperty>;
using TalmereOcclusionBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::OcclusionBaseObjectCreator, Kinds::TalmereOcclusionBaseObject,
                              Kinds::TalmereOcclusionInstanceObjectProperty>;
using TalmereAttributeBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::AttributeBaseObjectCreator, Kinds::TalmereAttributeBaseObject,
                              Kinds::TalmereAttributeInstanceObjectProperty>;
using TalmereScreenEnvBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::ScreenEnvBaseObjectCreator, Kinds::TalmereScreenEnvBaseObject,
                              Kinds::TalmereScreenEnvInstanceObjectProperty>;
using TalmereCharacterBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::CharacterBaseObjectCreator, Kinds::TalmereCharacterBaseObject,
                              Kinds::TalmereCharacterInstanceObjectProperty>;
using TalmereVfxBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::VfxBaseObjectCreator, Kinds::TalmereVfxBaseObject,
                              Kinds::TalmereVfxInstanceObjectProperty>;
using TalmereNullBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::NullBaseObjectCreator, Kinds::TalmereNullBaseObject, void>;
using TalmereCameraBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::CameraBaseObjectCreator, Kinds::TalmereCameraBaseObject, void>;
using TalmereUnitTreeBaseObjectCreator = TTalmereBaseObjectCreator<EngineLayout::UnitTreeBaseObjectCreator,
                                                                   Kinds::TalmereUnitTreeBaseObject, void>;
using TalmereWindBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::WindBaseObjectCreator, Kinds::TalmereWindBaseObject, void>;
using TalmereCubeMapBaseObjectCreator =
    TTalmereBaseObjectCreator<EngineLayout::CubeMapBaseObjectCreator, Kinds::TalmereCubeMapBaseObject, void>;

// The kind types in the order the application files its creators.
inline constexpr std::int32_t kApplicationCreatorOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                            18, 11, 14, 15, 19, 13, 20, 16, 17};

// A new application creator of a kind type; null for type 12, an unknown
// type or without memory. Allocated under the creators' category.
EngineLayout::ILayoutBaseObjectCreator* CreateApplicationCreator(std::int32_t type);

}  // namespace Application::Scene::Actor::Map::Layout
