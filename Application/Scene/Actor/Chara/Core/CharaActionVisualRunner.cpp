#include "Application/Scene/Actor/Chara/Core/CharaActionVisualRunner.h"

#include <algorithm>

#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Actor::Chara::Core {

void MakeActionParameter(const Chara::Movement::CharaActionRequest& request,
                         Vfx::VfxTalmereParameter& parameter) {
  using Vfx::ParameterKey;
  using Vfx::ParameterRecord;
  using Vfx::VfxActionBlock;
  parameter.Reset();
  VfxActionBlock& block = parameter.GetActionBlock();
  const std::uint32_t caster = request.GetActorId();
  if (caster != 0) parameter.SetCaster(ParameterRecord{ParameterKey::kCaster, caster, 0});
  block.casterId = caster;
  // The count is the sender's: no more entries than the record holds.
  const std::size_t count = std::min<std::size_t>(
      request.Half(Chara::Movement::CharaActionRequest::kEntryCountOffset), VfxActionBlock::kMaxTargets);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t target = request.Word(Chara::Movement::CharaActionRequest::kFirstTargetOffset +
                                              i * Chara::Movement::CharaActionRequest::kEntrySize);
    parameter.AddTarget(ParameterRecord{ParameterKey::kTarget, target, 0});
    block.targets[i] = VfxActionBlock::Target{target, 1};
  }
  block.targetCount = static_cast<std::uint16_t>(count);
}

// The started schedule as the queue holds it. It listens for the schedule's
// release; stopping releases the schedule without being told back, so the
// queue never loses its entry while it stops it.
class CharaActionVisualRunner::ScheduleLink final : public CharaActionSchedule,
                                                    public Cut::Clip::IActionScheduleListener {
 public:
  ScheduleLink(Cut::Clip::IActionSchedule* schedule, CharaActionQue& queue,
               TalmereSchEffectController* controller)
      : schedule_(schedule), queue_(queue), controller_(controller) {}
  ~ScheduleLink() override {
    if (schedule_ != nullptr) schedule_->RemoveReleaseListener(this);
  }
  ScheduleLink(const ScheduleLink&) = delete;
  ScheduleLink& operator=(const ScheduleLink&) = delete;

  bool Listen() { return schedule_->AddReleaseListener(this); }

  bool IsPlaying() const override { return schedule_ != nullptr; }
  void Stop() override {
    Cut::Clip::IActionSchedule* schedule = schedule_;
    if (schedule == nullptr) return;
    schedule_ = nullptr;
    schedule->RemoveReleaseListener(this);
    schedule->Release();
  }
  void SetNextActionHint(std::uint32_t link) override {
    if (controller_ != nullptr) controller_->SetNextActionHint(link);
  }
  void OnScheduleReleased(Cut::Clip::IActionSchedule* schedule) override {
    if (schedule != schedule_) return;
    schedule_ = nullptr;
    // The queue lets go of this link: nothing may follow.
    queue_.OnScheduleReleased();
  }

 private:
  Cut::Clip::IActionSchedule* schedule_;
  CharaActionQue& queue_;
  TalmereSchEffectController* controller_;
};

// One action's loading: its host and visual, answering the visual as its
// handler.
class CharaActionVisualRunner::Load final : public CharaActionQueLoad,
                                            public Chara::Visual::CharaActionVisualHandler {
 public:
  Load(const CharaActionRunnerServices& services, CharaActionQue& queue,
       std::unique_ptr<Chara::Visual::CharaVisualHost> host)
      : services_(services), queue_(queue), host_(std::move(host)), visual_(host_.get(), this) {}
  // The visual goes before its host.
  ~Load() override = default;

  Chara::Visual::CharaActionVisual& GetVisual() { return visual_; }

  bool StartScheduleByName(const std::string& name,
                           const Chara::Movement::CharaActionRequest& request) override {
    (void)request;
    if (queue_.GetSchedule() != nullptr) return true;
    TalmereSchEffectController::ResourceNode* node =
        services_.findSchedule ? services_.findSchedule(name) : nullptr;
    if (node != nullptr && Start(node)) return true;
    // A cue's first name may fail before its alternative is tried: inside
    // the run the failure is settled when the run ends.
    if (ran_) {
      queue_.AttachSchedule(nullptr);
    } else {
      failed_ = true;
    }
    return false;
  }
  bool StartScheduleFromResources(Chara::Visual::CharaVisualHost& host,
                                  const Chara::Movement::CharaActionRequest& request) override {
    (void)request;
    // One schedule per action (a cue's is already running).
    if (queue_.GetSchedule() != nullptr) return true;
    TalmereSchEffectController::ResourceNode* node = FindSchedule(host);
    if (node != nullptr && Start(node)) return true;
    queue_.AttachSchedule(nullptr);
    return false;
  }
  // The run is over: a start that failed inside it and was not followed by
  // a schedule ends the action.
  void EndRun() {
    ran_ = true;
    if (failed_ && queue_.GetSchedule() == nullptr) queue_.AttachSchedule(nullptr);
  }
  bool PlaySound(std::int32_t kind, std::int32_t id) override {
    if (!services_.playSound) return false;
    services_.playSound(kind, id);
    return true;
  }

 private:
  // The action's schedule among the loaded files: a schedule node named
  // "main", else one named after the B folder (names cut to their last 15
  // characters), found below the files in slot order.
  TalmereSchEffectController::ResourceNode* FindSchedule(const Chara::Visual::CharaVisualHost& host) const {
    namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
    constexpr bool kSkipSelf = true;
    const std::string* names[] = {&kMainSchedule, &visual_.GetBName()};
    for (const std::string* name : names) {
      const SG::ResourceUid id = SG::ResourceUid::FromText(name->c_str());
      if (id.IsNull()) continue;
      for (std::int32_t slot = 0; slot < Chara::Visual::CharaActionVisual::kSlotCount; ++slot) {
        SG::ResourceNode* file = host.GetNode(slot);
        if (file == nullptr) continue;
        if (SG::ResourceNode* found =
                file->FindDescendant(id, YORB::Ulka::Engine::Cut::Scheduler::kTypeCutScene, kSkipSelf))
          return found;
      }
    }
    return nullptr;
  }

  // Starts the node as the action's schedule and hands it to the queue;
  // false when nothing runs.
  bool Start(TalmereSchEffectController::ResourceNode* node) {
    TalmereSchEffectController* controller = services_.controller ? services_.controller() : nullptr;
    if (controller == nullptr) return false;
    const std::int32_t target = services_.mainTarget ? services_.mainTarget() : 0;
    MakeActionParameter(queue_.GetRequest(), parameter_);
    Cut::Clip::IActionSchedule* schedule = controller->StartActionSchedule(target, node, parameter_);
    if (schedule == nullptr) return false;
    auto link = std::make_unique<ScheduleLink>(schedule, queue_, controller);
    if (!link->Listen()) {
      // Unheard, the schedule could be freed under the queue: it goes now.
      link->Stop();
      return false;
    }
    failed_ = false;
    return queue_.AttachSchedule(std::move(link));
  }

  static inline const std::string kMainSchedule = "main";

  const CharaActionRunnerServices& services_;
  CharaActionQue& queue_;
  std::unique_ptr<Chara::Visual::CharaVisualHost> host_;
  Chara::Visual::CharaActionVisual visual_;
  Vfx::VfxTalmereParameter parameter_;
  bool ran_ = false;
  bool failed_ = false;
};

// A preloaded action's files: its visual answers back as a handler that
// starts and plays nothing, so the loaded nodes just stay in their slots.
class CharaActionVisualRunner::PreloadLoad final : public CharaActionQueLoad,
                                                   public Chara::Visual::CharaActionVisualHandler {
 public:
  explicit PreloadLoad(std::unique_ptr<Chara::Visual::CharaVisualHost> host)
      : host_(std::move(host)), visual_(host_.get(), this) {}
  // The visual goes before its host.
  ~PreloadLoad() override = default;

  Chara::Visual::CharaActionVisual& GetVisual() { return visual_; }

  bool StartScheduleByName(const std::string& name,
                           const Chara::Movement::CharaActionRequest& request) override {
    (void)name;
    (void)request;
    return false;
  }
  bool StartScheduleFromResources(Chara::Visual::CharaVisualHost& host,
                                  const Chara::Movement::CharaActionRequest& request) override {
    (void)host;
    (void)request;
    return false;
  }
  bool PlaySound(std::int32_t kind, std::int32_t id) override {
    (void)kind;
    (void)id;
    return false;
  }

 private:
  std::unique_ptr<Chara::Visual::CharaVisualHost> host_;
  Chara::Visual::CharaActionVisual visual_;
};

void CharaActionVisualRunner::Preload(CharaActionPreLoadQue& queue) {
  std::unique_ptr<Chara::Visual::CharaVisualHost> host = services_.makeHost ? services_.makeHost() : nullptr;
  if (host == nullptr) return;
  auto load = std::make_unique<PreloadLoad>(std::move(host));
  if (!load->GetVisual().SetRequest(queue.GetRequest())) return;
  if (services_.configure) services_.configure(load->GetVisual());
  // Nothing requested: nothing to keep.
  if (!load->GetVisual().LoadActionEffects()) return;
  queue.AttachLoad(std::move(load));
}

bool CharaActionVisualRunner::Run(CharaActionQue& queue) {
  std::unique_ptr<Chara::Visual::CharaVisualHost> host = services_.makeHost ? services_.makeHost() : nullptr;
  if (host == nullptr) return false;
  auto load = std::make_unique<Load>(services_, queue, std::move(host));
  if (!load->GetVisual().SetRequest(queue.GetRequest())) return false;
  if (services_.configure) services_.configure(load->GetVisual());
  // The files may all be there already: the schedule then starts inside.
  if (!load->GetVisual().LoadActionEffects()) return false;
  load->EndRun();
  queue.AttachLoad(std::move(load));
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Core
