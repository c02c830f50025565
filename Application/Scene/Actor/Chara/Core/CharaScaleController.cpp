#include "Application/Scene/Actor/Chara/Core/CharaScaleController.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelDrawable.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* ModelOf(const CharaActor* owner) {
  return owner != nullptr ? owner->GetModelObject() : nullptr;
}

// Without a shape set of its own the fader works on the character's built
// model; a character whose model is not built has none.
CharaShapeSet* ModelShapes(const CharaActor* owner, CharaModelDrawable& model) {
  return owner != nullptr && model.GetDrawable() != nullptr ? &model : nullptr;
}

}  // namespace

bool CharaScaleController::RecordScale(float& out) const {
  const Cib::Cibb* body = owner_ != nullptr ? owner_->GetCibb() : nullptr;
  if (body == nullptr) return false;
  out = body->GetScale(static_cast<std::uint32_t>(scaleEntry_));
  return true;
}

void CharaScaleController::Reset() {
  TraceCharaCall(owner_, "Scale.Reset");
  scaleEntry_ = kDefaultScaleEntry;
  current_ = {1.0f, 1.0f, 1.0f, 0.0f};
  target_ = {1.0f, 1.0f, 1.0f, 1.0f};
  framesLeft_ = 0;
  output_ = {0.0f, 0.0f, 0.0f, 0.0f};
}

void CharaScaleController::SetTargetScale(const Vector& scale, std::int32_t frames) {
  TraceCharaCall(owner_, "Scale.SetTargetScale");
  target_ = {scale.x, scale.y, scale.z, 1.0f};
  framesLeft_ = frames == 0 ? 1 : frames;
}

void CharaScaleController::SetTargetScaleRelative(const Vector& scale, std::int32_t frames) {
  TraceCharaCall(owner_, "Scale.SetTargetScaleRelative");
  float s = 1.0f;
  RecordScale(s);
  SetTargetScale({scale.x * s, scale.y * s, scale.z * s, scale.w * s}, frames);
}

void CharaScaleController::FadeToCibbScale(std::int32_t frames) {
  TraceCharaCall(owner_, "Scale.FadeToCibbScale");
  float s = 1.0f;
  if (RecordScale(s)) SetTargetScale({s, s, s, 1.0f}, frames);
}

void CharaScaleController::SetScaleEntry(std::int32_t entry) {
  TraceCharaCall(owner_, "Scale.SetScaleEntry");
  scaleEntry_ = entry;
  current_.w = 0.0f;
}

void CharaScaleController::Update() {
  TraceCharaCall(owner_, "Scale.Update");
  // 1. Not yet initialised: the record's scale, or a pending request lands
  // at once.
  if (current_.w <= 0.0f) {
    float s = 1.0f;
    if (RecordScale(s)) {
      current_ = {s, s, s, 1.0f};
    } else if (framesLeft_ != 0) {
      framesLeft_ = 1;
    }
  }
  Vector output = current_;
  if (framesLeft_ > 0) {
    // 2. A share 1/n of what is left from the stored current.
    const float share = 1.0f / static_cast<float>(framesLeft_);
    output = {current_.x + (target_.x - current_.x) * share, current_.y + (target_.y - current_.y) * share,
              current_.z + (target_.z - current_.z) * share, 1.0f};
    --framesLeft_;
    if (framesLeft_ == 0) current_ = target_;
    current_.w = 1.0f;
  }
  // 4.
  if (output.w >= 1.0f) {
    output_ = output;
    if (owner_ != nullptr) owner_->SetScale(output);
  }
}

void ShapeWeightFader::Reset() {
  TraceCharaCall(owner_, "ShapeWeight.Reset");
  fades_.clear();
}

void ShapeWeightFader::AddShapeWeightFade(const char* name, float target, std::int32_t frames) {
  TraceCharaCall(owner_, "ShapeWeight.AddFade");
  Fade fade;
  if (name != nullptr) fade.name.assign(name, std::min(std::strlen(name), kNameLength));
  CharaModelDrawable model(ModelOf(owner_));
  CharaShapeSet* shapes = shapes_ != nullptr ? shapes_ : ModelShapes(owner_, model);
  fade.start = shapes != nullptr ? shapes->GetShapeWeight(fade.name.c_str()) : 0.0f;
  fade.target = target;
  fade.step = frames == 0 ? 1 : 0;
  fade.frames = frames == 0 ? 1 : frames;
  fades_.push_back(std::move(fade));
}

void ShapeWeightFader::Update() {
  TraceCharaCall(owner_, "ShapeWeight.Update");
  CharaModelDrawable model(ModelOf(owner_));
  CharaShapeSet* shapes = shapes_ != nullptr ? shapes_ : ModelShapes(owner_, model);
  bool changed = false;
  for (auto it = fades_.begin(); it != fades_.end();) {
    if (it->step > it->frames) {
      it = fades_.erase(it);
      continue;
    }
    const double ratio = static_cast<double>(it->step) / static_cast<double>(it->frames);
    it->current = static_cast<float>(it->start + (it->target - it->start) * ratio);
    ++it->step;
    if (shapes != nullptr) shapes->SetShapeWeight(it->name.c_str(), it->current);
    changed = true;
    ++it;
  }
  if (changed && shapes != nullptr) shapes->CommitShapeWeights();
}

}  // namespace Application::Scene::Actor::Chara::Core
