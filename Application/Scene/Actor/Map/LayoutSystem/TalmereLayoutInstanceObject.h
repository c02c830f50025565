#pragma once

// The application's layout instance object: the library's placement whose
// set-up leaves the build of a block's instances to the map block's
// instantiation step, and which attaches or detaches its property (drawable,
// sound, body, effect) by the camera's distance while its block is loaded.
// The unit info of the application builds unit members the same way.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Map/DistanceVisibility.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/LayoutUnitInfo.h"

namespace Application::Scene::Actor::Map::Layout {
class TalmereLayoutBlock;
}  // namespace Application::Scene::Actor::Map::Layout

namespace Application::Scene::Actor::Map::LayoutSystem {

// What an instance object reads of the map it stands in.
struct InstanceMapState {
  // A map layout holds the instance's library layout.
  bool inMap = false;
  std::int32_t layoutKind = -1;
  // The layout streams (a map layout of several blocks, the actor has a view).
  bool streaming = false;
  // The distance rules' inputs; `inBlock`, `instancePosition` and the
  // folder box are the instance's own and filled by the instance object.
  Layout::DistanceQuery distance;
  // The far distance of the actor's current layout (far when divided, else 128).
  float currentLayoutFar = Layout::kUndividedFarDistance;
  bool actorShowsLowParts = false;
  // The current area's folder switches weather and sky models to the
  // weather's draw environment (flag bit 2); the weather is there and the
  // environment it names now (empty: none named).
  bool areaSwitchesDrawEnvironment = false;
  bool hasWeather = false;
  std::string currentEnvironmentName;
  // The folder of the instance's map block: resident, bounds.
  bool residentBlock = false;
  Layout::MapVector folderMin;
  Layout::MapVector folderMax;
};

class TalmereLayoutInstanceObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceObject {
 public:
  // Application flags.
  static constexpr std::uint8_t kInstantiated = 0x01;
  static constexpr std::uint8_t kShared = 0x02;

  // The engine's reset; the instance counts as not built any more.
  void Reset() override;
  // The engine's frame step; follow mode 2 also follows the area's draw
  // environment (weather and sky layouts).
  void Update(std::uint64_t time) override;

  // Builds the property of an instance in a block (once: false when it was
  // already built). A unit tree builds its members; an instance that should
  // be hidden by distance is not built now, but when it is attached.
  bool Instantiate(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock* block,
                   const YORB::Ulka::Engine::Math::Matrix& matrix);
  // Every member of the unit and of its child units, at the unit's place.
  void InstantiateUnit(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutUnitInfo* unit,
                       const YORB::Ulka::Engine::Math::Matrix& matrix);

  // Decides whether the instance follows the distance rules (the engine's
  // spare flag) and whether it is a shared background part.
  void UpdateDistanceManagement();
  bool IsDistanceManaged() const { return GetSpareFlag(); }
  bool IsInstantiated() const { return (appFlags_ & kInstantiated) != 0; }
  bool IsShared() const { return (appFlags_ & kShared) != 0; }
  // Marks a unit member built by its tree's instantiation.
  void SetInstantiated() { appFlags_ |= kInstantiated; }

  // Attach builds the property when it has no object yet (with the unit
  // under set-up and the layout set) and shows it with its body enabled;
  // detach hides it and disables its body.
  void AttachProperty();
  void DetachProperty();
  bool IsPropertyAttached() const { return !detached_; }

  // Distance-managed instances: detach when ShouldHide, attach when not.
  void UpdateInstanceVisibility();
  bool ShouldHide() const;
  bool IsHidden() const;
  // A background part of a streaming layout: ShouldHide.
  bool ShouldHideShared() const;
  // Asked when a shared background part's resources are bound: whether it
  // joins its block's share group now.
  bool JoinsShareGroup() const;
  // A background part's share name; null without one.
  const char* GetShareName() const;
  // Weather and sky layouts: the models follow the current area's choice of
  // the weather's draw environment.
  void UpdateModelDrawEnvironment();

  // The instance's world position (its world matrix's translation).
  Layout::MapVector GetWorldPosition() const;

 protected:
  // The build is left to Instantiate for an instance in a block.
  void BindOnSetup(const YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceSetupInfo& info,
                   const YORB::Ulka::Engine::Math::Matrix& parent) override;
  // What the instance reads of the map; tests replace it.
  virtual InstanceMapState ReadMap() const;
  // The share group's first member of this instance's share name, and the
  // number of members (the drawing side keeps the groups); none by default.
  virtual TalmereLayoutInstanceObject* FindShareGroupLeader(std::size_t& members) const;
  // Rebinds a model's draw environment (reset: its own, else the weather's
  // of its name) through its property's or its drawable's binding.
  virtual void ApplyModelDrawEnvironment(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& model, bool reset);

 private:
  bool ShouldHideParts(const InstanceMapState& map) const;
  Layout::DistanceQuery QueryOf(const InstanceMapState& map) const;
  void BuildProperty(const YORB::Ulka::Engine::Math::Matrix& matrix);

  std::uint8_t appFlags_ = 0;
  bool detached_ = false;
  bool weatherEnvironment_ = false;
};

// The map block whose library block holds the instance (named alike), in the
// map layout of the current map actor; null outside a map.
const Layout::TalmereLayoutBlock* FindMapBlockOf(
    const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& instance);

// The application's unit info: a member inside a block is built by its
// tree's instantiation, not by the unit's build.
class TalmereLayoutUnitInfo : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutUnitInfo {
 protected:
  void BindMember(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* member,
                  const YORB::Ulka::Engine::Math::Matrix& world) override;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
