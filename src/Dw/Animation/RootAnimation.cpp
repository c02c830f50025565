#include "src/Dw/Animation/RootAnimation.h"

#include <cmath>
#include <cstring>

#include "src/Dw/Animation/MotionCurveContainer.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr float kIdentityTolerance = 0.001f;
constexpr float kFirstFrameLimit = 0.3f;
enum : int { kTx = 0, kRx = 3, kSx = 6, kQrot = 13 };

Quaternion Rotate(const Quaternion& q, const Float4& v, Float4* out) {
  const Quaternion p{v.x, v.y, v.z, 0.0f};
  const Quaternion r = QuaternionMultiply(QuaternionMultiply(q, p), Conjugate(q));
  *out = Float4{r.x, r.y, r.z, v.w};
  return r;
}

Quaternion ScaleEuler(const Quaternion& q, float fx, float fy, float fz) {
  float x = 0, y = 0, z = 0;
  QuaternionToEuler(Normalize(q), &x, &y, &z);
  return EulerToQuaternion(x * fx, y * fy, z * fz);
}
}  // namespace

void QuaternionToEuler(const Quaternion& q, float* x, float* y, float* z) {
  const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  *x = static_cast<float>(std::atan2(2 * (qw * qx + qy * qz), 1 - 2 * (qx * qx + qy * qy)));
  const double s = 2 * (qw * qy - qz * qx);
  *y = static_cast<float>(std::fabs(s) >= 1 ? std::copysign(1.5707963267948966, s) : std::asin(s));
  *z = static_cast<float>(std::atan2(2 * (qw * qz + qx * qy), 1 - 2 * (qy * qy + qz * qz)));
}

void RootAnimationManager::BindLayer(MotionControlLayer* layer, int index) {
  layer_ = layer;
  index_ = index;
  for (ICurve*& c : curves_) c = nullptr;
  const MotionCurveContainer* container = layer != nullptr ? layer->GetContainer() : nullptr;
  const NodeChannels ch = container != nullptr ? container->GetNodeChannels(0, 0) : NodeChannels{};
  for (int i = 0; i < kChannelCount; ++i)
    for (int k = 0; k < ch.count && curves_[i] == nullptr; ++k)
      if (ch.curves[k] != nullptr && std::strcmp(ch.curves[k]->GetName(), ChannelName(i)) == 0)
        curves_[i] = ch.curves[k];
  active_ = true;
  reset_ = true;
  wrapped_ = false;
}

void RootAnimationManager::OnLoopWrap() {
  wrapped_ = true;
  if (layer_ != nullptr) previousTime_ = layer_->GetEndTime().amount - previousTime_;
}

void RootAnimationManager::EvaluateRoot(float time, Float4* t, Quaternion* r, Float4* s) const {
  float* tv = &t->x;
  float* sv = &s->x;
  for (int i = 0; i < 3; ++i) {
    if (curves_[kTx + i] != nullptr) tv[i] = curves_[kTx + i]->Evaluate(time);
    if (curves_[kSx + i] != nullptr) sv[i] = curves_[kSx + i]->Evaluate(time);
  }
  Quaternion q;
  bool rotates = false;
  if (curves_[kQrot] != nullptr) {
    curves_[kQrot]->EvaluateQuaternion(&q, time);
    rotates = true;
  } else {
    float e[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      if (curves_[kRx + i] != nullptr) {
        e[i] = DegreesToRadians(curves_[kRx + i]->Evaluate(time));
        rotates = true;
      }
    if (rotates) q = EulerToQuaternion(e[0], e[1], e[2]);
  }
  if (!rotates) return;
  if (std::fabs(q.x) < kIdentityTolerance && std::fabs(q.y) < kIdentityTolerance &&
      std::fabs(q.z) < kIdentityTolerance && std::fabs(q.w - 1.0f) < kIdentityTolerance)
    IdentityQuaternion(&q);
  *r = q;
}

void RootAnimationManager::Update(float t, const Float4& factorT, const Float4& factorR, float frameStep,
                                  float layerStep) {
  if (!active_) return;
  Float4 current{0, 0, 0, 1};
  Quaternion rotation;
  Float4 scale{1, 1, 1, 1};
  EvaluateRoot(t, &current, &rotation, &scale);
  current.w = 1.0f;
  rotation = Normalize(rotation);
  scale_ = scale;
  if (!reset_ && !wrapped_) {
    translation_ = Float4{current.x - previousTranslation_.x, current.y - previousTranslation_.y,
                          current.z - previousTranslation_.z, current.w - previousTranslation_.w};
    rotation_ = QuaternionMultiply(Conjugate(previousRotation_), rotation);
    previousTranslation_ = current;
    previousRotation_ = rotation;
  } else {
    previousTranslation_ = current;
    previousRotation_ = rotation;
    translation_ = current;
    rotation_ = rotation;
    const float step = frameStep * layerStep;
    if (reset_) {
      reset_ = false;
      if (t >= 1.0f) {
        Float4 before{0, 0, 0, 1};
        Quaternion beforeRotation;
        Float4 unused{1, 1, 1, 1};
        EvaluateRoot(t - step, &before, &beforeRotation, &unused);
        const Float4 d{current.x - before.x, current.y - before.y, current.z - before.z, 1.0f};
        Rotate(Conjugate(rotation), d, &translation_);
        rotation_ = QuaternionMultiply(Conjugate(beforeRotation), rotation);
      } else if (step > 0.0f) {
        if (std::fabs(current.x) < kFirstFrameLimit || std::fabs(current.z) < kFirstFrameLimit)
          translation_ = Float4{current.x * step, current.y * step, current.z * step, current.w * step};
      }
    } else {
      wrapped_ = false;
      EvaluateRoot(0.0f, &translation_, &rotation_, &scale);
      const float e = previousTime_ + t;
      translation_ = Float4{translation_.x * e, translation_.y * e, translation_.z * e, 1.0f};
      rotation_ = ScaleEuler(rotation_, e, e, e);
    }
  }
  translation_ = Float4{translation_.x * factorT.x, translation_.y * factorT.y, translation_.z * factorT.z,
                        translation_.w * factorT.w};
  if (factorR.x != 1.0f || factorR.y != 1.0f || factorR.z != 1.0f)
    rotation_ = ScaleEuler(rotation_, factorR.x, factorR.y, factorR.z);
  translation_.w = 1.0f;
  previousTime_ = t;
}

void RootAnimationSet::Update(const Float4& factorT, const Float4& factorR, float frameStep) {
  for (RootAnimationManager* m : managers_) {
    if (m == nullptr || !m->IsActive() || m->Layer() == nullptr) continue;
    MotionControlLayer* l = m->Layer();
    if (l->IsLoop() && l->IsEnded()) m->OnLoopWrap();
    m->Update(l->GetTime().amount, factorT, factorR, frameStep, l->GetStep());
  }
}

void RootAnimationSet::Combine(Float4* translation, Quaternion* rotation, Float4* scale) const {
  Float4 t{0, 0, 0, 1};
  Quaternion r;
  Float4 s{1, 1, 1, 1};
  bool first = true;
  for (const RootAnimationManager* m : managers_) {
    if (m == nullptr || !m->IsActive()) continue;
    if (first) {
      t = m->Translation();
      r = m->Rotation();
      s = m->Scale();
      first = false;
      continue;
    }
    const MotionControlLayer* l = m->Layer();
    const float d = l != nullptr && l->IsComponentEnable(0) ? l->GetWeight(0) : 0.0f;
    if (!(1.0f - d < 1.0f)) continue;
    if (d >= 1.0f) {
      t = m->Translation();
      r = m->Rotation();
      s = m->Scale();
      continue;
    }
    const auto mix = [d](const Float4& a, const Float4& b) {
      return Float4{a.x * (1 - d) + b.x * d, a.y * (1 - d) + b.y * d, a.z * (1 - d) + b.z * d,
                    a.w * (1 - d) + b.w * d};
    };
    t = mix(t, m->Translation());
    r = Slerp(r, m->Rotation(), d);
    s = mix(s, m->Scale());
  }
  *translation = t;
  *rotation = r;
  *scale = s;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
