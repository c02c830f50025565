#include "Application/Scene/SchEffect/CharaSchEffectHost.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Cut/Control/CutSceneCreator.h"
#include "Application/Scene/SchEffect/CharaMotionSchEffectData.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::SchEffect {

namespace {

namespace EngineCut = YORB::Ulka::Engine::Cut;

// One cut scene object as a schedule. A cut the player has released (its
// handle no longer valid) counts as stopped.
class CutSceneSchedule final : public ISchEffectSchedule {
 public:
  explicit CutSceneSchedule(EngineCut::CutScenePlayer::CutSceneObject* handle) : handle_(handle) {}
  void Play() override { handle_->Play(); }
  void Stop() override { handle_->Stop(); }
  std::int32_t GetState() const override { return handle_->IsValid() ? handle_->GetState() : kStopped; }
  void SetParameter(Vfx::VfxTalmereParameter* parameter) override {
    if (EngineCut::Scheduler::Scheduler* scheduler = handle_->GetScheduler())
      Cut::Register::StoreScheduleParameter(scheduler->GetRegisters(), parameter);
  }
  EngineCut::CutScenePlayer::CutSceneObject* GetHandle() const { return handle_; }

 private:
  EngineCut::CutScenePlayer::CutSceneObject* handle_;
};

}  // namespace

ISchEffectSchedule* CharaSchEffectHost::CreateSchedule(ResourceNode* cutResource) {
  auto* data = dynamic_cast<EngineCut::Scheduler::CutDataResourceNode*>(cutResource);
  if (data == nullptr) return nullptr;
  EngineCut::CutScenePlayer::CutSceneObject* handle = creator_.Create(data, 0, nullptr);
  return handle != nullptr ? new CutSceneSchedule(handle) : nullptr;
}

void CharaSchEffectHost::ReleaseSchedule(ISchEffectSchedule* schedule) {
  auto* cut = static_cast<CutSceneSchedule*>(schedule);
  if (cut == nullptr) return;
  EngineCut::CutScenePlayer::CutSceneObject* handle = cut->GetHandle();
  delete cut;
  // The player destroys the cut at once outside its update (else at the end
  // of it); the character's cut container hears of the release and forgets
  // the cut.
  creator_.Release(handle);
}

void CharaSchEffectHost::AddReference(ResourceNode* node) {
  if (node != nullptr) node->AddRef();
}

void CharaSchEffectHost::ReleaseReference(ResourceNode* node) {
  if (node != nullptr) node->Release();
}

std::unique_ptr<Actor::Chara::Core::CharaSchEffectData> CharaSchEffectParts::CreateData(
    Actor::Chara::Core::CharaActor& owner) const {
  return std::make_unique<CharaMotionSchEffectData>(owner);
}

std::unique_ptr<Actor::Chara::Core::TalmereSchEffectController> CharaSchEffectParts::CreateController(
    Actor::Chara::Core::CharaActor& owner) const {
  auto controller =
      std::make_unique<HostedCharaSchEffectController>(*owner.GetCharaCutSceneManager().GetCutSceneCreator());
  // The data is made with the character, before OnCreate makes this.
  controller->GetController().SetMotionLayers(owner.GetSchEffectData().GetMotionLayers());
  return controller;
}

const CharaSchEffectParts& CharaSchEffectParts::Instance() {
  static const CharaSchEffectParts parts;
  return parts;
}

}  // namespace Application::Scene::SchEffect
