#include "Application/Scene/Actor/CutManagerActor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Application/Scene/Interfaces/ICharaActor.h"
#include "platform/Kernel/Debug.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Actor {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
using YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource;

constexpr int kDecimal = 10;
constexpr std::int32_t kNoRegisterValue = -1;
constexpr int kCharacterGroup = 1;
constexpr int kOtherGroup = 2;
constexpr int kFlagBit1 = 1;
constexpr int kFlagBit3 = 3;
constexpr const char kPathStart[] = "/client/cut/";
constexpr const char kPathEnd[] = ".bin";

// The number a cut or actor name reads as (0 for a name without leading
// digits); wraps as a 32-bit number did.
std::int32_t NumberOf(const char* name) {
  return name != nullptr ? static_cast<std::int32_t>(std::strtol(name, nullptr, kDecimal)) : 0;
}

}  // namespace

CutManagerActor::CutManagerActor(const CutManagerServices& services, TalmereActorContainer* container,
                                 std::uint32_t id, TalmereWorld* world)
    : TalmereActor(kActorName, kKind, container, id, world),
      services_(services),
      mode_(services.mode != nullptr ? *services.mode : neutralMode_),
      manager_(services.player),
      builtIn_(*this),
      active_(&builtIn_),
      references_(new ReferenceResource(services.resources)) {
  SetClipListener(&clipListener_);
}

CutManagerActor::~CutManagerActor() {
  SetClipListener(nullptr);
  TearDownCut();
  // The cut must not outlive the reference resource it was given.
  builtIn_.ReleaseNow();
  FlushDeferredLoaders();
  if (loader_ != nullptr) loader_->Cancel();
}

TalmereActorFactory::Creator MakeCutManagerActorCreator(const CutManagerServices& services) {
  return [services](const char* /*name*/, TalmereActorContainer& container, std::uint32_t id,
                    TalmereWorld* world) -> TalmereActor* {
    return new CutManagerActor(services, &container, id, world);
  };
}

void CutManagerActor::OnCreate() {}

void CutManagerActor::Update(YORB::Ulka::Engine::Common::FrameTicks /*elapsed*/) {
  Tick();
}

void CutManagerActor::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  switch (code) {
    case kEventRequest:
      RequestCut(CutRequest::FromBytes(payload, size));
      break;
    case kEventRegisters:
      SetCutRegisters(CutRequest::FromBytes(payload, size));
      break;
    case kEventSkip: {
      std::uint32_t value = 0;
      if (payload != nullptr && size >= sizeof value) std::memcpy(&value, payload, sizeof value);
      SkipCut(value);
      break;
    }
    case kEventAnswer: {
      ClipAnswer answer;
      if (payload != nullptr) std::memcpy(&answer, payload, std::min<std::size_t>(size, sizeof answer));
      AnswerClip(answer);
      break;
    }
    default:
      break;
  }
}

bool CutManagerActor::IsValidCutName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  std::size_t length = 0;
  for (; length < kNameSize && name[length] != '\0'; ++length) {
    const char c = name[length];
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return length < kNameSize;
}

bool CutManagerActor::RequestCut(const CutRequest& given) {
  request_ = CutRequest::FromBytes(&given, sizeof given);
  resultRegister_ = 0;
  if (request_.HasName(CutRequest::kPreparedCutName)) {
    active_->Play();
    SendProxies();
    std::memcpy(cutName_, request_.name, kNameSize);
    return false;
  }
  // The name becomes part of a data path: nothing but letters, digits, '_'
  // and '-' may reach it.
  if (!IsValidCutName(request_.name)) {
    char shown[kNameSize];
    for (std::size_t i = 0; i < kNameSize; ++i) {
      const char c = request_.name[i];
      shown[i] = c == '\0' ? '\0' : (c >= 0x20 && c < 0x7F ? c : '?');
    }
    shown[kNameSize - 1] = '\0';
    char message[128];
    std::snprintf(message, sizeof message,
                  "CutManagerActor: refused the cut name \"%s\" (letters, digits, '_' and '-' only)\n",
                  shown);
    Report(message);
    return false;
  }
  if (!StartCut()) return false;
  std::memcpy(cutName_, request_.name, kNameSize);
  LoadCut(request_.name);
  return true;
}

void CutManagerActor::LoadCut(const char* name) {
  // A number names a cut that a tool link plays: there is nothing to load.
  if (NumberOf(name) != 0) return;
  std::string path = kPathStart;
  path.append(name).append("/").append(name).append(kPathEnd);
  loader_.reset();
  if (services_.files != nullptr) loader_ = services_.files->Read(path.c_str(), *this);
  if (loader_ == nullptr) FailCut("resolves to no file");
}

void CutManagerActor::OnCutFileRead(const CutFileRead* read, const std::uint8_t* data, std::size_t size) {
  if (read == nullptr || read != loader_.get() || !cutActive_) return;
  SetUpLoadedCut(data, size);
}

void CutManagerActor::OnCutFileFailed(const CutFileRead* read) {
  if (read == nullptr || read != loader_.get() || !cutActive_) return;
  FailCut("could not be read");
}

void CutManagerActor::FailCut(const char* why) {
  char message[160];
  std::snprintf(message, sizeof message, "CutManagerActor: the cut %.31s %s; it ends now\n", cutName_, why);
  Report(message);
  // Nothing would ever end it otherwise.
  SetEndReason(kEndFinished);
}

void CutManagerActor::SetUpLoadedCut(const std::uint8_t* data, std::size_t size) {
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  if (data == nullptr || size == 0 || size > std::numeric_limits<std::uint32_t>::max() ||
      !factory.Create(&made, Sch::kTypeCutScene, cutName_, data, static_cast<std::uint32_t>(size), nullptr) ||
      made == nullptr) {
    FailCut("has no cut data");
    return;
  }
  node_ = dynamic_cast<Sch::CutDataResourceNode*>(made);
  if (node_.Get() == nullptr) {
    YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> drop(
        made);
    FailCut("has no cut data");
    return;
  }
  if (!active_->SetScheduleData(node_.Get(), references_.get())) {
    FailCut("builds no cut");
    return;
  }
  active_->Play();
  SendProxies();
  ApplyRequestRegisters();
}

void CutManagerActor::ApplyRequestRegisters() {
  for (std::uint32_t i = 0; i < CutRequest::kNumberLimit; ++i)
    active_->SetNumberRegister(static_cast<std::int32_t>(i), kNoRegisterValue);
  for (std::uint32_t i = 0; i < CutRequest::kStringLimit; ++i)
    active_->SetStringRegister(static_cast<std::int32_t>(i), "");
  // Counts beyond the record's registers are clamped to what it holds.
  for (std::uint32_t i = 0; i < request_.GetNumberCount(); ++i)
    active_->SetNumberRegister(static_cast<std::int32_t>(i), static_cast<std::int32_t>(request_.numbers[i]));
  for (std::uint32_t i = 0; i < request_.GetStringCount(); ++i)
    active_->SetStringRegister(static_cast<std::int32_t>(i), request_.strings[i]);
}

bool CutManagerActor::SetCutRegisters(const CutRequest& given) {
  const CutRequest request = CutRequest::FromBytes(&given, sizeof given);
  if (!request.HasName(cutName_) || !resultSent_) return false;
  for (std::uint32_t i = 0; i < request.GetNumberCount(); ++i)
    active_->SetNumberRegister(static_cast<std::int32_t>(i), static_cast<std::int32_t>(request.numbers[i]));
  for (std::uint32_t i = 0; i < request.GetStringCount(); ++i)
    active_->SetStringRegister(static_cast<std::int32_t>(i), request.strings[i]);
  resultSent_ = false;
  return true;
}

void CutManagerActor::SkipCut(std::uint32_t payload) {
  if (active_->Stop()) SetEndReason(payload == kSkipPayload ? kEndSkipped : kEndFinished);
}

void CutManagerActor::AnswerClip(const ClipAnswer& answer) {
  auto it = std::find_if(waitingClips_.begin(), waitingClips_.end(),
                         [&](const WaitingClip& w) { return w.token == answer.clipToken; });
  if (answer.clipToken == 0 || it == waitingClips_.end()) return;
  if ((answer.contentKind == kContentQuestion || answer.contentKind == kContentQuest) && answer.flag == 0)
    it->clip->SetValue(answer.value);
  it->clip->SetWaitMode(0);
}

std::uint32_t CutManagerActor::RegisterWaitingClip(CutWaitingClip* clip) {
  if (clip == nullptr) return 0;
  const std::uint32_t token = nextToken_;
  nextToken_ = nextToken_ == std::numeric_limits<std::uint32_t>::max() ? 1 : nextToken_ + 1;
  waitingClips_.push_back({token, clip});
  return token;
}

void CutManagerActor::UnregisterWaitingClip(std::uint32_t token) {
  waitingClips_.erase(std::remove_if(waitingClips_.begin(), waitingClips_.end(),
                                     [token](const WaitingClip& w) { return w.token == token; }),
                      waitingClips_.end());
}

bool CutManagerActor::CheckCut(const char* name) {
  if (name == nullptr) return false;
  if (std::strncmp(name, cutName_, kNameSize) != 0) {
    if (cutName_[0] != kNoCut) return false;
    char payload[kNameSize] = {};
    std::strncpy(payload, name, kNameSize - 1);
    SendEvent(kEventCheck, payload, kNameSize);
    return true;
  }
  active_->Play();
  return true;
}

void CutManagerActor::SetEndReason(std::uint32_t reason) {
  if (endReason_ == kEndNone) endReason_ = reason;
}

void CutManagerActor::SetControl(Cut::CutScenePlayer::ICutScenePlayerControl* control) {
  active_ = control != nullptr ? control : &builtIn_;
}

void CutManagerActor::BeginExternalEnd(Cut::CutScenePlayer::ICutScenePlayerControl* control, bool start) {
  if (externalEnd_) return;
  externalEnd_ = true;
  if (start) {
    if (StartCut()) SetControl(control);
  } else if (!cutActive_) {
    SetControl(control);
  }
}

void CutManagerActor::CheckExternalEnd() {
  if (!externalEnd_) return;
  externalEnd_ = false;
  if (active_->Stop()) SetEndReason(kEndFinished);
}

bool CutManagerActor::ReturnResult(std::int32_t numberRegister) {
  if (cutName_[0] == kNoCut || !cutActive_ || resultSent_) return false;
  EndReport report;
  std::memcpy(report.name, cutName_, kNameSize);
  report.endKind = kReportReturned;
  report.value = static_cast<std::uint32_t>(active_->GetNumberRegister(numberRegister));
  SendEvent(kEventEndReport, &report, sizeof report);
  resultSent_ = true;
  return true;
}

bool CutManagerActor::GetCharacterFlagState(std::int32_t group) const {
  return group == kOtherGroup ? weather_ : characterFlag_;
}

void CutManagerActor::SetTimeBase(std::int64_t ticks) {
  timeBase_ = ticks;
  timeBaseSetAt_ = NowMilliseconds();
}

void CutManagerActor::OnCutFrame(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut) {
  if (timeBase_ < 0 || cut == nullptr) return;
  Sch::Scheduler* scheduler = cut->GetScheduler();
  if (scheduler == nullptr) return;
  Sch::ScheduleTimer& timer = scheduler->GetTimer();
  const std::int64_t target =
      timeBase_ + (NowMilliseconds() - timeBaseSetAt_) * YORB::Ulka::Engine::Common::kTicksPerMillisecond;
  std::int64_t correction = target - timer.GetTime();
  if (correction < 0) correction = 0;
  correction = std::min<std::int64_t>(correction, std::numeric_limits<std::int32_t>::max());
  timer.SetAdjustment(static_cast<std::int32_t>(correction));
}

bool CutManagerActor::StartCut() {
  if (cutActive_) return false;
  cutActive_ = true;
  const std::uint8_t started = 1;
  SendEvent(kEventCutState, &started, sizeof started);
  mode_.ResetGraphicsOptions();
  mode_.BeginBackground();
  for (int i = 0; i < CutModeServices::kProjectionDistanceCount; ++i)
    savedDistances_[i] = mode_.GetProjectionDistance(i);
  mode_.EnterCameraCutMode();
  mode_.HoldMusicChanges();
  timeBase_ = -1;
  cutFootsteps_ = false;
  return true;
}

void CutManagerActor::EndCut() {
  if (!cutActive_) return;
  mode_.AllowMusicChanges();
  mode_.EndBackground();
  for (int i = 0; i < CutModeServices::kProjectionDistanceCount; ++i)
    mode_.SetProjectionDistance(i, savedDistances_[i]);
  mode_.RestoreVolumes();
  mode_.LeaveCameraCutMode();
  if (active_->IsForeign() != 0) active_ = &builtIn_;
  mode_.ApplyGraphicsOptions();
  const std::uint8_t ended = 0;
  SendEvent(kEventCutState, &ended, sizeof ended);
  resultSent_ = false;
  cutActive_ = false;
}

void CutManagerActor::Tick() {
  if (endReason_ != kEndNone && !externalEnd_) {
    ReportCutEnd(endReason_);
    active_->Stop();
    SetCharacterFlag1(true);
    SetCutWeather(true);
    TearDownCut();
    EndCut();
    endReason_ = kEndNone;
  } else if (endReason_ != kEndNone) {
    ReportCutEnd(endReason_);
    cutName_[0] = kNoCut;
    endReason_ = kEndNone;
  } else {
    ReleaseQueued();
    mode_.UpdateBackground();
  }
}

void CutManagerActor::ReportCutEnd(std::uint32_t reason) {
  if (cutName_[0] == kNoCut || !cutActive_) return;
  EndReport report;
  std::memcpy(report.name, cutName_, kNameSize);
  report.endKind = reason == kEndSkipped ? kReportSkipped : kReportEnded;
  report.value =
      static_cast<std::uint32_t>(active_->GetNumberRegister(static_cast<std::int32_t>(resultRegister_)));
  SendEvent(kEventEndReport, &report, sizeof report);
}

void CutManagerActor::TearDownCut() {
  cameraRequests_.clear();
  if (auto* player = manager_.GetCutSceneCreator()->GetUsedPlayer()) player->FlushReleasedObjects();
  node_.Reset();
  std::vector<TalmereActor*> queued;
  for (const std::string& name : releases_) {
    if (TalmereActor* actor = FindActor(name.c_str())) queued.push_back(actor);
  }
  for (TalmereActor* actor : queued) {
    if (actor->GetKind() == kCharacterKind) mode_.DetachFromCut(actor);
  }
  for (TalmereActor* actor : participants_) {
    if (actor->GetKind() == kCharacterKind) mode_.DetachFromCut(actor);
  }
  for (TalmereActor* actor : queued) {
    const bool participant =
        std::find(participants_.begin(), participants_.end(), actor) != participants_.end();
    RemoveParticipant(actor);
    if (participant) ReleaseActor(actor);
  }
  releases_.clear();
  std::vector<TalmereActor*> participants;
  participants.swap(participants_);
  for (TalmereActor* actor : participants) ReleaseActor(actor);
  mainCutActor_ = nullptr;
  proxies_.clear();
  DeferredLoader deferred;
  deferred.read = std::move(loader_);
  deferred.references = std::move(references_);
  deferred_.push_back(std::move(deferred));
  references_.reset(new ReferenceResource(services_.resources));
  ClearCutName();
}

void CutManagerActor::FlushDeferredLoaders() {
  std::vector<DeferredLoader> loaders;
  loaders.swap(deferred_);
  for (DeferredLoader& entry : loaders) {
    entry.references.reset();
    if (entry.read != nullptr) entry.read->Cancel();
    entry.read.reset();
  }
}

void CutManagerActor::ClearCutName() {
  std::memset(cutName_, 0, kNameSize);
  cutName_[0] = kNoCut;
}

void CutManagerActor::SendProxies() {
  ProxyList event;
  event.total = static_cast<std::uint32_t>(proxies_.size());
  std::size_t first = 0;
  do {
    const std::size_t count = std::min<std::size_t>(proxies_.size() - first, kProxyIdsPerEvent);
    event.first = static_cast<std::uint32_t>(first);
    event.count = static_cast<std::uint32_t>(count);
    std::fill(std::begin(event.ids), std::end(event.ids), 0);
    std::copy_n(proxies_.begin() + static_cast<std::ptrdiff_t>(first), count, event.ids);
    SendEvent(kEventProxies, &event, sizeof event);
    first += count;
  } while (first < proxies_.size());
}

void CutManagerActor::SetDistance(int index, float distance) {
  mode_.SetProjectionDistance(index, distance < 0.0f ? savedDistances_[index] : distance);
}

TalmereActor* CutManagerActor::CreateCutCharacter(const char* name, const char* /*data*/) {
  TalmereActor* actor = mode_.CreateActor(kCharacterKind, name);
  if (actor == nullptr) {
    if (!saidNoCharacters_) {
      saidNoCharacters_ = true;
      Report("CutManagerActor: no character can be made; a cut's own characters are not made\n");
    }
    return nullptr;
  }
  AddParticipant(actor);
  return actor;
}

TalmereActor* CutManagerActor::CreateCutLight(const char* name) {
  TalmereActor* actor = mode_.CreateActor(kLightKind, name);
  if (actor != nullptr) AddParticipant(actor);
  return actor;
}

TalmereActor* CutManagerActor::CreateNumberedCutCharacter(const char* name, std::int32_t value,
                                                          const char* data) {
  TalmereActor* actor = CreateCutCharacter(name, data);
  const std::int32_t number = NumberOf(name);
  if (actor != nullptr) {
    const CutActorReport report{static_cast<std::uint32_t>(number), actor->GetId(),
                                static_cast<std::uint32_t>(value)};
    SendEvent(kEventCutActor, &report, sizeof report);
  }
  if (number == kMainCutActorNumber) mainCutActor_ = actor;
  return actor;
}

TalmereActor* CutManagerActor::CreateCutCharacterWithOption(const char* name, std::int32_t value) {
  TalmereActor* actor = CreateCutCharacter(name, nullptr);
  if (actor != nullptr) actor->SetOptionC(value);
  return actor;
}

std::int32_t CutManagerActor::LightGroupOf(const Interfaces::ICharaActor& character) {
  const bool first = (character.GetStatusFlags() & Interfaces::ICharaActor::kStatusFlagGroupOne) != 0 ||
                     character.GetCharacterType() != Interfaces::ICharaActor::kGroupTwoType;
  return first ? kCharacterGroup : kOtherGroup;
}

void CutManagerActor::ResetGroup(std::int32_t group) {
  if (group != kCharacterGroup && group != kOtherGroup) return;
  for (TalmereActor* actor : participants_) {
    if (actor == nullptr || actor->GetKind() != kCharacterKind) continue;
    auto* character = dynamic_cast<Interfaces::ICharaActor*>(actor);
    if (character != nullptr && LightGroupOf(*character) == group) character->ResetCutGroup(group);
  }
}

std::int32_t CutManagerActor::SetUpCharacter(Interfaces::ICharaActor* character, const char* name) {
  return character != nullptr ? character->SetUpForCut(cutName_, name) : 0;
}

std::int32_t CutManagerActor::SetUpCharacterResources(Interfaces::ICharaActor* character, const char* name,
                                                      bool isCaster, bool isTarget) {
  return character != nullptr ? character->SetUpCutResources(this, name, isCaster, isTarget) : 0;
}

void CutManagerActor::RegisterCutActor(const char* name, std::int32_t value) {
  if (value == -1 || name == nullptr) return;
  TalmereActor* actor = mode_.FindActorByName(name);
  const std::int32_t number = NumberOf(name);
  if (actor != nullptr) {
    const CutActorReport report{static_cast<std::uint32_t>(number), actor->GetId(),
                                static_cast<std::uint32_t>(value)};
    SendEvent(kEventCutActor, &report, sizeof report);
  }
  if (number == kMainCutActorNumber) mainCutActor_ = actor;
}

void CutManagerActor::QueueRelease(const char* name) {
  if (name == nullptr) return;
  if (std::find(releases_.begin(), releases_.end(), name) != releases_.end()) return;
  releases_.emplace_back(name);
  if (mainCutActor_ != nullptr && std::strcmp(mainCutActor_->GetName(), name) == 0) mainCutActor_ = nullptr;
}

void CutManagerActor::ReleaseQueued() {
  std::vector<std::string> names;
  names.swap(releases_);
  for (const std::string& name : names) {
    TalmereActor* actor = FindActor(name.c_str());
    if (actor == nullptr) continue;
    RemoveParticipant(actor);
    ReleaseActor(actor);
  }
}

void CutManagerActor::AddParticipant(TalmereActor* actor) {
  if (actor != nullptr) participants_.push_back(actor);
}

void CutManagerActor::RemoveParticipant(const TalmereActor* actor) {
  participants_.erase(std::remove(participants_.begin(), participants_.end(), actor), participants_.end());
}

void CutManagerActor::ReleaseActor(TalmereActor* actor) {
  if (actor == mainCutActor_) mainCutActor_ = nullptr;
  mode_.ReleaseActor(actor);
}

TalmereActor* CutManagerActor::FindActor(const char* name) const {
  for (TalmereActor* actor : participants_) {
    if (std::strcmp(actor->GetName(), name) == 0) return actor;
  }
  return mode_.FindActorByName(name);
}

TalmereActor* CutManagerActor::CreateActorForProxy(const char* name, std::intptr_t /*resource*/) {
  return CreateCutCharacter(name, nullptr);
}

void CutManagerActor::SetLightMode(std::int32_t mode) {
  if (mode == 1 || mode == 2) mode_.SetLightMode(mode);
}

void CutManagerActor::SetCharacterFlag1(bool on) {
  characterFlag_ = on;
  mode_.SetCharacterFlag(participants_, kCharacterGroup, kFlagBit1, on);
}

void CutManagerActor::SetCharacterFlag3A(bool on) {
  mode_.SetCharacterFlag(participants_, kCharacterGroup, kFlagBit3, on);
}

void CutManagerActor::SetCharacterFlag3B(bool on) {
  mode_.SetCharacterFlag(participants_, kOtherGroup, kFlagBit3, on);
}

void CutManagerActor::SetCutWeather(bool on) {
  weather_ = on;
  mode_.SetWeatherRunning(on);
  mode_.SetCharacterFlag(participants_, kOtherGroup, kFlagBit1, on);
}

void CutManagerActor::QueueCameraRequest(Sch::ClipBase* clip, std::intptr_t value,
                                         const std::uint8_t* record) {
  CameraRequest request;
  request.clip = clip;
  request.value = value;
  if (record != nullptr) std::memcpy(request.record, record, kCameraRecordSize);
  cameraRequests_.push_back(request);
}

void CutManagerActor::ApplyCameraRequests() {
  std::vector<CameraRequest> requests;
  requests.swap(cameraRequests_);
  for (const CameraRequest& request : requests) {
    if (dynamic_cast<Plugins::LocalCameraClip*>(request.clip) != nullptr) {
      mode_.RunCameraRequest(request.clip, true, request.value, request.record);
    } else if (dynamic_cast<Plugins::CameraClip*>(request.clip) != nullptr) {
      mode_.RunCameraRequest(request.clip, false, request.value, request.record);
    }
  }
}

void CutManagerActor::Report(const char* message) const {
  if (services_.report != nullptr) {
    services_.report(message);
    return;
  }
  Platform::OutputDebugStringA(message);
}

std::int64_t CutManagerActor::NowMilliseconds() const {
  if (services_.milliseconds != nullptr) return services_.milliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace Application::Scene::Actor
