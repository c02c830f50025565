#pragma once

// The scene's owner of the current cut scene. It loads a cut's data by name
// ("/client/cut/<name>/<name>.bin"), builds and plays it through its play
// control at 30 frames a second, feeds it number and string registers,
// tracks how it ends (the first reason wins), reports the end to its element
// on the main thread and tears the cut down; while a cut runs the world is
// in cut mode. It also holds the actors a cut creates or borrows, the
// character ids the cut's proxies ask for, the camera requests of the cut's
// camera clips (applied in the camera task) and the loads to delete at the
// end of the frame.
//
// Events from the element: 0 play request, 1 registers, 2 skip, 3 a clip's
// answer. Events to the element: 4 end report, 5 check, 6 cut started (1) or
// ended (0), 7 a cut actor's id, 9 the proxies' character ids.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerInterface.h"
#include "Application/Scene/Actor/CutManagerServices.h"
#include "Application/Scene/Actor/CutRequest.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Cut/Control/CutSceneManager.h"
#include "Application/Scene/Cut/Control/CutScenePlayerControl.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/SceneObject/ReferenceResource.h"

namespace Application::Scene::Interfaces {
class ICharaActor;
}

namespace Application::Scene::Actor {

// The cut manager actor's clip listener: the base operations (its effect
// actor, its visibility, a cut it plays) and nothing more.
class CutManagerActorClipListener : public TalmereActorClipListener {};

class CutManagerActor : public TalmereActor,
                        public CutManagerInterface,
                        public Cut::CutScenePlayer::ICutSceneHost,
                        public Cut::Clip::ICutResultControl,
                        private CutFileReceiver {
 public:
  static constexpr std::int32_t kKind = 13;
  static constexpr std::uint32_t kId = 0xC0000005;
  static constexpr const char* kActorName = "CutManagerActor";
  static constexpr std::int32_t kCharacterKind = 17;
  static constexpr std::int32_t kLightKind = 26;
  static constexpr std::int32_t kMainCutActorNumber = 10000;
  static constexpr std::size_t kNameSize = CutRequest::kNameSize;
  static constexpr char kNoCut = '*';
  static constexpr std::int64_t kTicksPerSecond = YORB::Ulka::Engine::Common::kTicksPerSecond;
  static constexpr std::size_t kCameraRecordSize = 228;
  static constexpr std::size_t kCharacterCodeLength = 7;

  // Why the cut ended.
  static constexpr std::uint32_t kEndNone = 0;
  static constexpr std::uint32_t kEndFinished = 1;
  static constexpr std::uint32_t kEndStopped = 2;
  static constexpr std::uint32_t kEndSkipped = 3;
  static constexpr std::uint32_t kSkipPayload = 2;

  // Events from the element.
  static constexpr std::int32_t kEventRequest = 0;
  static constexpr std::int32_t kEventRegisters = 1;
  static constexpr std::int32_t kEventSkip = 2;
  static constexpr std::int32_t kEventAnswer = 3;
  // Events to the element.
  static constexpr std::int32_t kEventEndReport = 4;
  static constexpr std::int32_t kEventCheck = 5;
  static constexpr std::int32_t kEventCutState = 6;
  static constexpr std::int32_t kEventCutActor = 7;
  static constexpr std::int32_t kEventProxies = 9;

  // End kinds of the end report.
  static constexpr std::uint32_t kReportEnded = 0;
  static constexpr std::uint32_t kReportReturned = 1;
  static constexpr std::uint32_t kReportSkipped = 2;

  // Event 4.
  struct EndReport {
    char name[kNameSize] = {};
    std::uint32_t endKind = 0;
    std::uint32_t count = 1;
    std::uint32_t value = 0;
  };
  static_assert(sizeof(EndReport) == 44);
  // Event 7.
  struct CutActorReport {
    std::uint32_t number = 0;
    std::uint32_t actorId = 0;
    std::uint32_t value = 0;
  };
  // Event 9: the ids themselves (the scene's list never crosses to the main
  // thread), twelve to an event; a longer list goes in several events, each
  // saying where its ids start.
  static constexpr std::uint32_t kProxyIdsPerEvent = 12;
  struct ProxyList {
    std::uint32_t kind = 1;
    std::uint32_t first = 0;
    std::uint32_t total = 0;
    std::uint32_t count = 0;
    std::int32_t ids[kProxyIdsPerEvent] = {};
  };
  static_assert(sizeof(ProxyList) == 64, "a main packet carries at most 64 bytes");
  // Event 3: a clip's answer. The waiting clip is named by the token it was
  // given (RegisterWaitingClip), never by its address.
  struct ClipAnswer {
    std::uint32_t contentKind = 0;
    std::uint32_t flag = 0;
    std::uint32_t value = 0;
    std::uint32_t words[7] = {};
    std::uint32_t clipToken = 0;
  };
  static_assert(sizeof(ClipAnswer) == 44);
  static constexpr std::uint32_t kContentQuestion = 3;
  static constexpr std::uint32_t kContentQuest = 5;

  explicit CutManagerActor(const CutManagerServices& services = {},
                           TalmereActorContainer* container = nullptr, std::uint32_t id = kId,
                           TalmereWorld* world = nullptr);
  ~CutManagerActor() override;
  CutManagerActor(const CutManagerActor&) = delete;
  CutManagerActor& operator=(const CutManagerActor&) = delete;

  // The actor's hooks.
  void OnCreate() override;
  // Once a frame: the end of a cut is handled here.
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override;
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override;

  // CutManagerInterface (the benchmark actor's view).
  bool RequestCut(const CutRequest& request) override;
  void Control(std::int32_t code) override { SkipCut(static_cast<std::uint32_t>(code)); }
  bool IsPlaying() const override { return IsCutActive(); }
  std::int32_t GetBlockCount() const override { return static_cast<std::int32_t>(blockCounter_); }
  void SetBlockCount(std::int32_t count) override { blockCounter_ = static_cast<std::uint32_t>(count); }

  // ICutSceneHost (the play control's events).
  Cut::Scheduler::CutSceneManager* GetCutSceneManager() override { return &manager_; }
  void OnCutScheduleEnded() override { SetEndReason(kEndFinished); }
  void OnCutScheduleStopped() override { SetEndReason(kEndStopped); }
  void OnCutBlockChosen() override { ++blockCounter_; }
  void OnCutFrame(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut) override;

  // The end of a cut, requests and registers.
  void Tick();
  bool SetCutRegisters(const CutRequest& request);
  void SkipCut(std::uint32_t payload);
  void AnswerClip(const ClipAnswer& answer);
  bool CheckCut(const char* name);
  void SetEndReason(std::uint32_t reason);
  void SetControl(Cut::CutScenePlayer::ICutScenePlayerControl* control);
  void BeginExternalEnd(Cut::CutScenePlayer::ICutScenePlayerControl* control, bool start);
  void CheckExternalEnd();
  // Cut::Clip::ICutResultControl (the return-register, pending-stop,
  // class-id and light actor clips).
  bool ReturnResult(std::int32_t numberRegister) override;
  bool IsResultSent() const override { return resultSent_; }
  // Group 1 answers the character flag state, group 2 the weather state
  // (SetCutWeather sets the group-2 characters' flag).
  bool GetCharacterFlagState(std::int32_t group) const override;
  bool IsCutActive() const { return cutActive_; }
  bool IsExternalEnd() const { return externalEnd_; }
  TalmereActor* GetMainCutActor() const { return mainCutActor_; }
  std::uint32_t GetEndReason() const { return endReason_; }
  // The name of the requested cut; "*" when none.
  const char* GetCutName() const { return cutName_; }
  void SetResultRegister(std::int32_t index) override { resultRegister_ = static_cast<std::uint32_t>(index); }
  std::uint32_t GetResultRegister() const { return resultRegister_; }
  void SetCutFootsteps(bool on) { cutFootsteps_ = on; }
  bool GetCutFootsteps() const { return cutFootsteps_; }
  void SetTimeBase(std::int64_t ticks);
  Cut::CutScenePlayer::ICutScenePlayerControl* GetActiveControl() const { return active_; }
  Cut::CutScenePlayer::CutScenePlayerControl* GetBuiltInControl() { return &builtIn_; }

  // The renderer's projection distances; a negative distance restores the
  // one saved at the start of the cut.
  void SetCubeNear0(float distance) { SetDistance(kNear0, distance); }
  void SetCubeFar0(float distance) { SetDistance(kFar0, distance); }
  void SetCubeNear1(float distance) { SetDistance(kNear1, distance); }
  void SetCubeFar1(float distance) { SetDistance(kFar1, distance); }

  // Actors of the cut.
  TalmereActor* CreateCutCharacter(const char* name, const char* data);
  TalmereActor* CreateCutLight(const char* name);
  // `data` (at most seven characters) is the character's short code.
  TalmereActor* CreateNumberedCutCharacter(const char* name, std::int32_t value, const char* data);
  // A cut character without data whose option C is then set to `value`.
  TalmereActor* CreateCutCharacterWithOption(const char* name, std::int32_t value);
  // The characters of light group 1 or 2 among the participants are reset
  // for that group; other groups reach nobody.
  void ResetGroup(std::int32_t group);
  // The light group (1 or 2) of a character: 1 with status flag 0x20000 or
  // a type other than 3, else 2.
  static std::int32_t LightGroupOf(const Interfaces::ICharaActor& character);
  void RegisterCutActor(const char* name, std::int32_t value) override;
  // A bound character's cut set-up with this cut's name and `name`, and its
  // resource set-up with this actor; each answers the character's result (0
  // for a null character).
  std::int32_t SetUpCharacter(Interfaces::ICharaActor* character, const char* name);
  std::int32_t SetUpCharacterResources(Interfaces::ICharaActor* character, const char* name, bool isCaster,
                                       bool isTarget);
  // The actor of this name goes at the next tick (once).
  void QueueRelease(const char* name);
  const std::vector<std::string>& GetQueuedReleases() const { return releases_; }
  // The tick's release of the queued actors.
  void ReleaseQueued();
  void AddParticipant(TalmereActor* actor);
  const std::vector<TalmereActor*>& GetParticipants() const { return participants_; }
  void AddProxy(std::int32_t characterId) { proxies_.push_back(characterId); }
  const std::vector<std::int32_t>& GetProxies() const { return proxies_; }
  void ClearProxies() { proxies_.clear(); }
  // An actor for a proxy of a cut (a character named by the proxy); null
  // when none can be made.
  TalmereActor* CreateActorForProxy(const char* name, std::intptr_t resource);
  // Switches the cut's lights of kind 1 or 2; other modes do nothing.
  void SetLightMode(std::int32_t mode);
  void SetCharacterFlag1(bool on);
  void SetCharacterFlag3A(bool on);
  void SetCharacterFlag3B(bool on);
  void SetCutWeather(bool on);
  bool GetCharacterFlag1() const { return characterFlag_; }
  bool GetCutWeather() const { return weather_; }

  // Camera requests of the cut's camera clips, run by the camera task.
  void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::ClipBase* clip, std::intptr_t value,
                          const std::uint8_t* record);
  void ApplyCameraRequests();
  std::size_t GetCameraRequestCount() const { return cameraRequests_.size(); }

  // Clips that wait for the element's answer: the token goes to the element
  // in the clip's event and comes back with the answer. 0 is never a token.
  std::uint32_t RegisterWaitingClip(CutWaitingClip* clip);
  void UnregisterWaitingClip(std::uint32_t token);

  // The end-of-frame step: the loads of torn-down cuts go now.
  void FlushDeferredLoaders();
  std::size_t GetDeferredLoaderCount() const { return deferred_.size(); }

  // Whether a cut name may become part of a data path.
  static bool IsValidCutName(const char* name);

 private:
  CutManagerActorClipListener clipListener_;
  static constexpr int kNear0 = 0;
  static constexpr int kFar0 = 1;
  static constexpr int kNear1 = 2;
  static constexpr int kFar1 = 3;

  struct CameraRequest {
    YORB::Ulka::Engine::Cut::Scheduler::ClipBase* clip = nullptr;
    std::intptr_t value = 0;
    std::uint8_t record[kCameraRecordSize] = {};
  };
  struct DeferredLoader {
    std::unique_ptr<CutFileRead> read;
    std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource> references;
  };
  struct WaitingClip {
    std::uint32_t token = 0;
    CutWaitingClip* clip = nullptr;
  };

  // CutFileReceiver.
  void OnCutFileRead(const CutFileRead* read, const std::uint8_t* data, std::size_t size) override;
  void OnCutFileFailed(const CutFileRead* read) override;

  bool StartCut();
  void EndCut();
  void LoadCut(const char* name);
  void SetUpLoadedCut(const std::uint8_t* data, std::size_t size);
  // A cut that cannot be had: it ends at the next tick with an end report.
  void FailCut(const char* why);
  void ApplyRequestRegisters();
  void ReportCutEnd(std::uint32_t reason);
  void TearDownCut();
  void SendProxies();
  void ReleaseActor(TalmereActor* actor);
  void RemoveParticipant(const TalmereActor* actor);
  TalmereActor* FindActor(const char* name) const;
  void SetDistance(int index, float distance);
  void ClearCutName();
  void Report(const char* message) const;
  std::int64_t NowMilliseconds() const;

  CutManagerServices services_;
  CutModeServices neutralMode_;
  CutModeServices& mode_;
  Cut::Scheduler::CutSceneManager manager_;
  Cut::CutScenePlayer::CutScenePlayerControl builtIn_;
  Cut::CutScenePlayer::ICutScenePlayerControl* active_;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode> node_;
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource> references_;
  bool cutActive_ = false;
  char cutName_[kNameSize] = {kNoCut};
  std::uint32_t endReason_ = kEndNone;
  bool externalEnd_ = false;
  bool resultSent_ = false;
  std::vector<std::int32_t> proxies_;
  std::vector<TalmereActor*> participants_;
  std::vector<std::string> releases_;
  TalmereActor* mainCutActor_ = nullptr;
  std::uint32_t resultRegister_ = 0;
  CutRequest request_;
  float savedDistances_[CutModeServices::kProjectionDistanceCount] = {};
  bool characterFlag_ = true;
  bool weather_ = true;
  std::vector<CameraRequest> cameraRequests_;
  bool cutFootsteps_ = false;
  std::int64_t timeBase_ = -1;
  std::int64_t timeBaseSetAt_ = 0;
  std::unique_ptr<CutFileRead> loader_;
  std::vector<DeferredLoader> deferred_;
  std::uint32_t blockCounter_ = 0;
  std::vector<WaitingClip> waitingClips_;
  std::uint32_t nextToken_ = 1;
  bool saidNoCharacters_ = false;
};

// The factory's creator of the cut manager actor (kind 13) with these
// services (they must outlive the actors it makes).
TalmereActorFactory::Creator MakeCutManagerActorCreator(const CutManagerServices& services);

}  // namespace Application::Scene::Actor
