#include "Application/Scene/Actor/Chara/CharaFlagControllers.h"

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor::Chara {

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

// v * m for a row vector.
Vector TransformRow(const Vector& v, const Matrix& m) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) out[c] += in[r] * m.m[r][c];
  }
  return {out[0], out[1], out[2], out[3]};
}

}  // namespace

void CharaNamePlateController::Setup() {
  TraceCharaCall(owner_, "NamePlate.Setup");
  nameLocator_ = owner_ != nullptr ? owner_->FindLocator("EID_NAME") : -1;
}

void CharaNamePlateController::Refresh() {
  TraceCharaCall(owner_, "NamePlate.Refresh");
  if (owner_ == nullptr) return;
  owner_->GetPosition(position_);
  position_.y += kAboveFeet;
  position_.w = 1.0f;
  if (nameLocator_ >= 0) {
    Matrix world{};
    owner_->GetHierarchy().GetLocatorWorldMatrix(world, nameLocator_);
    position_ = {world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
  }
}

void CharaNamePlateController::PlaceOnScreen(const CharaScreenView& view, CharaScreen2D& screen) const {
  const Vector at{position_.x, position_.y, position_.z, 1.0f};
  const Vector clip = TransformRow(TransformRow(at, view.view), view.projection);
  const float w = clip.w;
  const float depth = w != 0.0f ? clip.z / w : -1.0f;
  if (!(depth >= 0.0f && depth <= 1.0f) || (flags_ & (1u << kShownBit)) == 0) {
    screen.Set2DSuppress(true);
    return;
  }
  const float x = (clip.x / w * 0.5f + 0.5f) * view.width;
  const float y = (-clip.y / w * 0.5f + 0.5f) * view.height;
  float size = 1.0f - (w - kFullUpTo) / (kSmallFrom - kFullUpTo) * (1.0f - kSmallest);
  if (w > kSmallFrom) size = kSmallest;
  if (w < kFullUpTo) size = 1.0f;
  Matrix transform{};
  transform.SetIdentity();
  transform.m[0][0] = transform.m[1][1] = transform.m[2][2] = size;
  transform.m[3][0] = x;
  transform.m[3][1] = y;
  screen.Push2DTransform(transform);
}

void CharaNamePlateController::EndScreenPlacement(CharaScreen2D& screen) {
  screen.Reset2DTransform();
  screen.Set2DSuppress(false);
}

void CharaVisibleController::Setup() {
  TraceCharaCall(owner_, "Visible.Setup");
  Update();
}

bool CharaVisibleController::Update() {
  TraceCharaCall(owner_, "Visible.Update");
  const bool requested = ((flags_ >> kVisibleBit) & 1U) != 0;
  const bool conditionA = ((flags_ >> kVisibleABit) & 1U) != 0;
  const bool overridden = ((flags_ >> kVisibleBBit) & 1U) != 0;
  bool shown = overridden ? requested : requested && conditionA;
  if (alpha_ < kMinAlpha) shown = false;
  if (!owner_->IsPaired()) {
    owner_->SetVisibleByController(shown);
    return owner_->IsEnabled();
  }
  if (occlusion_ < 1) shown = false;
  owner_->SetVisibleByController(shown);
  const bool drawn = owner_->IsEnabled();
  if (drawn != (((flags_ >> kDrawnBit) & 1U) != 0)) {
    flags_ = SetFlagBit(flags_, kDrawnBit, drawn);
    const std::uint8_t state = drawn ? 1 : 0;
    owner_->SendEvent(CharaCommand::kEventDrawn, &state, sizeof state);
  }
  return drawn;
}

}  // namespace Application::Scene::Actor::Chara
