#include "src/Lay/Library/Kinds/LayoutBaseObjectCreators.h"

#include "src/Lay/Interfaces/ILayoutObjectFactory.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
constexpr std::uint32_t kCameraType = 17;

template <class Creator>
ILayoutBaseObjectCreator* Make() {
  return new (kCreatorCategory) Creator();
}
}  // namespace

const BaseObjectKindInfo* FindBaseObjectKind(std::uint32_t type) {
  for (const BaseObjectKindInfo& kind : kBaseObjectKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

ILayoutBaseObjectCreator* CreateBaseObjectCreator(std::size_t kindIndex) {
  using MakeFunction = ILayoutBaseObjectCreator* (*)();
  static constexpr MakeFunction kMakers[kBaseObjectKindCount] = {
      &Make<BGChipBaseObjectCreator>,         &Make<BGPartsBaseObjectCreator>,
      &Make<EnemyPathBaseObjectCreator>,      &Make<LightBaseObjectCreator>,
      &Make<PositionMarkerBaseObjectCreator>, &Make<SEBaseObjectCreator>,
      &Make<TimeLineBaseObjectCreator>,       &Make<TriggerBoxBaseObjectCreator>,
      &Make<CollisionBoxBaseObjectCreator>,   &Make<OcclusionBaseObjectCreator>,
      &Make<AttributeBaseObjectCreator>,      &Make<ScreenEnvBaseObjectCreator>,
      &Make<CharacterBaseObjectCreator>,      &Make<VfxBaseObjectCreator>,
      &Make<NullBaseObjectCreator>,           &Make<CameraBaseObjectCreator>,
      &Make<UnitTreeBaseObjectCreator>,       &Make<WindBaseObjectCreator>,
      &Make<CubeMapBaseObjectCreator>,
  };
  return kindIndex < kBaseObjectKindCount ? kMakers[kindIndex]() : nullptr;
}

std::uint32_t RegisterEngineBaseObjectCreators(ILayoutObjectFactory& factory) {
  std::uint32_t filed = 0;
  for (std::size_t i = 0; i < kBaseObjectKindCount; ++i) {
    if (kBaseObjectKinds[i].type == kCameraType) continue;
    ILayoutBaseObjectCreator* creator = CreateBaseObjectCreator(i);
    if (creator == nullptr) continue;
    if (factory.RegisterCreator(creator))
      ++filed;
    else
      delete dynamic_cast<LayoutMemoryObject*>(creator);
  }
  return filed;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {

const char* BaseObjectClassPath(std::int32_t kind) {
  const Layout::BaseObjectKindInfo* info =
      kind > 0 ? Layout::FindBaseObjectKind(static_cast<std::uint32_t>(kind)) : nullptr;
  return info != nullptr ? info->classPath : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
