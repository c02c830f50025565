#include "Application/Scene/Actor/Map/Model/BgCullingTable.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Map/Model/BgModelActor.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

constexpr std::int32_t kWeatherLayoutKind = 0;
constexpr std::int32_t kSkyLayoutKind = 1;

// A distance within a limit decided from squares: a square below
// limit^2 x kBelowLimit is within, one above limit^2 x kAboveLimit beyond
// (both far wider than the rounding of a square or a square root, a few
// parts in 10^8); between them the square root decides.
constexpr float kBelowLimit = 1.0f - 1.0e-5f, kAboveLimit = 1.0f + 1.0e-5f;

struct LayoutValues {
  bool exists = false;
  std::int32_t kind = -1, loadState = 0;
  float range = BgModelActor::kDefaultRange;
};

// The frame's values held in locals for the pass (the entries are written
// while it runs, so values read through the frame would be read again).
struct PassValues {
  float camera[3], focus[3];
  bool hasCamera, hasFocus, farOn, nearOn;
  float bias, allowance, maxDistance, minDistance, lowMax, lowMin;

  explicit PassValues(const BgCullingFrame& frame)
      : camera{frame.camera.x, frame.camera.y, frame.camera.z},
        focus{frame.focus.x, frame.focus.y, frame.focus.z},
        hasCamera(frame.hasCamera),
        hasFocus(frame.hasFocus),
        farOn(frame.farOn),
        nearOn(frame.nearOn),
        bias(frame.radiusBias),
        allowance(frame.allowance),
        maxDistance(frame.maxDistance),
        minDistance(frame.minDistance),
        lowMax(frame.lowMax),
        lowMin(frame.lowMin) {}
};

// The distance rules of one entry, with the box distance taken once.
class EntryPass {
 public:
  // `outside`: the square of the camera's distance to the entry's box
  // (OutsideSquared).
  EntryPass(BgCullingEntry& entry, BgCullingActorRef& ref, const PassValues& values, float outside)
      : e_(entry),
        ref_(ref),
        v_(values),
        boxFound_(values.hasCamera && (entry.flags & BgCullingEntry::kBoxFound) != 0),
        outside_(outside) {}

  bool Normal(const LayoutValues& own) {
    float far = BgModelActor::kNoCullingFar;
    if (FarActive(own)) {
      float f = ref_.far;
      if (f <= 0.0f || f > own.range) f = own.range;
      far = std::min(f + CameraDifference(), v_.maxDistance);
    }
    const bool nearActive = ref_.near != 0.0f && NearActive(own);
    return Finish(false, far, nearActive, ref_.near);
  }

  bool LowDetail(const LayoutValues& current) {
    float far = BgModelActor::kNoCullingFar;
    if (ref_.far != 0.0f && FarActive(current)) far = std::min(ref_.far, v_.lowMax);
    const bool nearActive = NearActive(current);
    float nearLimit = 0.0f;
    if (nearActive) {
      nearLimit = ref_.near;
      if (nearLimit <= 0.0f) nearLimit = current.range;
      nearLimit += CameraDifference();
      if ((e_.flags & BgCullingEntry::kPlate) != 0) {
        nearLimit -= BgModelActor::kPlateNearReduction;
        if (!(nearLimit > BgModelActor::kPlateMinimumNear)) nearLimit = BgModelActor::kPlateMinimumNear;
      }
    }
    return Finish(true, far, nearActive, nearLimit);
  }

 private:
  bool FarActive(const LayoutValues& layout) const {
    if (!v_.farOn) return false;
    if (ref_.far == 0.0f) return layout.exists && layout.loadState == BgModelActor::kStreamingState;
    return ref_.far > 0.0f;
  }
  bool NearActive(const LayoutValues& layout) const {
    if (!v_.nearOn) return false;
    if (ref_.near == 0.0f) return layout.exists && layout.loadState == BgModelActor::kStreamingState;
    return ref_.near > 0.0f;
  }
  float CameraDifference() const {
    if (!v_.hasCamera || !v_.hasFocus) return 0.0f;
    const auto distance = [this](const float(&a)[3]) {
      const float dx = a[0] - ref_.position[0], dy = a[1] - ref_.position[1], dz = a[2] - ref_.position[2];
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    return std::fabs(distance(v_.camera) - distance(v_.focus));
  }
  void WriteFar(float value) {
    if (value == ref_.farFade) return;
    ref_.farFade = value;
    if (IMapModel* model = ref_.actor->GetModel()) model->SetFarFadeDistance(value);
  }
  void WriteNear(float value) {
    if (value == ref_.nearFade) return;
    ref_.nearFade = value;
    if (IMapModel* model = ref_.actor->GetModel()) model->SetNearFadeDistance(value);
  }
  bool Finish(bool lowDetail, float far, bool nearActive, float nearLimit) {
    const float minimum = lowDetail ? v_.lowMin : v_.minDistance;
    float fade = far - minimum;
    if (ref_.far == 0.0f) fade -= v_.allowance;
    WriteFar(fade);
    const float near =
        nearActive ? std::min(std::max(nearLimit, minimum), fade) : BgModelActor::kMinimumNearFade;
    float nearFade = near - minimum;
    if (ref_.near == 0.0f) nearFade -= v_.allowance;
    if (nearFade < BgModelActor::kMinimumNearFade) nearFade = BgModelActor::kMinimumNearFade;
    const float farLimit = far + v_.bias;
    const float nearThreshold = std::max(near - v_.bias, 0.0f);
    // Without a focus nothing here depends on the camera: the limits hold
    // until the map's or the layout's values change.
    if (!v_.hasFocus) {
      e_.epoch = epoch_;
      e_.farLimit = farLimit;
      ref_.nearThreshold = nearThreshold;
      ref_.nearFadeValue = nearFade;
      e_.nearFadeKept = 0;
      e_.flags = static_cast<std::uint8_t>(nearActive ? e_.flags | BgCullingEntry::kNearTest
                                                      : e_.flags & ~BgCullingEntry::kNearTest);
    }
    return Decide(farLimit, nearActive, nearThreshold, nearFade);
  }

 public:
  // The answer from the limits: within the far limit, and beyond the near
  // threshold when it is tested (the near fade distance written then).
  bool Decide(float farLimit, bool nearTest, float nearThreshold, float nearFade) {
    if (!(boxFound_ && IsWithin(farLimit))) return false;
    const bool visible = !nearTest || Nearest() + ref_.diagonal >= nearThreshold;
    WriteNear(nearFade);
    return visible;
  }
  void SetEpoch(std::uint32_t epoch) { epoch_ = epoch; }

 private:
  BgCullingEntry& e_;
  BgCullingActorRef& ref_;
  const PassValues& v_;
  float Nearest() {
    if (!nearestKnown_) {
      nearest_ = std::sqrt(outside_);
      nearestKnown_ = true;
    }
    return nearest_;
  }
  // Nearest() <= limit, answered from the squares where they decide it
  // beyond rounding (the square root only near the limit).
  bool IsWithin(float limit) {
    if (limit >= 0.0f) {
      const float squared = limit * limit;
      if (outside_ < squared * kBelowLimit) return true;
      if (outside_ > squared * kAboveLimit) return false;
    }
    return Nearest() <= limit;
  }

  bool boxFound_;
  bool nearestKnown_ = false;
  std::uint32_t epoch_ = 0;
  float outside_;
  float nearest_ = 0.0f;
};

void WriteNearFade(BgCullingActorRef& ref, float value) {
  ref.nearFade = value;
  if (IMapModel* model = ref.actor->GetModel()) model->SetNearFadeDistance(value);
}

// The square of the camera's distance to the nearest point of the entry's box (0 inside).
float OutsideSquared(const BgCullingEntry& entry, const float (&camera)[3]) {
  float outside = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float c = camera[i], lo = entry.lo[i], hi = entry.hi[i];
    const float d = c < lo ? lo - c : (c > hi ? c - hi : 0.0f);
    outside += d * d;
  }
  return outside;
}

void Switch(BgCullingEntry& entry, const BgCullingActorRef& ref, bool on) {
  if (((entry.flags & BgCullingEntry::kSwitchOn) != 0) == on) return;
  entry.flags = static_cast<std::uint8_t>(on ? entry.flags | BgCullingEntry::kSwitchOn
                                             : entry.flags & ~BgCullingEntry::kSwitchOn);
  if (IMapModel* model = ref.actor->GetModel()) model->SetDrawSwitch(on);
}

}  // namespace

BgCullingTable::~BgCullingTable() {
  for (BgCullingActorRef& ref : refs_) ref.actor->ForgetCullingTable();
}

std::uint32_t BgCullingTable::Add(BgModelActor* actor) {
  entries_.emplace_back();
  refs_.emplace_back();
  refs_.back().actor = actor;
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void BgCullingTable::Remove(std::uint32_t index) {
  if (index >= entries_.size()) return;
  Release(entries_[index].layout);
  if (index + 1 != entries_.size()) {
    entries_[index] = entries_.back();
    refs_[index] = refs_.back();
    refs_[index].actor->SetCullingIndex(index);
  }
  entries_.pop_back();
  refs_.pop_back();
}

void BgCullingTable::Release(std::uint16_t slot) {
  if (slot == BgCullingEntry::kNoLayout || slot >= layouts_.size()) return;
  LayoutSlot& layout = layouts_[slot];
  if (layout.users > 0 && --layout.users == 0) layout.layout = nullptr;
}

void BgCullingTable::SetLayout(std::uint32_t index, IMapLayoutInfo* layout) {
  if (index >= entries_.size()) return;
  BgCullingEntry& entry = entries_[index];
  const std::uint16_t old = entry.layout;
  if (old != BgCullingEntry::kNoLayout && old < layouts_.size() && layouts_[old].layout == layout &&
      layout != nullptr)
    return;
  Release(old);
  entry.layout = BgCullingEntry::kNoLayout;
  if (layout == nullptr) return;
  std::size_t free = layouts_.size();
  for (std::size_t i = 0; i < layouts_.size(); ++i) {
    if (layouts_[i].layout == layout) {
      ++layouts_[i].users;
      entry.layout = static_cast<std::uint16_t>(i);
      return;
    }
    if (layouts_[i].layout == nullptr && free == layouts_.size()) free = i;
  }
  if (free == layouts_.size()) {
    if (layouts_.size() >= BgCullingEntry::kNoLayout) return;
    layouts_.emplace_back();
  }
  layouts_[free].layout = layout;
  layouts_[free].users = 1;
  entry.layout = static_cast<std::uint16_t>(free);
}

std::uint32_t BgCullingTable::NextEpoch() {
  // 0 stays "none kept": after a wrap every entry's limits are made again.
  if (++epochs_ == 0) {
    for (BgCullingEntry& entry : entries_) entry.epoch = 0;
    epochs_ = 1;
  }
  return epochs_;
}

void BgCullingTable::Run(const BgCullingFrame& frame) {
  LayoutValues current;
  if (frame.current != nullptr) {
    current.exists = true;
    current.kind = frame.current->GetKind();
    current.loadState = frame.current->GetLoadState();
    current.range = LayoutRange(frame.current);
  }
  const FrameKey key{frame.farOn,       frame.nearOn,      current.exists,   current.kind,
                     current.loadState, current.range,     frame.radiusBias, frame.allowance,
                     frame.maxDistance, frame.minDistance, frame.lowMax,     frame.lowMin};
  const bool frameChanged = !(key == frameKey_) || epochs_ == 0;
  frameKey_ = key;
  if (frameChanged) noLayoutEpoch_ = NextEpoch();
  for (LayoutSlot& slot : layouts_) {
    if (slot.layout == nullptr) continue;
    const std::int32_t kind = slot.layout->GetKind(), loadState = slot.layout->GetLoadState();
    const float range = LayoutRange(slot.layout);
    if (frameChanged || slot.epoch == 0 || kind != slot.kind || loadState != slot.loadState ||
        !(range == slot.range))
      slot.epoch = NextEpoch();
    slot.kind = kind;
    slot.loadState = loadState;
    slot.range = range;
  }
  const PassValues values(frame);
  const LayoutValues none;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    BgCullingEntry& entry = entries_[i];
    const LayoutSlot* slot = entry.layout != BgCullingEntry::kNoLayout ? &layouts_[entry.layout] : nullptr;
    const std::int32_t kind = slot != nullptr ? slot->kind : none.kind;
    const std::uint32_t epoch = slot != nullptr ? slot->epoch : noLayoutEpoch_;
    if (kind == kWeatherLayoutKind || kind == kSkyLayoutKind) continue;
    const std::uint8_t flags = entry.flags;
    if ((flags & BgCullingEntry::kEligible) == 0) {
      Switch(entry, refs_[i], false);
      continue;
    }
    // Without a model the evaluation is false and there is no switch to write.
    if ((flags & BgCullingEntry::kHasModel) == 0) continue;
    if ((flags & (BgCullingEntry::kDynamicBox | BgCullingEntry::kBoxStale)) != 0) {
      refs_[i].actor->ReadCullingBox(entry);
      entry.flags = static_cast<std::uint8_t>(entry.flags & ~BgCullingEntry::kBoxStale);
    }
    const float outside = values.hasCamera ? OutsideSquared(entry, values.camera) : 0.0f;
    const bool boxFound = values.hasCamera && (entry.flags & BgCullingEntry::kBoxFound) != 0;
    if (!values.hasFocus && entry.epoch == epoch) {
      // The limits kept: most entries end here, without the square root and
      // without a branch on the answer (bitwise, so that the answer is data).
      const float limit = entry.farLimit;
      const float squared = limit * limit;
      const bool measurable = boxFound & (limit >= 0.0f);
      const bool within =
          measurable & (outside < squared * kBelowLimit) & ((flags & BgCullingEntry::kNearTest) == 0);
      const bool beyond = measurable & (outside > squared * kAboveLimit);
      bool visible = within;
      if (within | beyond | !boxFound) {
        if (within & (entry.nearFadeKept == 0)) {
          BgCullingActorRef& ref = refs_[i];
          if (ref.nearFadeValue != ref.nearFade) WriteNearFade(ref, ref.nearFadeValue);
          entry.nearFadeKept = 1;
        }
      } else {
        EntryPass pass(entry, refs_[i], values, outside);
        visible = pass.Decide(limit, (flags & BgCullingEntry::kNearTest) != 0, refs_[i].nearThreshold,
                              refs_[i].nearFadeValue);
      }
      Switch(entry, refs_[i], visible);
      continue;
    }
    const LayoutValues own =
        slot != nullptr ? LayoutValues{true, slot->kind, slot->loadState, slot->range} : none;
    EntryPass pass(entry, refs_[i], values, outside);
    bool visible;
    {
      pass.SetEpoch(epoch);
      visible = own.kind == BgModelActor::kLowDetailKind ? pass.LowDetail(current) : pass.Normal(own);
    }
    Switch(entry, refs_[i], visible);
  }
}

}  // namespace Application::Scene::Actor::Map::Model
