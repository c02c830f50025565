// The obstruction and room passes of the layout manager and the pages'
// collection of candidates.

#include <algorithm>
#include <mutex>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr std::uint8_t kBoardKind = 8;
using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

void LayoutManager::SetListenerManager(IListenerManager* listeners) {
  listeners_ = listeners;
  listenerSpace_ = dynamic_cast<const ListenerManager*>(listeners);
}

bool LayoutManager::GetListenerPosition(Vec4& out) const {
  const ListenerManager* listeners = listenerSpace_;
  alignas(16) Math::Vector position{};
  if (listeners == nullptr || !listeners->GetActivePosition(position)) return false;
  out = {position.x, position.y, position.z, 1.0f};
  return true;
}

bool LayoutManager::GetListenerMatrix(Math::Matrix& out) const {
  const ListenerManager* listeners = listenerSpace_;
  return listeners != nullptr && listeners->GetActiveViewMatrix(out);
}

bool LayoutManager::GetSecondaryMatrix(Math::Matrix& out) const {
  const ListenerManager* listeners = listenerSpace_;
  return listeners != nullptr && listeners->GetReferenceMatrix(out);
}

const Math::Matrix* LayoutManager::ListenerMatrix() const {
  return listenerSpace_ != nullptr ? listenerSpace_->ActiveViewMatrix() : nullptr;
}

const Math::Matrix* LayoutManager::SecondaryMatrix() const {
  return listenerSpace_ != nullptr ? listenerSpace_->ReferenceMatrix() : nullptr;
}

Vec4 LayoutManager::ListenerToWorld(const Vec4& v) const {
  const ListenerManager* listeners = listenerSpace_;
  if (listeners == nullptr) return v;
  alignas(16) const Math::Vector in{v.x, v.y, v.z, v.w};
  alignas(16) Math::Vector out{};
  listeners->ListenerToWorld(out, in);
  return {out.x, out.y, out.z, out.w};
}

void LayoutManager::PushObstructionCandidate(SoundObject* obstruction) {
  if (candidateCount_ < kMaxObstructionCandidates) candidates_[candidateCount_++] = obstruction;
}

void LayoutManager::RemoveCandidate(std::int32_t index) {
  std::copy(candidates_ + index + 1, candidates_ + candidateCount_, candidates_ + index);
  --candidateCount_;
}

void LayoutManager::CollectInBox(const Vec4& min, const Vec4& max) {
  Guard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) {
    if (pages_[i] != nullptr) pages_[i]->CollectObstructionsInBox(min, max);
  }
}

void LayoutManager::CollectAt(const Vec4& point) {
  Guard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) {
    if (pages_[i] != nullptr) pages_[i]->CollectObstructionsAt(point);
  }
}

bool LayoutManager::TracePath(Vec4* source, float* gainPass, float* hicut, Vec4* firstHit, float* gainLine,
                              float* hicutLine, float* pathLength) {
  Guard guard(obstructionLock_);
  Vec4 listener;
  if (!GetListenerPosition(listener)) listener = Point(0.0f, 0.0f, 0.0f);
  const Vec4 s = *source;
  const Vec4 min{std::min(listener.x, s.x), std::min(listener.y, s.y), std::min(listener.z, s.z), 1.0f};
  const Vec4 max{std::max(listener.x, s.x), std::max(listener.y, s.y), std::max(listener.z, s.z), 1.0f};
  candidateCount_ = 0;
  CollectInBox(min, max);

  *gainPass = 1.0f;
  *hicut = 1.0f;
  *gainLine = 1.0f;
  *hicutLine = 1.0f;
  *pathLength = 0.0f;
  Vec4 l = listener;
  Vec4 firstPathPoint;
  Vec4 firstCrossing;
  bool crossed = false;
  while (candidateCount_ > 0) {
    const Vec4 d = s - l;
    std::int32_t nearest = -1;
    float nearestT = 0.0f;
    Vec4 nearestCrossing;
    for (std::int32_t i = 0; i < candidateCount_;) {
      Vec4 crossing;
      std::int32_t flag = 0;
      const float t = candidates_[i]->IntersectSegment(l, d, crossing, flag);
      if (t < 0.0f) {
        RemoveCandidate(i);
        continue;
      }
      if (nearest < 0 || t < nearestT) {
        nearest = i;
        nearestT = t;
        nearestCrossing = crossing;
      }
      ++i;
    }
    if (nearest < 0) break;
    SoundObject* obstruction = candidates_[nearest];
    const float f = 1.0f - obstruction->GetAttenuation(nearestT, false);
    *gainLine *= f;
    *hicutLine *= f;
    Vec4 detour;
    if (obstruction->FindDetour(nearestCrossing, detour, s, l)) {
      *pathLength += Length3(l - detour);
      const Vec4 u = Normalize3(l - detour);
      const Vec4 v = Normalize3(s - detour);
      *hicut *= 1.0f - (Dot3(u, v) + 1.0f) * 0.5f;
      l = detour;
    } else {
      *gainPass *= f;
      *hicut *= f;
      *pathLength += Length3(nearestCrossing - l);
      l = nearestCrossing;
    }
    if (!crossed) {
      firstPathPoint = l;
      firstCrossing = nearestCrossing;
      crossed = true;
    }
    if (*gainPass <= 0.0f && *gainLine <= 0.0f) break;
    RemoveCandidate(nearest);
  }
  candidateCount_ = 0;
  if (!crossed) return false;
  *pathLength += Length3(s - l);
  *source = firstPathPoint;
  *firstHit = firstCrossing;
  return true;
}

bool LayoutManager::AttenuateListenerInRooms(float* volume, float* hicut) {
  Guard guard(obstructionLock_);
  Vec4 listener;
  if (!GetListenerPosition(listener)) return false;
  candidateCount_ = 0;
  CollectAt(listener);
  *hicut = 1.0f;
  bool applied = false;
  for (std::int32_t i = 0; i < candidateCount_; ++i) {
    // Only box rooms have an inside; a polyline tube is no room.
    if (candidates_[i]->Classify(listener) != 1) continue;
    const float f = 1.0f - candidates_[i]->GetAttenuation(candidates_[i]->GetWallDistance(listener), false);
    *volume *= f;
    *hicut *= f;
    applied = true;
    if (*volume <= 0.0f) break;
  }
  candidateCount_ = 0;
  return applied;
}

void SoundPage::CollectObstructionsInBox(const Vec4& min, const Vec4& max) {
  if (!enabled_) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    SoundObject* object = objects_[i];
    if (removed_[i] || !object->IsObstruction() || !IsParticipating(*object)) continue;
    if (object->OverlapsBox(min, max)) manager_->PushObstructionCandidate(object);
  }
}

void SoundPage::CollectObstructionsAt(const Vec4& point) {
  if (!enabled_) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    SoundObject* object = objects_[i];
    if (removed_[i] || !object->IsObstruction() || object->GetKind() == kBoardKind ||
        !IsParticipating(*object)) {
      continue;
    }
    if (object->OverlapsBox(point, point)) manager_->PushObstructionCandidate(object);
  }
}

void SoundPage::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    if (!removed_[i]) objects_[i]->DrawDebug(window, dc);
  }
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
