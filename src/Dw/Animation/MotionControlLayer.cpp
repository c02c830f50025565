#include "src/Dw/Animation/MotionControlLayer.h"

#include <algorithm>
#include <cmath>

#include "src/Dw/Animation/BlendCurveTable.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr std::size_t kInitialRoom = 16;
constexpr float kFullFade = 0.99f;
}  // namespace

MotionControlLayer::MotionControlLayer() {
  components_.reserve(kInitialRoom);
  weights_.reserve(kInitialRoom);
  fadeWeights_.reserve(kInitialRoom);
}

MotionControlLayer::~MotionControlLayer() {
  for (MotionComponent* c : components_) delete c;
  delete container_;
  if (node_ != nullptr) node_->Release();
}

float MotionControlLayer::Convert(TimeValue delta) const {
  if (delta.unit == 0)
    return playback.baseRate != 0.0f ? delta.amount * playback.rate / playback.baseRate : 0.0f;
  if (delta.unit == 1) return delta.amount * playback.baseRate;
  return 0.0f;
}

void MotionControlLayer::Wrap(float t) {
  PlaybackRange& p = playback;
  p.ended = false;
  if (p.start > t) {
    if (p.loop && p.length > 0.0f) {
      t = p.end - std::fmod(p.end - t, p.length);
      if (t >= p.end) t -= p.length;
    } else {
      // A zero-length loop has nothing to repeat: it rests at its start.
      t = p.start;
    }
  } else if (t >= p.end) {
    p.ended = true;
    if (p.loop && p.length > 0.0f) {
      t = p.start + std::fmod(t - p.start, p.length);
      if (t >= p.end) t = p.start;
    } else {
      t = p.end;
    }
  }
  p.current = t;
}

void MotionControlLayer::Advance(TimeValue delta) {
  Wrap(playback.current + Convert(delta));
}

void MotionControlLayer::SetTime(TimeValue time) {
  Wrap(Convert(time));
}

void MotionControlLayer::SetRange(float start, float end, float rate, float baseRate) {
  playback = PlaybackRange{start, end, rate, baseRate, start, end - start, true, false};
}

void MotionControlLayer::SetWeight(int index, float weight) {
  if (index < 0 || index >= static_cast<int>(weights_.size())) return;
  weights_[static_cast<std::size_t>(index)] = std::clamp(weight, 0.0f, 1.0f);
}

void MotionControlLayer::SetWeightAll(float weight) {
  for (int i = 0; i < static_cast<int>(weights_.size()); ++i) SetWeight(i, weight);
}

void MotionControlLayer::SetFadeWeight(int index, float weight) {
  if (index < 0 || index >= static_cast<int>(weights_.size())) return;
  fadeWeights_[static_cast<std::size_t>(index)] = std::clamp(weight, 0.0f, 1.0f);
}

float MotionControlLayer::GetWeight(int index) const {
  if (index < 0 || index >= static_cast<int>(weights_.size())) return 1.0f;
  return fadeWeights_[static_cast<std::size_t>(index)] * weights_[static_cast<std::size_t>(index)];
}

float MotionControlLayer::GetBaseWeight(int index) const {
  if (index < 0 || index >= static_cast<int>(weights_.size())) return 1.0f;
  return weights_[static_cast<std::size_t>(index)];
}

int MotionControlLayer::CountLoop() {
  playback.ended = true;
  ++loopCount;
  return 1;
}

void MotionControlLayer::SetComponentEnable(int index, bool enable) {
  if (index >= 0 && index < GetComponentCount())
    components_[static_cast<std::size_t>(index)]->enabled = enable;
}

bool MotionControlLayer::IsComponentEnable(int index) const {
  return index >= 0 && index < GetComponentCount() && components_[static_cast<std::size_t>(index)]->enabled;
}

void MotionControlLayer::AddComponent(MotionComponent* component, bool additive) {
  if (component == nullptr) return;
  components_.push_back(component);
  weights_.push_back(1.0f);
  fadeWeights_.push_back(1.0f);
  if (additive) flags_ |= kFlagAdditive;
}

ICurve* MotionControlLayer::FindCurve(const char* jointName, const char* curveName) const {
  for (const MotionComponent* c : components_)
    if (ICurve* curve = c->FindCurve(jointName, curveName)) return curve;
  return nullptr;
}

void MotionLayerStack::Add(MotionControlLayer* layer, std::int32_t index, std::uint32_t priority) {
  if (layer == nullptr) return;
  (layer->IsAdditive() ? additive_ : sorted_).push_back(LayerEntry{priority, layer, index});
  const auto n = static_cast<std::size_t>(layer->GetComponentCount());
  if (coverage_.size() < n) coverage_.resize(n, 0.0f);
  built_ = false;
}

void MotionLayerStack::RemoveSortedAt(std::size_t position) {
  if (position < sorted_.size()) sorted_.erase(sorted_.begin() + static_cast<std::ptrdiff_t>(position));
  built_ = false;
}

void MotionLayerStack::RemoveAdditiveAt(std::size_t position) {
  if (position < additive_.size()) additive_.erase(additive_.begin() + static_cast<std::ptrdiff_t>(position));
  built_ = false;
}

bool MotionLayerStack::Contains(const MotionControlLayer* layer, std::int32_t index) const {
  return std::any_of(sorted_.begin(), sorted_.end(),
                     [&](const LayerEntry& e) { return e.layer == layer && e.index == index; });
}

void MotionLayerStack::UpdateFades() {
  fading_ = false;
  for (LayerEntry& e : sorted_) {
    MotionControlLayer* l = e.layer;
    for (int i = 0; i < l->GetComponentCount(); ++i) l->SetFadeWeight(i, 1.0f);
    l->SetActive(false);
    if (l->IsFreshStart()) l->loopCount = 0;
    bool allDone = true;
    const float total = l->GetTime().amount +
                        l->GetEndTime().amount * static_cast<float>(static_cast<std::uint32_t>(l->loopCount));
    std::vector<FadeEntry>& fades = l->Fades();
    for (std::size_t i = 0; i < fades.size(); ++i) {
      const FadeEntry& f = fades[i];
      float w;
      if (f.kind != 0) {
        if (!(f.start > total) && !(total >= f.start + f.duration)) allDone = false;
        const float x = f.duration != 0.0f ? std::fabs(total - f.start) / std::fabs(f.duration) : 1.0f;
        BlendCurveTable* table = BlendCurveTable::GetInstance();
        w = table != nullptr ? table->Evaluate(f.kind - 1, x, l->reverse) : 1.0f;
        if (w >= kFullFade) w = 1.0f;
      } else {
        w = l->reverse ? 0.0f : 1.0f;
      }
      l->SetFadeWeight(static_cast<int>(i), w);
    }
    if (allDone) {
      for (FadeEntry& f : fades) f.kind = 0;
    } else {
      fading_ = true;
    }
  }
}

void MotionLayerStack::Build() {
  active_.clear();
  active_.reserve(32);
  if (!sorted_.empty()) {
    std::sort(sorted_.begin(), sorted_.end(),
              [](const LayerEntry& a, const LayerEntry& b) { return a.priority < b.priority; });
    const int n = sorted_.front().layer->GetComponentCount();
    const auto weightAt = [](const MotionControlLayer* l, int i) {
      return l->IsComponentEnable(i) ? l->GetWeight(i) : 0.0f;
    };
    for (int i = 0; i < n && static_cast<std::size_t>(i) < coverage_.size(); ++i) {
      float& c = coverage_[static_cast<std::size_t>(i)];
      c = 0.0f;
      for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        const float l = weightAt(it->layer, i);
        if (c + l >= 1.0f) {
          c = 1.0f;
          break;
        }
        c += l;
      }
    }
    active_ = sorted_;
    if (active_.size() >= 2) {
      for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (LayerEntry& e : active_) {
          const float l = weightAt(e.layer, i);
          if (sum + l >= 1.0f) {
            e.layer->SetFadeWeight(i, 1.0f - sum);
            sum = 1.0f;
          } else {
            sum += l;
          }
        }
      }
      for (LayerEntry& e : active_) {
        bool on = e.layer->IsFreshStart();
        for (int i = 0; i < n && !on; ++i) on = e.layer->IsComponentEnable(i) && e.layer->GetWeight(i) > 0.0f;
        e.layer->SetActive(on);
      }
    }
  }
  for (LayerEntry& e : additive_) {
    e.layer->SetActive(true);
    active_.push_back(e);
  }
  built_ = true;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
