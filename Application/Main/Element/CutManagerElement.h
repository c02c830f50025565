#pragma once

// The main-thread half of cut-scene playback (kind 3, id 0xC0000005): sends
// the cut manager actor (kind 13) play, replay, stop and reply requests,
// keeps the playing state that the camera consults, dresses the cut's actors
// (the player, other characters or a row of "actorclass_graphic"), switches
// the container into cut-scene mode and back, and relays cut events to its
// script actor one at a time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Application/Main/Element/ActorAppearance.h"
#include "Application/Main/Element/CutSceneState.h"
#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

class CutSceneScript;

// Events 0 and 1: the cut's name, up to eight values and up to five names,
// every text terminated inside its 32 bytes (the cut manager actor's
// request layout).
struct CutPlayRequest {
  static constexpr std::size_t kTextSize = 32;
  static constexpr std::size_t kValueLimit = 8;
  static constexpr std::size_t kNameLimit = 5;
  char name[kTextSize] = {};
  std::uint32_t valueCount = 0;
  std::uint32_t values[kValueLimit] = {};
  std::uint32_t nameCount = 0;
  char names[kNameLimit][kTextSize] = {};
};
static_assert(sizeof(CutPlayRequest) == 232);
static_assert(offsetof(CutPlayRequest, valueCount) == 32 && offsetof(CutPlayRequest, values) == 36 &&
              offsetof(CutPlayRequest, nameCount) == 68 && offsetof(CutPlayRequest, names) == 72);

// Event 7: a cut actor wants an appearance (the actor's layout).
struct CutActorRequest {
  std::uint32_t code = 0;
  std::uint32_t actorId = 0;
  // 0 while unresolved, else the sheet row to dress the actor from.
  std::uint32_t result = 0;
};
static_assert(sizeof(CutActorRequest) == 12);

// Event 10: a cut event for the script; value 0 its id, value 6 its tag.
struct CutEventRecord {
  static constexpr std::size_t kValueCount = 7;
  std::uint32_t values[kValueCount] = {};
};
static_assert(sizeof(CutEventRecord) == 28);

// Event 3: the script's answer to a cut event.
struct CutReply {
  static constexpr std::size_t kTextSize = 32;
  std::uint32_t eventId = 0;
  std::uint32_t code = 0;
  std::uint8_t content[kTextSize] = {};
  std::uint32_t tag = 0;
};
static_assert(sizeof(CutReply) == 44);

class CutManagerElement : public TalmereElement, public CutSceneState {
 public:
  static constexpr std::uint32_t kActorKind = 13;
  enum Event : std::uint32_t {
    kPlay = 0,
    kReplay = 1,
    kStop = 2,
    kReply = 3,
    kPlayReport = 4,
    kPlayFromScene = 5,
    kCutMode = 6,
    kActorRequest = 7,
    kDiscarded = 8,
    kActorIds = 9,
    kCutEvent = 10,
    kValues = 11,
    kValuePair = 12,
  };
  enum PlayingState : std::int32_t { kIdle = 0, kPlayRequested = 1, kPaused = 2, kStopRequested = 3 };
  enum ReplyCode : std::uint32_t { kReplyValue = 0, kReplyText = 3, kReplyCancel = 6 };
  // Report states of event 4.
  static constexpr std::uint32_t kReportFinished = 0;
  static constexpr std::uint32_t kReportPaused = 1;
  static constexpr std::uint32_t kReportRunning = 2;
  static constexpr std::size_t kReplayDataSize = 32;
  static constexpr std::size_t kReportStateOffset = 32;
  static constexpr std::size_t kReportValueOffset = 40;
  // What a play request holds.
  static constexpr std::size_t kNameLimit = CutPlayRequest::kTextSize - 1;
  static constexpr std::size_t kValueLimit = CutPlayRequest::kValueLimit;
  static constexpr std::size_t kNamesLimit = CutPlayRequest::kNameLimit;
  // Play answers this for a request beyond those limits.
  static constexpr std::int32_t kRefused = -1;
  // Appearance request codes.
  static constexpr std::uint32_t kPlayerCode = 10000;
  static constexpr std::uint32_t kFirstPartyCode = 10001;
  static constexpr std::uint32_t kLastPartyCode = 10066;
  static constexpr std::uint32_t kOtherCharacterCode = 12000;
  static constexpr std::uint32_t kPartyFallbackRow = 6500020;
  // The scene event of a cut actor that takes the appearance record.
  static constexpr std::int32_t kAppearanceEvent = 8;
  static constexpr std::int32_t kAllGroups = 0x7FFFFFFF;
  static constexpr std::int32_t kStopFadeFrames = 15;
  // Event 9: mode 0 a text, mode 1 the ids in 64-byte pieces of at most
  // twelve (the actor's layout: mode, first index, total, count, ids).
  static constexpr std::uint32_t kIdsText = 0;
  static constexpr std::uint32_t kIdsList = 1;
  static constexpr std::size_t kIdsPerEvent = 12;
  static constexpr std::uint32_t kIdListLimit = 2048;
  // Queues the actor (or a script that never answers) could grow without end.
  static constexpr std::size_t kQueueLimit = 64;

  CutManagerElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                    ScriptClient* scripts);
  ~CutManagerElement() override;

  void Update() override;
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;
  std::int32_t GetPlayingState() const override { return playingState_; }

  // Play requests: 0 when sent, the playing state when one is going,
  // kRefused when the name, values or names exceed their limits.
  std::int32_t Play(std::string_view name, std::span<const std::uint32_t> values,
                    std::span<const std::string_view> names);
  std::int32_t PlayNamed(std::string_view name) { return Play(name, {}, {}); }
  std::int32_t PlayNumbered(std::int32_t number);
  std::int32_t PlayNumberedWith(std::int32_t number, std::span<const std::uint32_t> values,
                                std::span<const std::string_view> names);
  // Only while paused: the paused cut with new values; false otherwise.
  bool Replay(std::span<const std::uint32_t> values, std::span<const std::string_view> names);
  void Stop(std::uint32_t kind, std::uint32_t mode);
  void StopDefault() { Stop(0, 1); }
  void Reply(std::uint32_t value);
  void ReplyText(std::string_view text);
  void Cancel();
  void PlayFromScene(const char* name);
  void StartDebugCut();
  void RequestPlayerAppearance();
  TalmereElement* GetControlledCharacter() const;

  // Seams: the script the reports go to (none set: the element's script
  // link while it has one, the cut-scene control bound last) and the sheet
  // rows (the container's data-sheet module when not set).
  void SetScript(CutSceneScript* script) { script_ = script; }
  CutSceneScript* GetScript() const;
  void SetAppearanceRows(ActorClassRows* rows) { rows_ = rows; }

  std::int32_t GetStopMode() const { return stopMode_; }
  bool IsScriptBusy() const { return scriptBusy_; }
  bool IsInCutMode() const { return cutMode_; }
  std::size_t GetPendingCutEventCount() const { return cutEvents_.size(); }
  std::size_t GetPendingAppearanceCount() const { return appearances_.size(); }
  const std::uint8_t* GetReplayData() const { return replay_; }

 private:
  // A request within the limits (checked by the callers).
  static CutPlayRequest MakeRequest(std::string_view name, std::span<const std::uint32_t> values,
                                    std::span<const std::string_view> names);
  void OnPlayReport(const std::uint8_t* payload, std::uint32_t size);
  void OnCutMode(bool on);
  void OnActorRequest(CutActorRequest request);
  void OnActorIds(const std::uint8_t* payload, std::uint32_t size);
  void DeliverCutEvent();
  void SendReply(std::uint32_t code, const void* content, std::size_t size);
  bool SendAppearance(std::uint32_t actorId, TalmereElement* character);
  bool ServeFromSheet(const CutActorRequest& request);
  // The character element at that place of the script client's party list;
  // null without a client, past the list, or for an id without a character.
  TalmereElement* FindPartyMember(std::uint32_t index) const;
  ActorClassRows& Rows();

  std::int32_t scriptCutNumber_ = 0;
  std::int32_t playingState_ = kIdle;
  std::int32_t stopMode_ = 0;
  bool scriptBusy_ = false;
  std::deque<CutEventRecord> cutEvents_;
  std::deque<CutActorRequest> appearances_;
  std::deque<std::vector<std::uint8_t>> discarded_;
  std::vector<std::uint32_t> idList_;
  bool cutMode_ = false;
  std::int32_t savedGroup_ = kAllGroups;
  // The element active before cut-scene mode, by id: it may go meanwhile.
  std::uint32_t savedActive_;
  std::uint8_t replay_[kReplayDataSize] = {};
  std::uint32_t playerActorId_;
  CutSceneScript* script_ = nullptr;
  // Without a script set, the element's own script link hears the reports.
  std::unique_ptr<CutSceneScript> linkScript_;
  ActorClassRows* rows_ = nullptr;
  std::unique_ptr<ActorClassRows> excelRows_;
};

}  // namespace Application::Main::Element
