#pragma once

// The main-thread half of the map (kind 9, id 0xC000001E): turns load,
// layout and environment wishes into events for the map layout actor (kind
// 19), keeps what the actor reports (loading flag, environment values,
// position markers, layout cameras and entries, its region table's copy),
// remembers the map the server announced and hands map-object events and
// position answers to the listeners registered with it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/MapLayoutRecords.h"
#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

class FindMapInfoListener;
class MapObjectListenerBase;

// The element's copy of the actor's region table.
struct RegionEntry {
  std::int32_t id = 0;
  std::int32_t kind = 0;
  std::uint32_t link = 0;
  std::string name;
};
using RegionInfoCopy = std::vector<RegionEntry>;

// The time records of the environment: seconds and a 32-bit value.
struct EnvironmentTime {
  std::uint64_t seconds = 0;
  std::uint32_t value = 0;
};

class MapLayoutElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 19;
  enum Event : std::uint32_t {
    kUnloadAll = 4,
    kLoadMode0 = 5,
    kLoadMode1 = 6,
    kLoadOther = 7,
    kUnloadMap = 8,
    kLoadSubMap = 9,
    kExtraLayout1 = 10,
    kExtraLayout2 = 11,
    kClearExtraLayouts = 12,
    kClearExtraLayout1 = 13,
    kClearExtraLayout2 = 14,
    kOverlayLayout = 15,
    kClearOverlayLayout = 16,
    kMarkersCleared = 17,
    kMarkerAdded = 18,
    kMarkerRemoved = 19,
    kMarkerFocus = 20,
    kCamerasCleared = 21,
    kCameraAdded = 22,
    kCameraRemoved = 23,
    kEntriesCleared = 24,
    kEntryAdded = 25,
    kEntryRemoved = 26,
    kFindMapInfo = 28,
    kFirstMapObject = 29,
    kMapObjectEcho = 33,
    kLastMapObject = 34,
    kRegionDataReady = 35,
    kLoading = 36,
    kRegionEntry = 37,
  };
  // Environment requests (the reports are one above, 96 the applied 97).
  enum EnvironmentEvent : std::uint32_t {
    kValue81 = 81,
    kTime83 = 83,
    kTime85 = 85,
    kValue87 = 87,
    kValue89 = 89,
    kFlag91 = 91,
    kFlag93 = 93,
    kTime97 = 97,
    kValue99 = 99,
    kVector103 = 103,
    kVector105 = 105,
    kValue107 = 107,
    kTimeApplied96 = 96,
    kName101 = 101,
    kName102 = 102,
  };
  // The event that moves the active element's view to a marker.
  static constexpr std::uint32_t kViewEvent = 35;
  static constexpr std::uint16_t kOpcodeMap = 5;
  static constexpr std::uint16_t kOpcodeSubMap = 13;
  static constexpr std::uint16_t kOpcodeIgnored1 = 216;
  static constexpr std::uint16_t kOpcodeIgnored2 = 217;
  // A load's time record: 15 seconds.
  static constexpr std::uint64_t kLoadTimeSeconds = 15;
  static constexpr std::size_t kTimeRecordSize = 16;
  static constexpr std::size_t kEnvironmentNameSize = 64;
  static constexpr std::int32_t kMissingKind = 0x3000;

  MapLayoutElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                   ScriptClient* scripts);
  ~MapLayoutElement() override;
  // Null when none exists.
  static MapLayoutElement* GetInstance();

  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;
  void OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size) override;

  // Loading requests.
  void LoadMap(std::uint32_t mapId, std::uint32_t subId, std::uint32_t mode);
  void LoadAnnouncedMap();
  void LoadSubMap(std::uint32_t subMapId, std::int32_t time);
  void UnloadMap();
  void UnloadAll();
  void SetExtraLayout1(std::uint32_t id);
  void SetExtraLayout2(std::uint32_t id);
  void ClearExtraLayouts();
  void ClearExtraLayout1();
  void ClearExtraLayout2();
  void SetOverlayLayout(std::uint32_t id);
  void ClearOverlayLayout();
  void SetLoading(bool loading);
  bool Send(std::uint32_t kind, const void* payload, std::uint32_t size) {
    return SendEvent(kind, payload, size);
  }

  // Environment requests, each sent as given.
  void SetEnvironmentValue81(const std::uint32_t* value);
  void SetTimeRecord83(std::uint32_t low, std::uint32_t high, std::uint32_t third);
  void SetTimeRecord85(std::uint32_t low, std::uint32_t high, std::uint32_t third);
  void SetEnvironmentValue87(std::uint32_t value);
  void SetEnvironmentValue89(std::uint32_t value);
  void SetEnvironmentFlag91(std::uint8_t value);
  void SetEnvironmentFlag93(std::uint8_t value);
  void SetTimeRecord97(std::uint32_t low, std::uint32_t high, std::uint32_t third);
  void SetEnvironmentValue99(std::uint32_t value);
  void SetEnvironmentVector103(const std::array<std::uint8_t, 16>& value);
  void SetEnvironmentVector105(const std::array<std::uint8_t, 16>& value);
  void SetEnvironmentValue107(float value);

  // What the actor reported last.
  const std::array<std::uint32_t, 3>& GetEnvironmentValues() const { return values_; }
  const std::array<std::uint8_t, 2>& GetEnvironmentFlags() const { return flags_; }
  // Records 1 (84), 2 (86), 3 (96, applied) and 4 (98, requested).
  const std::array<EnvironmentTime, 4>& GetEnvironmentTimes() const { return times_; }
  const std::array<std::array<std::uint8_t, 16>, 2>& GetEnvironmentVectors() const { return vectors_; }
  std::uint32_t GetEnvironmentWord() const { return word_; }
  const std::string& GetEnvironmentName(std::size_t index) const { return names_[index & 1]; }

  std::uint32_t GetMapId() const { return mapId_ != 0 ? mapId_ : announcedMapId_; }
  std::uint32_t GetMapSubId() const { return mapSubId_ != 0 ? mapSubId_ : announcedSubId_; }
  std::uint32_t GetExtraLayout1() const { return extra1_; }
  std::uint32_t GetExtraLayout2() const { return extra2_; }
  std::uint32_t GetOverlayLayout() const { return overlay_; }
  std::uint8_t GetAnnouncedSubValue() const { return announcedSubValue_; }
  bool HasMap() const { return mapId_ != 0; }
  bool IsRegionDataReady() const { return regionReady_; }
  bool IsLoading() const { return loading_; }
  bool IsMapAnnounced() const { return mapAnnounced_; }
  bool IsSubMapAnnounced() const { return subMapAnnounced_; }
  const std::vector<PositionMarkerRecord>& GetPositionMarkers() const { return markers_; }
  const std::vector<LayoutCameraRecord>& GetLayoutCameras() const { return cameras_; }
  const std::vector<LayoutEntryRecord>& GetLayoutEntries() const { return entries_; }

  // Region lookups, answered from the copy the actor sent.
  const RegionInfoCopy* FindRegionInfo(std::uint32_t mapId) const;
  const RegionEntry* FindRegionEntry(std::int32_t id) const;
  bool GetRegionEntryName(std::int32_t id, std::string& name) const;
  std::int32_t GetRegionEntryKind(std::int32_t id) const;
  std::uint32_t FindRegionLink(std::int32_t id) const;

  // Map-object listeners.
  struct ListenerId {
    bool isNew;
    std::uint32_t id;
  };
  ListenerId AllocateListenerId(const std::string& name, std::int32_t key);
  bool IsListenerIdUsed(std::uint32_t id) const;
  bool AddMapObjectListener(MapObjectListenerBase* listener);
  bool RemoveMapObjectListener(MapObjectListenerBase* listener);
  // Map-info listeners (no duplicate check).
  void AddMapInfoListener(FindMapInfoListener* listener);
  bool RemoveMapInfoListener(FindMapInfoListener* listener);

 private:
  void ClearAnnounced();
  void SendTimeRecord(std::uint32_t kind, std::uint32_t low, std::uint32_t high, std::uint32_t third);
  void MoveViewTo(const PositionMarkerRecord& marker);
  void StoreEnvironment(std::uint32_t kind, const void* payload, std::uint32_t size);
  void DeliverMapObject(std::uint32_t kind, const void* payload, std::uint32_t size);
  void DeliverMapInfo(const void* payload, std::uint32_t size);
  void TakeRegionEntry(const void* payload, std::uint32_t size);

  std::uint32_t mapId_ = 0;
  std::uint32_t mapSubId_ = 0;
  std::uint32_t extra1_ = 0;
  std::uint32_t extra2_ = 0;
  std::uint32_t overlay_ = 0;
  std::uint32_t announcedMapId_ = 0;
  std::uint16_t announcedSubId_ = 0;
  std::uint8_t announcedSubValue_ = 0;
  bool regionReady_ = false;
  bool loading_ = false;
  bool mapAnnounced_ = false;
  bool subMapAnnounced_ = false;
  std::array<std::uint32_t, 3> values_{1, 0, 0xFFFFFFFFu};
  std::array<std::uint8_t, 2> flags_{};
  std::array<EnvironmentTime, 4> times_{};
  std::array<std::array<std::uint8_t, 16>, 2> vectors_{};
  std::uint32_t word_ = 0;
  std::array<std::string, 2> names_;
  std::vector<PositionMarkerRecord> markers_;
  std::vector<LayoutCameraRecord> cameras_;
  std::vector<LayoutEntryRecord> entries_;
  std::vector<MapObjectListenerBase*> objectListeners_;
  std::vector<FindMapInfoListener*> infoListeners_;
  std::int32_t listenerCounter_ = 0;
  // The region table: the copy in use (from the last event 35) and the one
  // being received.
  std::map<std::uint32_t, RegionInfoCopy> regions_;
  std::map<std::uint32_t, RegionInfoCopy> incomingRegions_;
};

}  // namespace Application::Main::Element
