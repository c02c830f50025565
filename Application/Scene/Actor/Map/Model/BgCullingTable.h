#pragma once

// The distance culling of every background actor of a map in one pass a
// frame. Each actor that joins keeps an entry here with what its culling
// reads of its drawable, instance and model (world box, position, eligibility,
// definition distances, the draw switch and the fade distances last written);
// the actor and its drawable refresh the entry whenever one of those changes
// (placement, bounds, visibility, share groups, model), so the pass reads
// one contiguous entry per actor instead of asking the drawable, the instance
// and the model through their interfaces every frame. The map's values (the
// culling frame) are taken once per pass, each layout's kind, load state and
// far distance once per layout. Entries whose box may move by itself (models
// with motions, or a box not yet known) read their box again each pass.
//
// The rules are the actors' own (BgModelActor::UpdateDistanceCulling):
// kinds 0 and 1 untouched, ineligible entries switched off, low-detail
// layouts (kind 4096) by their own rules; the model's draw switch and fade
// distances are written only when they change.

#include <cstdint>
#include <limits>
#include <vector>

#include "Application/Scene/Actor/Map/Model/ModelPorts.h"

namespace Application::Scene::Actor::Map::Model {

class BgModelActor;

// What the pass reads of an actor every frame (kept small: one contiguous
// array of these is walked a frame).
struct BgCullingEntry {
  static constexpr std::uint8_t kEligible = 0x01;  // draws itself, instance, owner and actor visible
  static constexpr std::uint8_t kHasModel = 0x02;
  static constexpr std::uint8_t kBoxFound = 0x04;
  static constexpr std::uint8_t kPlate = 0x08;
  static constexpr std::uint8_t kDynamicBox = 0x10;  // box read again every pass
  static constexpr std::uint8_t kSwitchOn = 0x20;    // the model's draw switch
  static constexpr std::uint8_t kBoxStale = 0x40;    // box read again by the next pass
  static constexpr std::uint8_t kNearTest = 0x80;    // the kept limits test the near distance
  static constexpr std::uint16_t kNoLayout = 0xFFFF;

  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  // The limits the rules gave while the map's values and the layout's stay
  // as they were at `epoch` (0: none kept) and no focus widens them: the
  // box's distance within farLimit (and, with kNearTest, its far side
  // beyond the reference's nearThreshold) shows the model, with the
  // reference's nearFadeValue as its near fade distance.
  std::uint32_t epoch = 0;
  float farLimit = 0.0f;
  std::uint16_t layout = kNoLayout;
  std::uint8_t flags = 0;
  // 1: the model's near fade distance is nearFadeValue (set once the kept
  // limits have written it).
  std::uint8_t nearFadeKept = 0;
};

// What the pass reads of an actor only now and then: its position (with a
// focus actor), its distances and fades (when its limits are made again or a
// fade is written) and the actor (to write its model).
struct BgCullingActorRef {
  float position[3] = {0, 0, 0};
  // The definition's distances, read when the limits are made again.
  float far = 0.0f, near = 0.0f;
  // Last written fade distances; NaN: none written yet.
  float farFade = std::numeric_limits<float>::quiet_NaN();
  float nearFade = std::numeric_limits<float>::quiet_NaN();
  float diagonal = 0.0f;  // the box's diagonal
  // The kept limits' near side (see BgCullingEntry::epoch).
  float nearThreshold = 0.0f, nearFadeValue = 0.0f;
  BgModelActor* actor = nullptr;
};

class BgCullingTable {
 public:
  BgCullingTable() = default;
  // Actors still in the table go back to culling themselves.
  ~BgCullingTable();
  BgCullingTable(const BgCullingTable&) = delete;
  BgCullingTable& operator=(const BgCullingTable&) = delete;

  // The entry index of a new actor.
  std::uint32_t Add(BgModelActor* actor);
  // Frees the entry (the last entry takes its place and its actor is told).
  void Remove(std::uint32_t index);
  BgCullingEntry& Entry(std::uint32_t index) { return entries_[index]; }
  const BgCullingEntry& Entry(std::uint32_t index) const { return entries_[index]; }
  BgCullingActorRef& ActorRef(std::uint32_t index) { return refs_[index]; }
  std::size_t Size() const { return entries_.size(); }
  // Points the entry at its layout (null: none); layouts are counted, so a
  // layout no entry names is never read again.
  void SetLayout(std::uint32_t index, IMapLayoutInfo* layout);

  // One culling pass over every entry.
  void Run(const BgCullingFrame& frame);

 private:
  struct LayoutSlot {
    IMapLayoutInfo* layout = nullptr;
    std::uint32_t users = 0;
    // Read once per pass.
    std::int32_t kind = -1, loadState = 0;
    float range = 0.0f;
    // Renewed whenever these or the map's values change.
    std::uint32_t epoch = 0;
  };
  // The map's values the limits depend on.
  struct FrameKey {
    bool farOn = false, nearOn = false, currentExists = false;
    std::int32_t currentKind = 0, currentLoadState = 0;
    float currentRange = 0, bias = 0, allowance = 0, maxDistance = 0, minDistance = 0, lowMax = 0, lowMin = 0;
    bool operator==(const FrameKey&) const = default;
  };
  void Release(std::uint16_t slot);
  std::uint32_t NextEpoch();

  std::vector<BgCullingEntry> entries_;
  std::vector<BgCullingActorRef> refs_;  // beside entries_
  std::vector<LayoutSlot> layouts_;
  FrameKey frameKey_;
  std::uint32_t epochs_ = 0;
  std::uint32_t noLayoutEpoch_ = 0;  // of entries without a layout
};

}  // namespace Application::Scene::Actor::Map::Model
