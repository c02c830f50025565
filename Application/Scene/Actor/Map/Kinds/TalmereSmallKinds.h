#pragma once

// The two small kinds with behaviour of their own: the camera announces
// itself to the main thread (event 22, 60 bytes) when its record is set and
// withdraws (event 23) when it goes; the wind lets only its first successful
// application to a draw environment take effect.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"

namespace Application::Scene::Actor::Map::Kinds {

inline constexpr std::int32_t kCameraAnnounceEvent = 22;
inline constexpr std::int32_t kCameraRemoveEvent = 23;
inline constexpr std::size_t kCameraEventSize = 60;
inline constexpr std::size_t kCameraIdField = 24;
inline constexpr std::size_t kCameraIdOffset = 4;
inline constexpr std::size_t kCameraSecondPointOffset = 28;
inline constexpr std::size_t kCameraFirstPointOffset = 44;
// The owner of a camera whose layout was started from an existing resource
// node (no map object owns it).
inline constexpr std::uint32_t kCameraNoOwner = 0x80000000u;

using CameraEventRecord = std::array<std::uint8_t, kCameraEventSize>;

// The owner word the camera sends: kCameraNoOwner for a layout started from
// a resource node, else the id of the current region's map object keyed by
// the layout's file key, 0 without one. An id, never an address: the main
// thread only compares it.
std::uint32_t CameraOwnerId(bool startedFromResourceNode, std::optional<std::uint32_t> mapObjectId);

// Event 22: owner, id text (at most 23 bytes and a zero), second point +
// origin, first point + origin, fourth components 0.
CameraEventRecord BuildCameraEvent(std::uint32_t owner, const char* id, const KindVector& firstPoint,
                                   const KindVector& secondPoint, const KindVector& origin);
// Event 23: owner, id text, 32 zero bytes.
CameraEventRecord BuildCameraRemovalEvent(std::uint32_t owner, const char* id);

// Sends (event, bytes, size) to the main thread; false when the scene world
// is not there.
using CameraEventSender = std::function<bool(std::int32_t, const void*, std::size_t)>;

// The application camera's part: the owner word it keeps between its two
// events.
class TalmereCameraAnnouncer {
 public:
  bool Announce(std::uint32_t owner, const char* id, const KindVector& firstPoint,
                const KindVector& secondPoint, const KindVector& origin, const CameraEventSender& send);
  bool Withdraw(const char* id, const CameraEventSender& send) const;
  std::uint32_t GetOwner() const { return owner_; }

 private:
  std::uint32_t owner_ = 0;
};

// The application wind's first-success rule around the engine ApplyWind.
class TalmereWindApplyOnce {
 public:
  bool ApplyWind(const std::function<bool()>& engineApply);
  bool IsApplied() const { return applied_; }

 private:
  bool applied_ = false;
};

}  // namespace Application::Scene::Actor::Map::Kinds
