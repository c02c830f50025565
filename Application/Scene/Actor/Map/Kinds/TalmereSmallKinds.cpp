#include "Application/Scene/Actor/Map/Kinds/TalmereSmallKinds.h"

#include <cstring>

namespace Application::Scene::Actor::Map::Kinds {

namespace {

void PutWord(CameraEventRecord& r, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutFloat(CameraEventRecord& r, std::size_t at, float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  PutWord(r, at, bits);
}

void PutPoint(CameraEventRecord& r, std::size_t at, const KindVector& p, const KindVector& origin) {
  PutFloat(r, at, p.x + origin.x);
  PutFloat(r, at + 4, p.y + origin.y);
  PutFloat(r, at + 8, p.z + origin.z);
  PutFloat(r, at + 12, 0.0f);
}

CameraEventRecord Header(std::uint32_t owner, const char* id) {
  CameraEventRecord r{};
  PutWord(r, 0, owner);
  if (id != nullptr) {
    const std::size_t n = ::strnlen(id, kCameraIdField - 1);
    std::memcpy(r.data() + kCameraIdOffset, id, n);
  }
  return r;
}

}  // namespace

std::uint32_t CameraOwnerId(bool startedFromResourceNode, std::optional<std::uint32_t> mapObjectId) {
  if (startedFromResourceNode) return kCameraNoOwner;
  return mapObjectId.value_or(0);
}

CameraEventRecord BuildCameraEvent(std::uint32_t owner, const char* id, const KindVector& firstPoint,
                                   const KindVector& secondPoint, const KindVector& origin) {
  CameraEventRecord r = Header(owner, id);
  PutPoint(r, kCameraSecondPointOffset, secondPoint, origin);
  PutPoint(r, kCameraFirstPointOffset, firstPoint, origin);
  return r;
}

CameraEventRecord BuildCameraRemovalEvent(std::uint32_t owner, const char* id) {
  return Header(owner, id);
}

bool TalmereCameraAnnouncer::Announce(std::uint32_t owner, const char* id, const KindVector& firstPoint,
                                      const KindVector& secondPoint, const KindVector& origin,
                                      const CameraEventSender& send) {
  owner_ = owner;
  const CameraEventRecord r = BuildCameraEvent(owner, id, firstPoint, secondPoint, origin);
  return send && send(kCameraAnnounceEvent, r.data(), r.size());
}

bool TalmereCameraAnnouncer::Withdraw(const char* id, const CameraEventSender& send) const {
  const CameraEventRecord r = BuildCameraRemovalEvent(owner_, id);
  return send && send(kCameraRemoveEvent, r.data(), r.size());
}

bool TalmereWindApplyOnce::ApplyWind(const std::function<bool()>& engineApply) {
  if (applied_) return true;
  applied_ = engineApply && engineApply();
  return applied_;
}

}  // namespace Application::Scene::Actor::Map::Kinds
