// The character actor's answers to its sub-status controller.

#include <cstring>
#include <memory>

#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::int32_t kIdleOverrideTable = 0;
constexpr const char* kIdleBase = "cbbm_id0";

class ActorSubStatusHost final : public CharaSubStatusHost {
 public:
  explicit ActorSubStatusHost(CharaActor& owner) : owner_(owner) {}

  Chara::Motion::CharaMotionHost* Motions() override { return owner_.GetMotion().GetHost(); }
  bool PlayOwnSchedule(const char* name) override { return owner_.PlayScheduleFrom(name, owner_.GetId()); }
  std::uint32_t GetSubMotionSplit() const override { return owner_.GetSubMotionSplit(); }
  std::uint32_t GetSubMotionMask() const override { return owner_.GetSubMotionMask(); }
  bool TestPoseBlendBit(std::int32_t n) const override { return owner_.GetMainStatus().TestPoseBlendBit(n); }
  void SetPoseBlendBit(std::int32_t n, bool on) override { owner_.GetMainStatus().SetPoseBlendBit(n, on); }
  std::uint32_t GetMainStatus() const override { return owner_.GetMainStatus().GetCurrentStatus(); }
  bool GetIdleName(std::uint32_t row, std::uint32_t column, Chara::Motion::MotionName& out) const override {
    return owner_.GetIdleName(row, column, out);
  }
  void SetIdleOverride(const char* name) override {
    owner_.GetMainStatus().SetNameOverride(kIdleOverrideTable, kIdleBase, name);
    owner_.GetMainStatus().Refresh(false);
  }
  void RemoveIdleOverride() override {
    owner_.GetMainStatus().RemoveNameOverride(kIdleOverrideTable, kIdleBase);
    owner_.GetMainStatus().Refresh(false);
  }
  void SetPendingChannelsPacked(std::uint16_t word) override { owner_.SetPendingChannelsPacked(word); }
  // The weapon controller's two 2-bit values handed to the slot's weapon.
  void SetWeaponFirstState(std::uint32_t slot, std::uint32_t state) override {
    owner_.GetWeapons().SetHandOverValueA(slot, state);
  }
  void SetWeaponSecondState(std::uint32_t slot, std::uint32_t state) override {
    owner_.GetWeapons().SetHandOverValueB(slot, state);
  }

 private:
  CharaActor& owner_;
};

}  // namespace

std::unique_ptr<CharaSubStatusHost> MakeCharaSubStatusHost(CharaActor& owner) {
  return std::make_unique<ActorSubStatusHost>(owner);
}

}  // namespace Application::Scene::Actor::Chara::Core
