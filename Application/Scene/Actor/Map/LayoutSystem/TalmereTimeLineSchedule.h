#pragma once

// A map time line. The application's layout clips steer it: the time-line
// instance property made by the application's creators answers the clips'
// look-up with its layout scheduler manipulator, seen through the clips'
// interface (a block started is a play from that time, the next block the
// end time). While bound it runs the map's part (MapKinds'
// TalmereTimeLineInstanceObjectProperty): its schedule by weather and
// half-hour, and the link with the same member of the same-named unit tree of
// the region's current layout.

#include <cstdint>
#include <optional>

#include "Application/Scene/Actor/Map/Kinds/TalmereTimeLineProperty.h"
#include "Application/Scene/Actor/Map/Kinds/WeatherManagerKindWeather.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LayTimeLineManipulator.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMaterialTimeLine.h"
#include "Application/Scene/Actor/Map/MapCommandParam.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class ILaySchedulerManipulator;
}

namespace Application::Scene::Actor::Map::LayoutSystem {

class TalmereTimeLineInstanceObjectProperty;

// Forwards to the property's current scheduler manipulator (nothing, state
// 0, without one).
class TimeLineClipSchedule : public Application::Scene::Cut::Clip::ILaySchedulerManipulator {
 public:
  explicit TimeLineClipSchedule(TalmereTimeLineInstanceObjectProperty& property) : property_(property) {}
  void StartBlock(std::int32_t block, std::int32_t nextBlock) override;
  void SetNextBlock(std::int32_t value) override;
  void ClearNextBlock() override;
  void SetLoop(bool on) override;
  std::int32_t GetState() const override;

 private:
  YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator* Target() const;
  TalmereTimeLineInstanceObjectProperty& property_;
};

// What a time line reads of the map each frame.
struct TimeLineMapView {
  const Kinds::IKindWeather* weather = nullptr;
  Kinds::IKindRegionTimeLines* regionTimeLines = nullptr;
};

// The time lines of the region's current layout, found by unit-tree name and
// member id (the map's IKindRegionTimeLines).
class MapRegionTimeLines final : public Kinds::IKindRegionTimeLines {
 public:
  Kinds::IKindTimeLineManipulator* FindRegionPartner(const char* unitTreeName,
                                                     std::uint32_t memberId) override;
};

class TalmereTimeLineInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::TimeLineInstanceObjectProperty,
      public Application::Scene::Cut::Clip::ITimeLineInstanceObjectProperty {
 public:
  TalmereTimeLineInstanceObjectProperty() = default;
  // Unlinked from its partner before the engine part goes.
  ~TalmereTimeLineInstanceObjectProperty() override;
  TalmereTimeLineInstanceObjectProperty(const TalmereTimeLineInstanceObjectProperty&) = delete;
  TalmereTimeLineInstanceObjectProperty& operator=(const TalmereTimeLineInstanceObjectProperty&) = delete;

  // Null while the time line plays no layout schedule.
  Application::Scene::Cut::Clip::ILaySchedulerManipulator* GetScheduleManipulator() override;

  // The map part's frame (link, the manipulator's update, schedule) while
  // bound; the engine's update otherwise. A time line built without passing
  // through its base object's bind (a map block builds it directly) binds at
  // its first frame.
  void UpdateGlobalTime(std::uint64_t time) override;
  // Unbinds, then the engine release.
  void Release() override;

  // Registers the map part (answers false without a layout scheduler
  // manipulator); from its first frame on which its layout's material
  // manager can be found, the time line is registered with that manager
  // too. Unbind drops both and the link.
  bool Bind();
  void Unbind();
  // This time line as its layout's material manager knows it; null while
  // it is not registered there.
  MapMaterialTimeLine* GetMaterialTimeLine() { return materials_ ? &*materials_ : nullptr; }
  Kinds::TalmereTimeLineInstanceObjectProperty* GetMapPart() { return mapPart_ ? &*mapPart_ : nullptr; }
  // This time line's face for the map parts; null without a layout
  // scheduler manipulator.
  LayTimeLineManipulator* GetKindManipulator() {
    return kindManipulator_.GetTarget() != nullptr ? &kindManipulator_ : nullptr;
  }

 protected:
  // The current map's weather and region (tests put their own in).
  virtual TimeLineMapView ReadMap();
  // The material manager of the map layout holding this time line; null
  // outside a map or before the layout's content has one.
  virtual Model::TalmereMaterialManager* FindMaterialManager();

 private:
  TimeLineClipSchedule schedule_{*this};
  LayTimeLineManipulator kindManipulator_{*this};
  // The material registry the map part registered with, made once the
  // material manager is found.
  Kinds::IKindMaterialTimeLines* FindMaterialRegistry();
  std::optional<Kinds::TalmereTimeLineInstanceObjectProperty> mapPart_;
  std::optional<MapMaterialTimeLine> materials_;
  std::optional<Kinds::WeatherManagerKindWeather> weather_;
  MapRegionTimeLines region_;
};

// Binds its instances' map parts when they are bound and unbinds them when
// they are released; an instance whose build made no manipulator loses its
// distance-managed flag.
// Also one of the map's command-carrying classes (it carries no command of
// its own).
class TalmereTimeLineBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::TimeLineBaseObject,
                                  public Application::Scene::Actor::Map::MapCommand {
 public:
  void OnInstanceBound(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                       const YORB::Ulka::Engine::Math::Matrix* parentTransform) override;
  void OnInstanceReleased(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance) override;
  // The definition's schedule block, read through the image's checked view.
  Kinds::ScheduleTable ReadSchedule() const {
    return Kinds::ScheduleTable::Read(GetImage(), GetResourceBin());
  }
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
