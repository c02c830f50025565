#pragma once

// The factories of the nineteen kinds: each creator makes and deletes its
// kind's base objects and instance properties and recognises its kind's class
// code and class path. Creators hold no data.

#include <cstdint>
#include <cstring>

#include "src/Lay/Interfaces/ILayoutBaseObjectCreator.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectKinds.h"
#include "yorb/Misc/NonCopyable.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

inline constexpr const char* kCreatorCategory = "Ulka.Engine.Lay.Factory.BaseObjCtr";

// Property = void for kinds without an instance property.
template <class BaseObject, class Property, std::size_t kKindIndex>
class TLayoutBaseObjectCreator : public LayoutMemoryObject,
                                 public ILayoutBaseObjectCreator,
                                 public Yorb::Misc::NonCopyable {
  static constexpr const BaseObjectKindInfo& kKind = kBaseObjectKinds[kKindIndex];
  static_assert(BaseObject::kType == kKind.type, "the creator's object is of its kind");

 public:
  ILayoutBaseObject* CreateBaseObject() override {
    BaseObject* object = new (kBaseObjectCategory) BaseObject();
    return object;
  }
  void DestroyBaseObject(ILayoutBaseObject* object) override {
    // Deleted through its memory base: the object is of this kind's class.
    delete static_cast<BaseObject*>(object);
  }
  ILayoutInstanceObjectProperty* CreateInstanceObjectProperty() override {
    if constexpr (std::is_void_v<Property>) {
      return nullptr;
    } else {
      return new (LayoutInstanceObjectPropertyBase::kCategory) Property();
    }
  }
  void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) override {
    if constexpr (!std::is_void_v<Property>) delete static_cast<Property*>(property);
  }
  std::uint32_t GetType() const override { return kKind.type; }
  bool IsClassCode(std::uint32_t code) const override { return code == kKind.classCode; }
  bool IsClassName(const char* classPath) const override {
    return classPath != nullptr && std::strcmp(classPath, kKind.classPath) == 0;
  }
};

using BGChipBaseObjectCreator =
    TLayoutBaseObjectCreator<BGChipModelBaseObject, BGChipInstanceObjectProperty, 0>;
using BGPartsBaseObjectCreator =
    TLayoutBaseObjectCreator<BGPartsModelBaseObject, BGPartsInstanceObjectProperty, 1>;
using EnemyPathBaseObjectCreator = TLayoutBaseObjectCreator<EnemyPathBaseObject, void, 2>;
using LightBaseObjectCreator = TLayoutBaseObjectCreator<LightBaseObject, LightInstanceObjectProperty, 3>;
using PositionMarkerBaseObjectCreator = TLayoutBaseObjectCreator<PositionMarkerBaseObject, void, 4>;
using SEBaseObjectCreator = TLayoutBaseObjectCreator<SEBaseObject, SEInstanceObjectProperty, 5>;
using TimeLineBaseObjectCreator =
    TLayoutBaseObjectCreator<TimeLineBaseObject, TimeLineInstanceObjectProperty, 6>;
using TriggerBoxBaseObjectCreator =
    TLayoutBaseObjectCreator<TriggerBoxBaseObject, TriggerBoxInstanceObjectProperty, 7>;
using CollisionBoxBaseObjectCreator =
    TLayoutBaseObjectCreator<CollisionBoxBaseObject, CollisionBoxInstanceObjectProperty, 8>;
using OcclusionBaseObjectCreator =
    TLayoutBaseObjectCreator<OcclusionBaseObject, OcclusionInstanceObjectProperty, 9>;
using AttributeBaseObjectCreator =
    TLayoutBaseObjectCreator<AttributeBaseObject, AttributeInstanceObjectProperty, 10>;
using ScreenEnvBaseObjectCreator =
    TLayoutBaseObjectCreator<ScreenEnvBaseObject, ScreenEnvInstanceObjectProperty, 11>;
using CharacterBaseObjectCreator =
    TLayoutBaseObjectCreator<CharacterBaseObject, CharacterInstanceObjectProperty, 12>;
using VfxBaseObjectCreator = TLayoutBaseObjectCreator<VfxBaseObject, VfxInstanceObjectProperty, 13>;
using NullBaseObjectCreator = TLayoutBaseObjectCreator<NullBaseObject, void, 14>;
using CameraBaseObjectCreator = TLayoutBaseObjectCreator<CameraBaseObject, void, 15>;
using UnitTreeBaseObjectCreator = TLayoutBaseObjectCreator<UnitTreeBaseObject, void, 16>;
using WindBaseObjectCreator = TLayoutBaseObjectCreator<WindBaseObject, void, 17>;
using CubeMapBaseObjectCreator = TLayoutBaseObjectCreator<CubeMapBaseObject, void, 18>;

// A new creator of each kind (index into kBaseObjectKinds); null without memory.
ILayoutBaseObjectCreator* CreateBaseObjectCreator(std::size_t kindIndex);
class ILayoutObjectFactory;
// Files the engine's eighteen creators (every kind but Camera, which the
// application brings) with the factory; answers how many it filed. A creator
// the factory refuses is deleted here.
std::uint32_t RegisterEngineBaseObjectCreators(ILayoutObjectFactory& factory);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
