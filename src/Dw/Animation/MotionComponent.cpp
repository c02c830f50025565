#include "src/Dw/Animation/MotionComponent.h"

#include <cstring>
#include <new>

#include "src/Dw/Animation/PackedMotion.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr float kFullAdditive = 0.99f;
Quaternion Load(const float* p) {
  return Quaternion{p[0], p[1], p[2], p[3]};
}
// Table indices of the channel names.
enum : int { kTx = 0, kRx = 3, kSx = 6, kQx = 9, kQw = 12, kQrot = 13 };
}  // namespace

MotionComponent* MotionComponent::Create(const IMotionCurveContainer& container, JointBindingTable& table,
                                         std::uint32_t motion) {
  auto* c = new (std::nothrow) MotionComponent();
  if (c == nullptr) return nullptr;
  c->packed_ = container.GetPackedData();
  c->motion_ = motion;
  if (table.Count() > 0) {
    JointBinding* first = table.Bindings();
    if (first->joint != nullptr) first->joint->GetInteger("RootInput", &c->rootInput_);
    c->rootBindings_ = first;
    c->jointCount_ = table.Count();
  }
  table.ResetSearch();
  for (std::uint32_t n = 0; n < container.GetNodeCount(motion); ++n) {
    const int id = container.GetNodeId(motion, n);
    const NodeChannels ch = container.GetNodeChannels(motion, n);
    JointBinding* b = id == kNoIndex ? table.FindJointByName(container.GetNodeName(motion, n))
                                     : table.FindJoint(container.GetNodeSecondName(motion, n), id);
    if (b == nullptr) continue;
    if (ch.flags != 0)
      c->entries_.push_back(ChannelEntry{b, ch.curves, static_cast<std::uint8_t>(ch.count),
                                         static_cast<std::uint16_t>(ch.flags)});
    for (int k = 0; k < ch.count; ++k) {
      ICurve* curve = ch.curves[k];
      if (curve == nullptr || ChannelIndex(curve->GetName()) >= 0) continue;
      AttributeGroup* g = nullptr;
      for (AttributeGroup& existing : c->groups_)
        if (existing.binding == b) g = &existing;
      if (g == nullptr) {
        c->groups_.push_back(AttributeGroup{b, {}});
        g = &c->groups_.back();
      }
      g->curves.push_back(curve);
    }
  }
  c->rotationKeys_.resize(c->entries_.size());
  return c;
}

void MotionComponent::Evaluate(const ChannelEntry& e, float time, Sample* out,
                               QuantizedKeyPairCache* rotationKeys) const {
  int next = 0;
  float euler[3] = {0, 0, 0};
  for (const ChannelFlag& f : kChannelFlagOrder) {
    if ((e.mask & f.bit) == 0) continue;
    if (next >= e.curveCount) break;
    ICurve* curve = e.curves[next++];
    if (curve == nullptr) continue;  // a record without a loadable kind
    const int i = f.tableIndex;
    if (i == kQrot) {
      curve->EvaluateQuaternionCached(&out->q, time, rotationKeys);
      out->hasQrot = true;
    } else if (i >= kQx && i <= kQw) {
      if (out->hasQrot) continue;
      (&out->q.x)[i - kQx] = curve->Evaluate(time);
      out->hasQ[i - kQx] = true;
    } else if (i >= kSx) {
      out->s[i - kSx] = curve->Evaluate(time);
      out->hasS[i - kSx] = true;
    } else if (i >= kRx) {
      euler[i - kRx] = DegreesToRadians(curve->Evaluate(time));
      out->hasEuler = true;
    } else {
      out->t[i - kTx] = curve->Evaluate(time);
      out->hasT[i - kTx] = true;
    }
  }
  if (out->hasEuler) out->q = EulerToQuaternion(euler[0], euler[1], euler[2]);
}

void MotionComponent::ApplyAttributes(float time) {
  for (AttributeGroup& g : groups_)
    for (ICurve* curve : g.curves) g.binding->joint->SetFloat(curve->GetName(), curve->Evaluate(time));
}

void MotionComponent::ApplyPacked(float time, float weight, bool additive, const std::uint16_t* map) {
  if (packed_ == nullptr || packed_->block == nullptr || map == nullptr || rootBindings_ == nullptr) return;
  std::size_t position = 0;
  for (std::uint32_t m = 0; m < PackedMotionCount(packed_->block); ++m) {
    std::size_t own = 0;  // this motion's slots, counted from its first list
    for (const PackedList& list : PackedLists(packed_->block, m)) {
      if (m == motion_) {
        const auto reserved = static_cast<std::size_t>(list.Reserved());
        if (packedKeys_.size() < own + reserved) packedKeys_.resize(own + reserved);
        EvaluateList(list, rootBindings_, jointCount_, time, weight, additive, map + position,
                     packedKeys_.data() + own);
        own += reserved;
      }
      position += static_cast<std::size_t>(list.Reserved());
    }
    if (m == motion_) break;
  }
}

void MotionComponent::ApplyDirect(float time, const std::uint16_t* map) {
  if (!enabled) return;
  ApplyAttributes(time);
  ApplyPacked(time, 1.0f, false, map);
  for (std::size_t n = 0; n < entries_.size(); ++n) {
    const ChannelEntry& e = entries_[n];
    JointBinding& b = *e.binding;
    if (b.translation == nullptr) continue;
    Sample s;
    if (b.rotation != nullptr) s.q = Load(b.rotation);
    Evaluate(e, time, &s, &rotationKeys_[n]);
    for (int i = 0; i < 3; ++i) {
      if (s.hasT[i]) b.translation[i] = s.t[i];
      if (s.hasS[i] && b.scale != nullptr) b.scale[i] = s.s[i];
    }
    if (b.rotation == nullptr || !s.Rotates()) continue;
    Quaternion q = s.q;
    if (!s.hasQrot && !s.hasEuler && s.hasQ[3]) q = Normalize(q);
    std::memcpy(b.rotation, &q, sizeof q);
  }
}

void MotionComponent::ApplyBlended(float time, float weight, const std::uint16_t* map) {
  if (!enabled) return;
  ApplyAttributes(time);
  ApplyPacked(time, weight, false, map);
  for (std::size_t n = 0; n < entries_.size(); ++n) {
    const ChannelEntry& e = entries_[n];
    JointBinding& b = *e.binding;
    if (b.translation == nullptr || b.rotation == nullptr || b.scale == nullptr) continue;
    Sample s;
    std::memcpy(s.t, b.joint->GetInitialTranslation(), sizeof s.t);
    std::memcpy(s.s, b.joint->GetInitialScale(), sizeof s.s);
    s.q = Load(b.joint->GetInitialRotation());
    Evaluate(e, time, &s, &rotationKeys_[n]);
    for (int i = 0; i < 3; ++i) {
      b.translation[i] = weight * s.t[i] + (1.0f - weight) * b.translation[i];
      b.scale[i] = weight * s.s[i] + (1.0f - weight) * b.scale[i];
    }
    b.translation[3] = 1.0f;
    b.scale[3] = 1.0f;
    if (!s.Rotates()) continue;
    const Quaternion current{b.rotation[0], b.rotation[1], b.rotation[2], b.rotation[3]};
    const Quaternion q = Slerp(current, s.q, weight);
    std::memcpy(b.rotation, &q, sizeof q);
  }
}

void MotionComponent::ApplyAdditive(float time, float weight, const std::uint16_t* map) {
  if (!enabled) return;
  ApplyPacked(time, weight, true, map);
  const bool full = weight >= kFullAdditive;
  for (std::size_t n = 0; n < entries_.size(); ++n) {
    const ChannelEntry& e = entries_[n];
    JointBinding& b = *e.binding;
    if (b.translation == nullptr || b.rotation == nullptr || b.scale == nullptr) continue;
    Sample s;
    std::memset(s.t, 0, sizeof s.t);
    std::memset(s.s, 0, sizeof s.s);
    IdentityQuaternion(&s.q);
    Evaluate(e, time, &s, &rotationKeys_[n]);
    const float w = full ? 1.0f : weight;
    for (int i = 0; i < 3; ++i) {
      b.translation[i] += w * s.t[i];
      b.scale[i] *= 1.0f + w * s.s[i];
    }
    if (!full) b.translation[3] = 1.0f;
    if (!s.Rotates()) continue;
    const Quaternion current{b.rotation[0], b.rotation[1], b.rotation[2], b.rotation[3]};
    const Quaternion delta = full ? s.q : Slerp(Quaternion{}, s.q, weight);
    const Quaternion q = QuaternionMultiply(current, delta);
    std::memcpy(b.rotation, &q, sizeof q);
  }
}

ICurve* MotionComponent::FindCurve(const char* jointName, const char* curveName) const {
  if (jointName == nullptr || curveName == nullptr) return nullptr;
  const auto named = [&](const JointBinding* b) {
    const char* n = b->joint != nullptr ? b->joint->GetName() : nullptr;
    return n != nullptr && std::strcmp(n, jointName) == 0;
  };
  for (const ChannelEntry& e : entries_) {
    if (!named(e.binding)) continue;
    for (int k = 0; k < e.curveCount; ++k)
      if (e.curves[k] != nullptr && std::strcmp(e.curves[k]->GetName(), curveName) == 0) return e.curves[k];
  }
  for (const AttributeGroup& g : groups_) {
    if (!named(g.binding)) continue;
    for (ICurve* c : g.curves)
      if (std::strcmp(c->GetName(), curveName) == 0) return c;
  }
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
