#include "Application/Scene/Actor/Chara/CharaMainStatusController.h"

#include <array>
#include <utility>

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor::Chara {

namespace {

constexpr std::uint32_t kStatusMask = 0xF;
constexpr std::uint32_t kDead = 1;
constexpr std::uint32_t kDeadInBattle = 12;

constexpr std::array<std::pair<std::int32_t, std::uint32_t>, 14> kExternalCodes{{
    {0, 2},
    {1, 1},
    {2, 13},
    {3, 12},
    {11, 3},
    {13, 4},
    {14, 5},
    {15, 6},
    {30, 7},
    {31, 8},
    {32, 9},
    {50, 10},
    {51, 10},
    {70, 11},
}};

// Stance kinds by status: entry with the immediate flag clear, then set.
constexpr std::array<std::array<std::uint32_t, 2>, 16> kStanceKinds{{
    {235, 235},
    {203, 204},
    {207, 208},
    {209, 210},
    {213, 214},
    {215, 216},
    {217, 218},
    {219, 220},
    {221, 222},
    {223, 224},
    {225, 226},
    {227, 228},
    {205, 206},
    {231, 232},
    {233, 234},
    {229, 230},
}};

}  // namespace

std::uint32_t CharaMainStatusController::StanceKindOf(std::uint32_t status, bool immediate) {
  return kStanceKinds[status & kStatusMask][immediate ? 1 : 0];
}

void CharaMainStatusController::Reset() {
  TraceCharaCall(owner_, "MainStatus.Reset");
  current_ = 0;
  immediate_ = true;
}

void CharaMainStatusController::Refresh(bool /*always*/) {
  TraceCharaCall(owner_, "MainStatus.Refresh");
}

void CharaMainStatusController::Update(float /*delta*/) {
  TraceCharaCall(owner_, "MainStatus.Update");
  if (current_ == requested_) return;
  owner_->SetStanceKind(StanceKindOf(requested_, immediate_));
  immediate_ = false;
  current_ = requested_;
  if (current_ != kDead && current_ != kDeadInBattle) owner_->SetMainStatusKind(current_);
}

std::int32_t CharaMainStatusController::SetMainStatus(std::int32_t code) {
  TraceCharaCall(owner_, "MainStatus.SetMainStatus");
  if (code == kNoChange) return static_cast<std::int32_t>(requested_);
  std::uint32_t status = static_cast<std::uint32_t>(code) & kStatusMask;
  for (const auto& [external, internal] : kExternalCodes) {
    if (external == code) {
      status = internal;
      break;
    }
  }
  requested_ = status;
  return static_cast<std::int32_t>(status);
}

void CharaMainStatusController::SetHoverTarget(float /*target*/, std::uint8_t /*weight*/) {
  TraceCharaCall(owner_, "MainStatus.SetHoverTarget");
}

void CharaMainStatusController::SetNameOverride(std::int32_t, const char*, const char*) {
  TraceCharaCall(owner_, "MainStatus.SetNameOverride");
}

bool CharaMainStatusController::IsDeadOrDying() const {
  return current_ == kDead || current_ == kDeadInBattle;
}

}  // namespace Application::Scene::Actor::Chara
