#include "src/Sd/Layout/ListenerManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "src/Sd/Base/TimeBase.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/ToolRecords.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {

using ListenerGuard = std::lock_guard<std::recursive_mutex>;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kHalfPi = 0.5f * kPi;
constexpr float kDegree = kPi / 180.0f;
constexpr std::int32_t kPanModeRearLeak = 2;
constexpr float kLfeSend = 0.3f;
constexpr float kSpreadLevel = 0.5f;
constexpr float kWideLevel = 0.707f;
constexpr float kSurroundLeak = 0.08f;
constexpr float kPanRadius = 10.0f;
constexpr std::uint8_t kFlagSurround = 0x1;
constexpr std::uint8_t kFlagFrontPair = 0x2;
constexpr std::uint8_t kFlagRearLeak = 0x4;
constexpr std::uint8_t kFlagLfeOnly = 0x8;
constexpr std::size_t kCentreOffset = 4;
constexpr std::size_t kFlagsOffset = 12;
constexpr std::int32_t kLfeBus = 3;
constexpr std::int32_t kCentreBus = 2;

struct DefaultMode {
  std::uint8_t count;
  std::uint8_t lfe;
  float degrees[ListenerManager::kMaxSpeakers];
};

constexpr DefaultMode kDefaultModes[ListenerManager::kModeCount] = {
    {2, 0, {180, 0, 0, 0, 0, 0}},      {4, 0, {225, 315, 135, 45, 0, 0}},
    {4, 1, {225, 315, 150, 30, 0, 0}}, {6, 1, {225, 315, 165, 15, 120, 60}},
    {5, 1, {225, 315, 150, 30, 0, 0}},
};

// Into [0, 2pi) by whole turns, the quotient rounded half away from zero.
float WrapAngle(float angle) {
  const float shifted = angle >= 0.0f ? angle + kPi : angle - kPi;
  const float turns = std::trunc(shifted / kTwoPi);
  float result = angle - kTwoPi * turns;
  if (result < 0.0f) result += kTwoPi;
  return result;
}

}  // namespace

ListenerManager::ListenerManager(std::int32_t capacity) : capacity_(std::max(capacity, 0)) {
  view_.SetIdentity();
  transform_.SetIdentity();
  reference_.SetIdentity();
  for (std::int32_t mode = 0; mode < kModeCount; ++mode) ResetSpeakerMode(mode);
  SelectSpeakerMode(0);
  if (capacity_ > 0) {
    void* block = SdAllocate(sizeof(Listener*) * static_cast<std::size_t>(capacity_),
                             {kSoundAlignment, kSoundLayoutCategory});
    listeners_ = static_cast<Listener**>(block);
  }
  if (listeners_ == nullptr) capacity_ = 0;
  const std::int32_t first = CreateListener(kPointListener, kAnyId);
  Math::Vector origin{0.0f, 0.0f, 0.0f, 1.0f};
  SetListenerPositionQuiet(first, origin);
}

ListenerManager::~ListenerManager() {
  RemoveAllListeners();
  SdFree(listeners_);
}

void ListenerManager::SetLayoutManager(ILayoutManager* layout) {
  layout_ = layout;
  layoutSpace_ = dynamic_cast<LayoutManager*>(layout);
}

bool ListenerManager::ToolSwap() const {
  return layoutSpace_ != nullptr && !layoutSpace_->IsToolByteOrderNative();
}

IListenerManager* ListenerManager::Create(std::int32_t capacity) {
  return new (kSoundSystemCategory) ListenerManager(capacity);
}

std::int32_t ListenerManager::IndexOf(std::int32_t id) const {
  for (std::int32_t i = 0; i < count_; ++i)
    if (listeners_[i]->GetId() == id) return i;
  return -1;
}

Listener* ListenerManager::FindListener(std::int32_t id) const {
  ListenerGuard guard(lock_);
  const std::int32_t index = IndexOf(id);
  return index < 0 ? nullptr : listeners_[index];
}

void ListenerManager::DestroyAt(std::int32_t index) {
  Listener* gone = listeners_[index];
  if (active_ == gone) active_ = nullptr;
  delete gone;
  std::copy(listeners_ + index + 1, listeners_ + count_, listeners_ + index);
  --count_;
}

std::int32_t ListenerManager::CreateListener(std::int32_t kind, std::int32_t id) {
  ListenerGuard guard(lock_);
  if (id == kAnyId) id = nextId_++;
  if (const std::int32_t index = IndexOf(id); index >= 0) {
    if (listeners_[index]->GetKind() == kind) return id;
    DestroyAt(index);
  }
  if (kind < 0 || kind > kLineListener) return id;
  if (count_ >= capacity_) return 0;
  Listener* made = nullptr;
  if (kind == kPointListener)
    made = new (kSoundLayoutCategory) PointListener(id, this);
  else if (kind == kLineListener)
    made = new (kSoundLayoutCategory) LineListener(id, this);
  else
    made = new (kSoundLayoutCategory) Listener(kPlainListener, id, this);
  // No memory: nothing was made, which the caller must not take for success.
  if (made == nullptr) return 0;
  listeners_[count_++] = made;
  highWater_ = std::max(highWater_, count_);
  return id;
}

bool ListenerManager::RemoveListener(std::int32_t id) {
  ListenerGuard guard(lock_);
  const std::int32_t index = IndexOf(id);
  if (index < 0) return false;
  DestroyAt(index);
  return true;
}

void ListenerManager::RemoveAllListeners() {
  ListenerGuard guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) delete listeners_[i];
  count_ = 0;
  active_ = nullptr;
}

bool ListenerManager::SetListenerEnabled(std::int32_t id, bool on) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  if (listener == nullptr) return false;
  listener->SetEnabled(on);
  return true;
}

bool ListenerManager::IsListenerEnabled(std::int32_t id) const {
  ListenerGuard guard(lock_);
  const Listener* listener = FindListener(id);
  return listener != nullptr && listener->IsEnabled();
}

bool ListenerManager::SetListenerPosition(std::int32_t id, const Math::Vector& position) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  return listener != nullptr && listener->SetPosition(position);
}

bool ListenerManager::SetListenerPositionQuiet(std::int32_t id, const Math::Vector& position) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  return listener != nullptr && listener->SetPositionQuiet(position);
}

bool ListenerManager::GetActivePosition(Math::Vector& out) const {
  if (active_ == nullptr) return false;
  out = activePosition_;
  return true;
}

bool ListenerManager::GetListenerPosition(std::int32_t id, Math::Vector& out) const {
  ListenerGuard guard(lock_);
  const Listener* listener = FindListener(id);
  return listener != nullptr && listener->GetPosition(out);
}

bool ListenerManager::SetListenerRotation(std::int32_t id, const Math::Vector& angles) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  if (listener == nullptr) return false;
  listener->SetRotation(angles);
  return true;
}

bool ListenerManager::SetListenerMatrix(std::int32_t id, const Math::Matrix& view) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  return listener != nullptr && listener->SetMatrix(view);
}

bool ListenerManager::SetListenerMatrixQuiet(std::int32_t id, const Math::Matrix& view) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  return listener != nullptr && listener->SetMatrixQuiet(view);
}

bool ListenerManager::SetListenerPriority(std::int32_t id, std::int32_t priority) {
  ListenerGuard guard(lock_);
  Listener* listener = FindListener(id);
  if (listener == nullptr) return false;
  listener->SetPriority(priority);
  return true;
}

std::int32_t ListenerManager::GetListenerPriority(std::int32_t id) const {
  ListenerGuard guard(lock_);
  const Listener* listener = FindListener(id);
  return listener != nullptr ? listener->GetPriority() : 0;
}

bool ListenerManager::GetActiveRotation(Math::Vector& out) const {
  if (active_ == nullptr) return false;
  out = activeRotation_;
  return true;
}

bool ListenerManager::GetActiveViewMatrix(Math::Matrix& out) const {
  if (active_ == nullptr) return false;
  out = view_;
  return true;
}

void ListenerManager::SetReferenceMatrix(const Math::Matrix& m) {
  reference_ = m;
  referenceSet_ = true;
}

bool ListenerManager::GetReferenceMatrix(Math::Matrix& out) const {
  if (!referenceSet_) return false;
  out = reference_;
  return true;
}

void ListenerManager::ListenerToWorld(Math::Vector& out, const Math::Vector& v) const {
  if (active_ == nullptr) {
    out = v;
    return;
  }
  alignas(16) const Math::Vector in = v;
  transform_.Transform(out, in);
}

void ListenerManager::GetListenerCounts(std::int32_t& count, std::int32_t& highWater,
                                        std::int32_t& capacity) const {
  count = count_;
  highWater = highWater_;
  capacity = capacity_;
}

bool ListenerManager::UpdateActive() {
  const Listener* previous = active_;
  active_ = nullptr;
  ListenerGuard guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    Listener* listener = listeners_[i];
    if (!listener->IsEnabled()) continue;
    if (active_ == nullptr || static_cast<std::uint32_t>(listener->GetPriority()) >=
                                  static_cast<std::uint32_t>(active_->GetPriority()))
      active_ = listener;
  }
  if (active_ == nullptr || !active_->Resolve()) return false;
  if (active_->IsMatrixMode()) {
    active_->GetMatrix(view_);
    active_->GetPosition(activePosition_);
    view_.InverseAffine(transform_);
  } else {
    active_->GetPosition(activePosition_);
    active_->GetRotation(activeRotation_);
    transform_.SetRotation(activeRotation_);
    transform_.m[3][0] = activePosition_.x;
    transform_.m[3][1] = activePosition_.y;
    transform_.m[3][2] = activePosition_.z;
    transform_.m[3][3] = 1.0f;
    transform_.InverseAffine(view_);
  }
  activeChanged_ = active_ != previous || active_->IsMoved();
  for (std::int32_t i = 0; i < count_; ++i) listeners_[i]->ClearMoved();
  SendListenerState();
  return true;
}

void ListenerManager::WriteListenerStateRecord(std::uint8_t* out, bool swap, std::int64_t timeMs) const {
  constexpr std::size_t kTimeField = 16;
  constexpr std::size_t kMatrixField = 24;
  std::memset(out, 0, kListenerStateSize);
  ToolRecordWriter record(out, kListenerStateSize, swap);
  record.Header(kListenerStateRecord, static_cast<std::uint16_t>(kListenerStateSize), 0);
  record.U64(kTimeField, static_cast<std::uint64_t>(timeMs));
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t c = 0; c < 4; ++c) record.F32(kMatrixField + 16 * r + 4 * c, view_.m[r][c]);
}

void ListenerManager::SendListenerState() {
  if (layoutSpace_ == nullptr || !layoutSpace_->HasToolEventSender()) return;
  std::uint8_t record[kListenerStateSize];
  WriteListenerStateRecord(record, ToolSwap(), GetPerformanceCounterMsec());
  layoutSpace_->SendToolEvent(record, static_cast<std::int32_t>(kListenerStateSize));
}

std::int32_t ListenerManager::ReportListener(const Listener& listener) {
  if (layoutSpace_ == nullptr || !layoutSpace_->IsToolLinkEnabled()) return 0;
  constexpr std::size_t kLargest = kToolHeaderSize + Listener::kRecordBodySize + LineListener::kLinePartSize;
  std::uint8_t record[kLargest] = {};
  const std::size_t size = std::min(listener.GetRecordSize(), kLargest);
  ToolRecordWriter out(record, size, ToolSwap());
  out.Header(kListenerRecord, static_cast<std::uint16_t>(size), static_cast<std::uint32_t>(listener.GetId()));
  listener.WriteRecord(out, kToolHeaderSize);
  return layoutSpace_->SendToolData(record, static_cast<std::int32_t>(size));
}

void ListenerManager::WriteSpeakerLayoutRecord(std::uint8_t* out, bool swap) const {
  constexpr std::size_t kToolByteField = 16;
  constexpr std::size_t kModeField = 17;
  constexpr std::size_t kModesField = 18;
  std::memset(out, 0, kSpeakerLayoutSize);
  ToolRecordWriter record(out, kSpeakerLayoutSize, swap);
  record.Header(kSpeakerLayoutRecord, static_cast<std::uint16_t>(kSpeakerLayoutSize), 0);
  record.U8(kToolByteField, toolByte_);
  record.U8(kModeField, static_cast<std::uint8_t>(mode_));
  for (std::int32_t m = 0; m < kModeCount; ++m) {
    const SpeakerMode& mode = modes_[m];
    const std::size_t at = kModesField + kSpeakerModeRecordSize * static_cast<std::size_t>(m);
    record.U8(at, mode.count);
    record.U8(at + 1, mode.lfe);
    for (std::size_t k = 0; k < kMaxSpeakers; ++k) {
      record.F32(at + 2 + 4 * k, mode.angles[k]);
      record.F32(at + 26 + 4 * k, mode.gains[k]);
      record.U8(at + 50 + k, mode.order[k]);
    }
  }
}

std::int32_t ListenerManager::ReportSpeakerLayout() {
  if (layoutSpace_ == nullptr || !layoutSpace_->IsToolLinkEnabled()) return 0;
  std::uint8_t record[kSpeakerLayoutSize];
  {
    ListenerGuard guard(lock_);
    WriteSpeakerLayoutRecord(record, ToolSwap());
  }
  return layoutSpace_->SendToolData(record, static_cast<std::int32_t>(kSpeakerLayoutSize));
}

bool ListenerManager::ReadSpeakerLayout(const ToolRecordReader& in) {
  constexpr std::size_t kToolByteField = 16;
  constexpr std::size_t kModeField = 17;
  constexpr std::size_t kModesField = 18;
  if (!in.Has(0, kSpeakerLayoutSize)) return false;
  const std::int32_t current = in.U8(kModeField);
  if (!IsMode(current)) return false;
  SpeakerMode read[kModeCount];
  for (std::int32_t m = 0; m < kModeCount; ++m) {
    const std::size_t at = kModesField + kSpeakerModeRecordSize * static_cast<std::size_t>(m);
    SpeakerMode& mode = read[m];
    // Clamped as SetSpeakerModeInfo clamps.
    mode.count = std::min<std::uint8_t>(in.U8(at), kMaxSpeakers);
    mode.lfe = std::min<std::uint8_t>(in.U8(at + 1), 1);
    // The angles come in sorted order with the channel of each: every
    // channel once, every angle finite, or the layout is refused (the
    // panner indexes channels by these bytes).
    bool seen[kMaxSpeakers] = {};
    float channelAngles[kMaxSpeakers] = {};
    for (std::size_t k = 0; k < kMaxSpeakers; ++k) mode.gains[k] = in.F32(at + 26 + 4 * k);
    for (std::size_t k = 0; k < mode.count; ++k) {
      const std::uint8_t channel = in.U8(at + 50 + k);
      const float angle = in.F32(at + 2 + 4 * k);
      if (channel >= mode.count || seen[channel] || !std::isfinite(angle)) return false;
      seen[channel] = true;
      channelAngles[channel] = angle;
    }
    std::copy(channelAngles, channelAngles + kMaxSpeakers, mode.angles);
    SortSpeakers(mode);
  }
  ListenerGuard guard(lock_);
  toolByte_ = in.U8(kToolByteField);
  std::copy(read, read + kModeCount, modes_);
  SelectSpeakerMode(current);
  return true;
}

void ListenerManager::SortSpeakers(SpeakerMode& mode) {
  std::pair<float, std::uint8_t> pairs[kMaxSpeakers];
  for (std::uint8_t c = 0; c < mode.count; ++c) pairs[c] = {WrapAngle(mode.angles[c]), c};
  std::stable_sort(pairs, pairs + mode.count, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::uint8_t k = 0; k < mode.count; ++k) {
    mode.angles[k] = pairs[k].first;
    mode.order[k] = pairs[k].second;
  }
}

void ListenerManager::RefreshSpeakerVectors() {
  const SpeakerMode& mode = modes_[mode_];
  for (std::int32_t k = 0; k < kMaxSpeakers; ++k) {
    const bool used = k < mode.count;
    vectors_[k][0] = used ? std::cos(mode.angles[k]) : 0.0f;
    vectors_[k][1] = 0.0f;
    vectors_[k][2] = used ? std::sin(mode.angles[k]) : 0.0f;
    vectors_[k][3] = 0.0f;
  }
}

void ListenerManager::SelectSpeakerMode(std::int32_t mode) {
  if (!IsMode(mode)) return;
  mode_ = mode;
  RefreshSpeakerVectors();
}

bool ListenerManager::GetSpeakerModeInfo(std::int32_t mode, std::uint8_t& count, std::uint8_t& lfe) const {
  if (!IsMode(mode)) return false;
  count = modes_[mode].count;
  lfe = modes_[mode].lfe;
  return true;
}

void ListenerManager::GetCurrentSpeakerModeInfo(std::uint8_t& count, std::uint8_t& lfe) const {
  GetSpeakerModeInfo(mode_, count, lfe);
}

bool ListenerManager::GetSpeakerAngles(std::int32_t mode, float* out) const {
  if (!IsMode(mode)) return false;
  const SpeakerMode& m = modes_[mode];
  for (std::int32_t k = 0; k < m.count; ++k) out[m.order[k]] = m.angles[k];
  return true;
}

void ListenerManager::GetCurrentSpeakerAngles(float* out) const {
  GetSpeakerAngles(mode_, out);
}

bool ListenerManager::GetSpeakerGains(std::int32_t mode, float* out) const {
  if (!IsMode(mode)) return false;
  std::copy(modes_[mode].gains, modes_[mode].gains + modes_[mode].count, out);
  return true;
}

void ListenerManager::GetCurrentSpeakerGains(float* out) const {
  GetSpeakerGains(mode_, out);
}

bool ListenerManager::ResetSpeakerMode(std::int32_t mode) {
  if (!IsMode(mode)) return false;
  SpeakerMode& m = modes_[mode];
  const DefaultMode& d = kDefaultModes[mode];
  m.count = d.count;
  m.lfe = d.lfe;
  for (std::int32_t c = 0; c < kMaxSpeakers; ++c) {
    m.angles[c] = d.degrees[c] * kDegree;
    m.gains[c] = 1.0f;
  }
  SortSpeakers(m);
  return true;
}

void ListenerManager::ResetCurrentSpeakerMode() {
  ResetSpeakerMode(mode_);
}

void ListenerManager::GetSpeakerVectors(float* out) const {
  for (std::int32_t k = 0; k < modes_[mode_].count; ++k) std::copy(vectors_[k], vectors_[k] + 4, out + 4 * k);
}

bool ListenerManager::SetSpeakerModeInfo(std::int32_t mode, std::uint8_t& count, std::uint8_t& lfe) {
  if (!IsMode(mode)) return false;
  count = std::min<std::uint8_t>(count, kMaxSpeakers);
  lfe = std::min<std::uint8_t>(lfe, 1);
  modes_[mode].count = count;
  modes_[mode].lfe = lfe;
  return true;
}

bool ListenerManager::SetSpeakerAngles(std::int32_t mode, const float* angles) {
  if (!IsMode(mode)) return false;
  SpeakerMode& m = modes_[mode];
  std::copy(angles, angles + m.count, m.angles);
  SortSpeakers(m);
  return true;
}

bool ListenerManager::SetSpeakerGains(std::int32_t mode, const float* gains) {
  if (!IsMode(mode)) return false;
  std::copy(gains, gains + modes_[mode].count, modes_[mode].gains);
  return true;
}

float ListenerManager::MirrorAngleSigned(float x) {
  float r = kTwoPi - x - kHalfPi;
  if (r > kPi) r -= kTwoPi;
  return r;
}

float ListenerManager::ShiftAngleSigned(float x) {
  float r = x - 3.0f * kHalfPi;
  if (r < -kPi) r += kTwoPi;
  return r;
}

float ListenerManager::MirrorAngle(float x) {
  float r = kTwoPi - x - kHalfPi;
  if (r < 0.0f) r += kTwoPi;
  return r;
}

float ListenerManager::ShiftAngle(float x) {
  float r = x - kHalfPi;
  if (r < 0.0f) r += kTwoPi;
  return r;
}

void ListenerManager::PanToPosition(float pan, Math::Vector& out) {
  const float theta = (pan - 1.0f) * kHalfPi;
  out = {kPanRadius * std::cos(theta), 0.0f, kPanRadius * std::sin(theta), 1.0f};
}

std::int32_t ListenerManager::GetPanMode() const {
  // The layout's own kind is final: its pan mode is read without a virtual call.
  if (layoutSpace_ != nullptr) return layoutSpace_->GetPanMode();
  return layout_ != nullptr ? layout_->GetPanMode() : 0;
}

bool ListenerManager::PanPair(float theta, PairLevels& pair) const {
  const SpeakerMode& m = modes_[mode_];
  const std::int32_t n = m.count;
  // A mode without speakers carries nothing (there is no pair to pan between).
  if (n == 0) return false;
  if (theta < 0.0f)
    theta += kTwoPi;
  else if (theta >= kTwoPi)
    theta -= kTwoPi;
  std::int32_t high = 0;
  while (high < n && !(theta < m.angles[high])) ++high;
  std::int32_t low = 0;
  if (high > 0 && high < n) {
    low = high - 1;
  } else {
    low = n - 1;
    high = 0;
  }
  float d = theta - m.angles[low];
  if (d < 0.0f) d += kTwoPi;
  float span = m.angles[high] - m.angles[low];
  if (span < 0.0f) span += kTwoPi;
  // One speaker, or two at the same angle: the lower one takes it all (its
  // level is written last).
  const float t = span > 0.0f ? d / span * kHalfPi : 0.0f;
  pair.high = m.order[high];
  pair.low = m.order[low];
  pair.highLevel = std::sin(t);
  pair.lowLevel = std::cos(t);
  return true;
}

void ListenerManager::PanChannels(float* channels, float theta) const {
  std::fill(channels, channels + kBusChannels, 0.0f);
  PairLevels pair;
  if (!PanPair(theta, pair)) return;
  channels[pair.high] = pair.highLevel;
  channels[pair.low] = pair.lowLevel;
}

void ListenerManager::ChannelsToBuses(const float* channels, float* out) const {
  out[0] = channels[0];
  out[1] = channels[1];
  out[kCentreBus] = 0.0f;
  out[kLfeBus] = modes_[mode_].lfe != 0 ? kLfeSend : 0.0f;
  for (std::int32_t c = 2; c < kMaxSpeakers; ++c) out[c + 2] = channels[c];
}

void ListenerManager::PanAzimuth(float* out, float theta, float rearLeak) const {
  // Channels 0 and 1 are buses 0 and 1, channels 2 to 5 buses 4 to 7: the
  // pair's levels go straight to their buses.
  constexpr std::int32_t kFirstRearChannel = 2;
  constexpr std::int32_t kRearBusShift = 2;
  std::fill(out, out + kBusChannels, 0.0f);
  PairLevels pair;
  if (PanPair(theta, pair)) {
    out[pair.high < kFirstRearChannel ? pair.high : pair.high + kRearBusShift] = pair.highLevel;
    out[pair.low < kFirstRearChannel ? pair.low : pair.low + kRearBusShift] = pair.lowLevel;
  }
  // The pan mode matters only with a rear leak: channels 4 and 5 (buses 6
  // and 7) take the front pair's share.
  if (rearLeak > 0.0f && GetPanMode() == kPanModeRearLeak) {
    if (rearLeak <= 0.5f) {
      const float g = rearLeak * kPi;
      const float s = std::sin(g);
      const float c = std::cos(g);
      out[6] = s * out[0];
      out[7] = s * out[1];
      out[0] *= c;
      out[1] *= c;
    } else {
      out[6] = out[0];
      out[7] = out[1];
      out[0] = 0.0f;
      out[1] = 0.0f;
    }
  }
  out[kLfeBus] = modes_[mode_].lfe != 0 ? kLfeSend : 0.0f;
}

void ListenerManager::PanPosition(float* out, const Math::Vector& position, float spread) const {
  float channels[kBusChannels] = {};
  const std::int32_t n = modes_[mode_].count;
  if (spread >= 1.0f) {
    std::fill(channels, channels + n, kSpreadLevel);
  } else {
    float theta = std::atan2(position.z, position.x);
    if (theta < 0.0f) theta += kTwoPi;
    PanChannels(channels, theta);
    const float even = kSpreadLevel * std::sin(spread * kHalfPi);
    const float keep = std::cos(spread * kHalfPi);
    for (std::int32_t c = 0; c < n; ++c) channels[c] = even + keep * channels[c];
  }
  ChannelsToBuses(channels, out);
}

void ListenerManager::ComputeLevels(float pan, float frontRear, float rearLeak, const void* panRecord,
                                    float* levels) {
  float centre = 0.0f;
  std::uint8_t flags = 0;
  if (panRecord != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(panRecord);
    std::memcpy(&centre, bytes + kCentreOffset, sizeof(centre));
    flags = bytes[kFlagsOffset];
  }
  if ((flags & (kFlagLfeOnly | kFlagSurround | kFlagFrontPair)) != 0 || centre == 1.0f)
    std::fill(levels, levels + kBusChannels, 0.0f);
  if ((flags & kFlagLfeOnly) != 0) {
    levels[kLfeBus] = 1.0f;
    return;
  }
  if (centre == 1.0f) {
    levels[kCentreBus] = 1.0f;
    return;
  }
  if ((flags & kFlagSurround) != 0) {
    levels[0] = levels[1] = kWideLevel;
    levels[kLfeBus] = kLfeSend;
    for (std::int32_t b = 4; b < kBusChannels; ++b) levels[b] = kWideLevel;
    return;
  }
  if ((flags & kFlagFrontPair) != 0) {
    levels[0] = levels[1] = kWideLevel;
    levels[kLfeBus] = kLfeSend;
    return;
  }
  float theta = pan * kHalfPi - kHalfPi;
  if (1.0f - 2.0f * frontRear < 0.0f) theta += kPi;
  if (theta > kTwoPi)
    theta -= kTwoPi;
  else if (theta <= 0.0f)
    theta += kTwoPi;
  PanAzimuth(levels, theta, rearLeak);
  if ((flags & kFlagRearLeak) != 0) {
    levels[4] += kSurroundLeak * levels[0];
    levels[5] += kSurroundLeak * levels[1];
  }
}

void ListenerManager::PanToLevels(float pan, float* levels, std::int32_t& count) const {
  alignas(16) Math::Vector position;
  PanToPosition(pan, position);
  PanPosition(levels, position, 0.0f);
  count = modes_[mode_].count;
}

bool ListenerManager::PositionToLevels(const Math::Vector& position, float* levels,
                                       std::int32_t& count) const {
  if (active_ == nullptr) return false;
  alignas(16) const Math::Vector in = position;
  alignas(16) Math::Vector local;
  view_.Transform(local, in);
  PanPosition(levels, local, 0.0f);
  count = modes_[mode_].count;
  return true;
}

bool ListenerManager::ReadRecord(const void* record, std::size_t size, bool swap) {
  constexpr std::size_t kIdOffset = 4;
  constexpr std::size_t kBody = kToolHeaderSize;
  if (record == nullptr) return false;
  const ToolRecordReader in(static_cast<const std::uint8_t*>(record), size, swap);
  if (!in.Has(0, kToolHeaderSize)) return false;
  const std::uint16_t type = in.U16(0);
  const std::int32_t id = in.I32(kIdOffset);
  if (type == kSpeakerLayoutRecord) return ReadSpeakerLayout(in);
  ListenerGuard guard(lock_);
  if (type == kRemoveListenerRecord) return RemoveListener(id);
  if (type != kListenerRecord || !in.Has(kBody, Listener::kRecordBodySize)) return false;
  const std::int32_t kind = in.U8(kBody);
  if (kind == kLineListener && !in.Has(kBody, Listener::kRecordBodySize + LineListener::kLinePartSize))
    return false;
  if (id == kAnyId || CreateListener(kind, id) != id) return false;
  Listener* listener = FindListener(id);
  return listener != nullptr && listener->ReadRecord(in, kBody) != 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
