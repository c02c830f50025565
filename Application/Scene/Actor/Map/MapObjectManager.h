#pragma once

// Owns the map objects: creates and deletes them on the element's commands
// 29 and 30, forwards commands 33 and 34, binds and unbinds them as layouts
// and blocks come and go, updates them once a frame, and as a trigger-box
// listener turns contacts of member boxes into event 33 for the element.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapCommandParam.h"
#include "Application/Scene/Actor/Map/MapObject.h"
#include "Application/Scene/Actor/Map/TriggerBoxEventManager.h"

namespace Application::Scene::Actor::Map {
class MapLayoutActor;
}

namespace Application::Scene::Actor::Map::Instance {

class MapObjectManager : public Listener::TriggerBoxEventListener, public MapCommand {
 public:
  static constexpr std::size_t kCreateRecordSize = 40;
  static constexpr std::size_t kDeleteRecordSize = 4;
  enum Result : std::uint32_t { kCreated = 0, kDeleted = 0, kNoSuchId = 2, kRefused = 6 };
  enum Report : std::uint32_t { kContactBegan = 1, kContactEnded = 2, kContactContinues = 3, kCrossed = 4 };
  static constexpr std::uint32_t kUnknownObject = 2;

  MapObjectManager(MapLayoutActor& actor, IMapActorHost& events, IMapObjectScene& scene);
  ~MapObjectManager() override;

  // Commands 29, 30, 33 and 34; payloads shorter than their record are refused.
  void HandleCommand(std::int32_t code, const void* payload, std::uint32_t size);
  void BindLayout(Layout::TalmereLayoutManager& layout, const Layout::TalmereLayoutBlock* block);
  void UnbindLayout(Layout::TalmereLayoutManager& layout, const Layout::TalmereLayoutBlock* block);
  // The same by the layout's and block's ids (blockId 0: the layout's own).
  void UnbindIds(std::int32_t layoutId, std::int32_t blockId);
  void UpdateAll();
  MapObject* FindById(std::uint32_t id) const;
  MapObject* FindByMember(const Layout::IMapInstance* instance) const;
  std::size_t GetCount() const { return objects_.size(); }

  void OnTriggerContact(std::int32_t kind, const ITriggerBody* other, Layout::IMapInstance* box) override;
  void OnTriggerCrossing(const ITriggerBody* other, Layout::IMapInstance* box, std::int32_t side) override;

 private:
  // Refuses a used id; a map object of the same group number and layout
  // name is deleted to make room.
  bool CanCreate(std::uint32_t id, std::int32_t group, const std::string& name);
  void CreateMapObject(const std::uint8_t* record);
  void DeleteMapObject(std::uint32_t id);
  void ForwardCommand(std::int32_t code, const MapObjectMessage& message);
  void SendAnswer(std::int32_t event, std::uint32_t id, std::uint32_t result);
  void SendReport(std::uint32_t code, const MapObject& object, Layout::IMapInstance* box,
                  const ITriggerBody* other);

  MapLayoutActor& actor_;
  IMapActorHost& events_;
  IMapObjectScene& scene_;
  std::vector<std::unique_ptr<MapObject>> objects_;
};

}  // namespace Application::Scene::Actor::Map::Instance
