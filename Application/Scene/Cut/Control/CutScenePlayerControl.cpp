#include "Application/Scene/Cut/Control/CutScenePlayerControl.h"

#include <algorithm>
#include <limits>

#include "Application/Scene/Cut/Control/CutSceneManager.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::CutScenePlayer {

namespace {

namespace Fw = YORB::Ulka::Engine::Fw::SceneObject;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

// The player deletes the reference resource it is given together with the
// cut; this wrapper lets it do so while the caller keeps its own object.
class CutReferenceResource : public Fw::IReferenceResource, public YORB::Ulka::Engine::Memory::Object {
 public:
  explicit CutReferenceResource(Fw::IReferenceResource* wrapped) : wrapped_(wrapped) {}
  std::int32_t QueryGraphCount(std::uintptr_t argument) override {
    return wrapped_ != nullptr ? wrapped_->QueryGraphCount(argument) : 0;
  }
  std::int32_t QueryGraph(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) override {
    return wrapped_ != nullptr ? wrapped_->QueryGraph(a, b, c, d) : 0;
  }
  std::int32_t GetCount() const override { return wrapped_ != nullptr ? wrapped_->GetCount() : 0; }
  Fw::ResourceNode* GetAt(std::int32_t index) const override {
    return wrapped_ != nullptr ? wrapped_->GetAt(index) : nullptr;
  }
  Fw::ResourceNode* Find(std::uint32_t type, const Fw::ResourceUid& id) override {
    return wrapped_ != nullptr ? wrapped_->Find(type, id) : nullptr;
  }
  void Insert(Fw::ResourceNode* node, std::int32_t position) override {
    if (wrapped_ != nullptr) wrapped_->Insert(node, position);
  }
  void Remove(Fw::ResourceNode* node) override {
    if (wrapped_ != nullptr) wrapped_->Remove(node);
  }
  void Clear() override {
    if (wrapped_ != nullptr) wrapped_->Clear();
  }
  bool AddListener(Fw::IReferenceResourceListener* listener) override {
    return wrapped_ != nullptr && wrapped_->AddListener(listener);
  }
  bool RemoveListener(Fw::IReferenceResourceListener* listener) override {
    return wrapped_ != nullptr && wrapped_->RemoveListener(listener);
  }

 private:
  Fw::IReferenceResource* wrapped_;
};

// Under the player's lock: the cut asks for its effect data once.
void RequestEffectLeaf(Sch::Scheduler* scheduler, std::intptr_t) {
  if (scheduler->GetEffectLeaf() == nullptr) scheduler->CreateEffectLeaf();
}

}  // namespace

void CutManagerActorSchedulerListener::OnFrameBegin(ICutSceneObject* cut, std::uint32_t) {
  host_.OnCutFrame(dynamic_cast<YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject*>(cut));
}

void CutManagerActorSchedulerListener::Gone(ICutSceneObject* cut) {
  if (control_ != nullptr) control_->Forget(cut);
}

CutScenePlayerControl::~CutScenePlayerControl() {
  if (handle_ != nullptr) handle_->RemoveListener(&listener_);
}

void CutScenePlayerControl::Forget(const YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject* cut) {
  if (cut == nullptr ||
      cut != static_cast<const YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*>(handle_))
    return;
  handle_->RemoveListener(&listener_);
  handle_ = nullptr;
}

void CutScenePlayerControl::Release() {
  Handle* handle = handle_;
  if (handle == nullptr) return;
  handle_ = nullptr;
  handle->RemoveListener(&listener_);
  listener_.GetHost().GetCutSceneManager()->GetCutSceneCreator()->Release(handle);
}

bool CutScenePlayerControl::SetScheduleData(Sch::CutDataResourceNode* data,
                                            Fw::IReferenceResource* reference) {
  // Overwriting the handle would leave the cut held by the player for ever.
  Release();
  Scheduler::CutSceneManager* manager = listener_.GetHost().GetCutSceneManager();
  if (manager == nullptr) return false;
  auto* wrapper = new CutReferenceResource(reference);
  handle_ = manager->GetCutSceneCreator()->Create(data, 0, wrapper);
  if (handle_ == nullptr) return false;
  handle_->AddListener(&listener_);
  handle_->CallLocked(&RequestEffectLeaf, 0);
  handle_->SetCutFrameRate(kCutFrameRate);
  handle_->SetSpeed(kPlaySpeed);
  return true;
}

bool CutScenePlayerControl::Play() {
  if (handle_ == nullptr) return false;
  handle_->Play();
  return true;
}

bool CutScenePlayerControl::Pause() {
  if (handle_ == nullptr) return false;
  handle_->Pause();
  return true;
}

bool CutScenePlayerControl::Stop() {
  if (handle_ == nullptr) return true;
  const std::int32_t state = handle_->GetState();
  if (state == kStatePlaying || state == kStatePaused) {
    handle_->Stop();
    return false;
  }
  Release();
  return true;
}

std::int32_t CutScenePlayerControl::GetState() const {
  return handle_ != nullptr ? handle_->GetState() : 0;
}

std::int32_t CutScenePlayerControl::GetNumberRegister(std::int32_t index) const {
  const Sch::ScheduleRegister* registers = handle_ != nullptr ? handle_->GetScheduleRegister() : nullptr;
  return registers != nullptr ? registers->GetNumber(index) : 0;
}

void CutScenePlayerControl::SetNumberRegister(std::int32_t index, std::int32_t value) {
  if (Sch::ScheduleRegister* registers = handle_ != nullptr ? handle_->GetScheduleRegister() : nullptr)
    registers->SetNumber(index, value);
}

const char* CutScenePlayerControl::GetStringRegister(std::int32_t index) const {
  const Sch::ScheduleRegister* registers = handle_ != nullptr ? handle_->GetScheduleRegister() : nullptr;
  return registers != nullptr ? registers->GetString(index) : nullptr;
}

void CutScenePlayerControl::SetStringRegister(std::int32_t index, const char* text) {
  if (Sch::ScheduleRegister* registers = handle_ != nullptr ? handle_->GetScheduleRegister() : nullptr)
    registers->SetString(index, text);
}

}  // namespace Application::Scene::Cut::CutScenePlayer
