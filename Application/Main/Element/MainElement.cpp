#include "Application/Main/Element/MainElement.h"

#include "Application/Main/Element/Phases.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"

#include <cstdlib>
#include <fstream>

#include "platform/Kernel/Time.h"

namespace Application::Main::Element {

namespace {

// "server_domain": category 1, id 8.
constexpr Misc::SystemConfigKey kServerDomain{1, 8};
constexpr std::int32_t kServerDomainDefault = 3;

// Each phase that becomes current is a line of the run's state report (when
// one is asked for): its id and the millisecond clock, so that the order and
// length of the start-up screens can be followed from outside.
void ReportCurrentPhase(PhaseId id) {
  const char* path = std::getenv("CORVANE_STATE_REPORT");
  if (path == nullptr || *path == '\0') return;
  std::ofstream out(path, std::ios::app);
  out << "main_phase=" << static_cast<int>(id) << ' ' << Platform::GetTickCount64() << '\n';
}

}  // namespace

MainElement::MainElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SetFocusable(true);
}

MainElement::~MainElement() {
  current_.reset();
  prepared_.clear();
  retired_.clear();
}

std::unique_ptr<MainElement::PhaseManager> MainElement::CreatePhase(PhaseId id) {
  TalmereElementContainer& container = *GetContainer();
  if (creator_) {
    if (std::unique_ptr<PhaseManager> phase = creator_(container, id)) return phase;
  }
  switch (id) {
    case PhaseId::kEsrb:
      return std::make_unique<PhaseEsrb>(container);
    case PhaseId::kLogo:
      return std::make_unique<PhaseLogo>(container, 0);
    case PhaseId::kBenchmark:
      return std::make_unique<PhaseBenchmark>(container);
    case PhaseId::kExit:
      return std::make_unique<PhaseExit>(container);
    case PhaseId::kGame:
      return std::make_unique<PhaseGame>(container);
    case PhaseId::kOptimizeTest:
      return std::make_unique<PhaseOptimizeTest>(container);
    case PhaseId::kBootup:
    case PhaseId::kBootupSecond:
    case PhaseId::kPatchManager:
    case PhaseId::kInstall:
    case PhaseId::kDemo:
    case PhaseId::kDemoSecond:
      return std::make_unique<PhaseManager>(container);
    default:
      return nullptr;
  }
}

bool MainElement::IsGameBlockedByDomain() const {
  const std::int32_t domain = GetContainer()->GetSystemConfig().GetInt(kServerDomain, kServerDomainDefault);
  return domain >= 1 && domain <= 3;
}

void MainElement::Retire() {
  if (current_ == nullptr) return;
  current_->End();
  retired_.push_back(std::move(current_));
  currentId_ = PhaseId::kNone;
}

void MainElement::RequestPhase(PhaseId id) {
  if (id == PhaseId::kNone || id == pending_) return;
  pending_ = id;
  if (current_ == nullptr || (current_->GetFlags() & kFadeOutBeforeLeave) == 0) {
    SwitchPhase();
    return;
  }
  if (id == PhaseId::kGame && IsGameBlockedByDomain()) return;
  GetContainer()->FadeOut(false);
}

void MainElement::SwitchPhase() {
  Retire();
  if (pending_ == PhaseId::kGame && IsGameBlockedByDomain()) {
    pending_ = PhaseId::kNone;
    return;
  }
  const PhaseId id = pending_;
  current_ = CreatePhase(id);
  currentId_ = current_ != nullptr ? id : PhaseId::kNone;
  if (current_ != nullptr) ReportCurrentPhase(id);
  if (current_ != nullptr && id == PhaseId::kLogo) current_->Start(true);
  pending_ = PhaseId::kNone;
  if (current_ == nullptr || (current_->GetFlags() & kFadeInAfterCreate) != 0) GetContainer()->FadeIn(false);
}

bool MainElement::PreparePhase(PhaseId id, int startMode) {
  // Only phases that exist are prepared: a null phase would be started and
  // updated later.
  std::unique_ptr<PhaseManager> phase = CreatePhase(id);
  if (phase == nullptr) return false;
  phase->Start(false);
  prepared_.push_back(Prepared{std::move(phase), id, startMode});
  return true;
}

void MainElement::StartPreparedPhase() {
  if (startPrepared_ || prepared_.empty()) return;
  const int mode = prepared_.front().mode;
  if (mode == kStartAfterFadeIn || mode == kStartThenResetFade) GetContainer()->FadeOut(false);
  startPrepared_ = true;
}

void MainElement::Update() {
  TalmereElementContainer& container = *GetContainer();
  if (!retired_.empty()) retired_.pop_front();

  if (!prepared_.empty() && startPrepared_ && !container.IsFading()) {
    Prepared& first = prepared_.front();
    if (first.current == nullptr) {
      Retire();
      current_ = std::move(first.phase);
      currentId_ = first.id;
      ReportCurrentPhase(first.id);
      first.current = current_.get();
    }
    if (current_.get() != first.current) {
      // A switch ended the waiting phase before it could start.
      startPrepared_ = false;
      prepared_.pop_front();
    } else if (first.mode == kStartAfterFadeIn) {
      container.FadeIn(false);
      current_->Start(true);
      startPrepared_ = false;
      prepared_.pop_front();
    } else if (first.mode == kStartThenResetFade && !container.IsFading()) {
      // When the old phase's end began a fade, the start completes on the
      // first later tick without one; the phase stays current meanwhile.
      current_->Start(true);
      startPrepared_ = false;
      container.ResetFade();
      prepared_.pop_front();
    }
  }

  if (pending_ != PhaseId::kNone && !container.IsFading()) SwitchPhase();
  if (current_ != nullptr) current_->Update();
  if (!prepared_.empty() && prepared_.front().phase != nullptr) prepared_.front().phase->Update();
}

void MainElement::OnCommand(const void* args) {
  if (current_ != nullptr) current_->OnCommand(args);
}

}  // namespace Application::Main::Element
