#pragma once

// The main-thread half of a character (element kind 8, actor kind 17). It
// keeps what the main thread needs of the character (status values, the
// appearance record, look-at requests, push triggers, the state watch, the
// move input) and forwards everything that changes the picture as events to
// its actor. Its update runs once per main tick: the appearance when it
// changed (one event 8 for any number of words changed in a tick), the
// look-at arbitration, the push triggers and state watch, the move input
// and the name plate's visibility. It is also the benchmark's character,
// and a target of the target searches (TargetableCharacter): its world
// place goes to the searches' copy whenever it moves (its own position
// set, or a parent's), its facing is its direction with its parents'.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/BenchmarkElementHost.h"
#include "Application/Main/Element/ActorAppearanceRecord.h"
#include "Application/Main/Element/CharaCommands.h"
#include "Application/Main/Element/CharaLookAt.h"
#include "Application/Main/Element/CharaPushTriggers.h"
#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/CharaScriptLink.h"
#include "Application/Main/Element/DamagePlate.h"
#include "Application/Main/Element/RelativeElement.h"
#include "Application/Main/Element/TargetableCharacter.h"

namespace Application::Main::Element {

class MapLayoutAccess;
class MapObjectForChara;
class NamePlateInterface;

class CharaElement final : public RelativeElement, public BenchmarkCharacter, public TargetableCharacter {
 public:
  static constexpr std::uint32_t kActorKind = 17;
  static constexpr std::int32_t kStatusValueCount = 20;
  // The name of the benchmark character's actor: the cuts' main actor
  // number, by which their character proxy binds to it.
  static constexpr std::string_view kBenchmarkActorName = "10000";
  static constexpr std::uint32_t kBenchmarkCharacterId = 111;

  // Events to the actor.
  enum Event : std::uint32_t {
    kEventCommandFirstQueue = 3,
    kEventCommand = 4,
    kEventTargetList = 5,
    kEventLoadResource = 7,
    kEventAppearance = 8,
    kEventGroundOn = 17,
    kEventSpeedTable = 15,
    kEventNamePlateShown = 20,
    kEventMoveInput = 28,
    kEventAutoRun = 30,
    kEventMoveMode = 31,
    kEventDirection = 34,
    kEventPosition = 35,
    kEventFloatingOffset = 36,
    kEventSequence = 37,
    kEventServerDirection = 40,
    kEventTurnBack = 42,
    kEventServerValue = 43,
    kEventServerPlace = 44,
    kEventServerMotion = 45,
    kEventSequenceNumber = 46,
    kEventServerMainStatus = 47,
    kEventSubStatus = 48,
    kEventStatusValues = 49,
    kEventSetMainStatus = 50,
    kEventMenuPose = 52,
    kEventMenuPoseOff = 53,
    kEventMenuFlag = 54,
    kEventAppearanceFlag = 55,
  };
  // Events from the actor.
  enum ActorEvent : std::uint32_t {
    kActorTurnDone = 56,
    kActorBounds = 58,
    kActorPlace = 59,
    kActorAppearanceReady = 61,
    kActorVisible = 62,
    kActorLocationId = 66,
    kActorLocationData = 67,
    kActorLocationA = 68,
    kActorLocationB = 69,
    kActorSequenceFlag = 70,
    kActorStates = 71,
    kActorCommandDone = 63,
    kActorCommandProgress = 64,
  };
  // The command queues: one per category 0 to 22.
  static constexpr std::uint32_t kCategoryCount = 23;
  static constexpr std::uint32_t kScriptCategory = 5;
  static constexpr std::uint32_t kServerCategory = 6;
  // The speed table: 16 entries and the terminator's place (8 bytes each).
  static constexpr std::size_t kSpeedEntries = 16;
  static constexpr std::uint16_t kSpeedTerminator = 0xFFFF;
  struct SpeedEntry {
    float speed = 0.0f;
    std::uint16_t motion = kSpeedTerminator;
  };
  // Transfer sequence phases (event 37).
  static constexpr std::uint32_t kSequenceStart = 0;
  static constexpr std::uint32_t kSequenceGo = 1;
  static constexpr std::uint32_t kSequenceEnd = 2;
  static constexpr std::int16_t kNoTransfer = -1;

  CharaElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
               ScriptClient* scripts);
  // The benchmark's character names its actor after the cuts' main actor.
  CharaElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
               ScriptClient* scripts, std::string_view actorName);
  ~CharaElement() override;

  // The factory's maker of kind 8.
  static TalmereElement* Create(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                TalmereElementContainer* container, ScriptClient* scripts);
  // The process-wide number of the next numbered command: never 0.
  static std::uint32_t NextSequenceNumber();
  static std::uint32_t AdvanceSequence(std::uint32_t& counter);

  void Update() override;
  const RelativeElement* AsInputCharacter() const override { return this; }

  // TargetableCharacter (see CharaTargeting.cpp).
  TargetableCharacter* AsTargetable() override { return this; }
  float GetFacingAngle() const override { return GetWorldDirection(); }
  // A hit inside the screen rectangle of the character's box (the bounds
  // the actor reported, else a standing character's size) about its
  // place; the value is the point's screen distance from the rectangle's
  // centre.
  float HitTestScreen(const YORB::Ulka::Engine::Math::Vector& screenPoint,
                      const CameraElement& camera) const override;
  // The server-side look-at (source 1) at the other character, no part,
  // not alternate; none for null.
  void LookAtCharacter(TalmereElement* other, float weight) override;
  // The box the screen hit test projects: the half-width about the place
  // and the height above it.
  static constexpr float kDefaultHalfWidth = 0.5f;
  static constexpr float kDefaultHeight = 2.0f;
  float GetHitHalfWidth() const;
  float GetHitHeight() const;

  // The server's packets (see CharaServerPackets.cpp); every count and body
  // length is checked and a packet that does not fit is refused whole.
  void OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size) override;
  // Packets refused as malformed, process-wide.
  static std::uint64_t GetRefusedPacketCount();
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;
  void ExecuteDebugCommand(const char* command) override;
  // The debug cut started from this character (its script actor's debug
  // notification), for the cut manager when no controlled character exists.
  void StartDebugCut();
  void OnExecuted(Tovi::RoutedEventArgs& args) override;

  // Appearance.
  void SetAppearanceValue(std::int32_t index, std::uint32_t value);
  void SetAppearanceFlag(bool on);
  bool IsAppearanceReady() const { return (flags_ & kFlagAppearanceReady) != 0; }
  const ActorAppearanceRecord& GetAppearance() const { return appearance_; }

  // State.
  bool SetGroundOn(bool on);
  void SetFloatingOffset(float height);
  float GetFloatingOffset() const { return floatingOffset_[1]; }
  bool IsTurning() const { return (flags_ & kFlagTurning) != 0; }
  void TurnBack();
  void SetMainStatus(std::uint32_t status);
  std::int32_t GetMainStatus() const { return mainStatus_; }
  std::uint32_t GetSubStatus() const { return subStatus_; }
  std::uint16_t GetSubStatusMode() const { return subStatusMode_; }
  std::uint16_t GetMotionPack() const { return motionPack_; }
  std::uint16_t GetStatusValue(std::int32_t index) const;
  void SetEventConditionMask(std::uint8_t mask) {
    eventConditionMask_ = static_cast<std::uint8_t>(mask & 0x3Fu);
  }
  std::uint8_t GetEventConditionMask() const { return eventConditionMask_; }
  bool LoadActorResource(std::uint32_t resource);
  bool SendMenuPose(const std::uint8_t (&record)[40], bool on);
  bool SendMenuFlag(std::uint8_t flag);
  bool IsRunMode() const { return (flags_ & kFlagRun) != 0; }

  // Look-at (source 0 script, 1 server).
  void LookAtCharacter(std::int32_t source, std::uint32_t target, float blend, bool alternate);
  void LookAtCharacterPart(std::int32_t source, std::uint32_t target, const char (&part)[16], float blend,
                           bool alternate);
  void LookAtPosition(std::int32_t source, float x, float y, float z, std::int32_t value);
  void LookAtDirection(std::int32_t source, float x, float y, std::int32_t value);
  void CancelLookAt(std::int32_t source);
  const CharaLookAt& GetLookAt() const { return lookAt_; }

  // Push triggers and the state watch.
  void SetPushTriggerCircle(std::string_view name, float radius, float height);
  void SetPushTriggerFan(std::string_view name, float radius, float height, float offset, float halfAngle);
  void RemovePushTrigger(std::string_view name);
  bool IsPushing(std::string_view name) const;
  void SetPushTriggerFilter(const std::vector<std::string_view>& names);
  bool GetPushTrigger(std::int32_t slot, float& x, float& y, float& z, float& radius) const;
  void SetStateWatch(std::int32_t state, bool on);
  bool TestState(std::int32_t state) const;

  // Move input: the stick (sent halved without the run bit), the run bit,
  // auto-run.
  void SetStickInput(std::int32_t x, std::int32_t y);
  void ToggleMoveMode();
  bool ToggleAutoRun();

  // Places and bounds the actor reports.
  const std::array<float, 8>& GetBounds() const { return bounds_; }
  std::int32_t GetLocationId() const { return locationId_; }
  const std::string& GetLocationName() const { return locationName_; }
  std::uint8_t GetLocationValueA() const { return locationA_; }
  std::uint8_t GetLocationValueB() const { return locationB_; }
  const std::array<float, 4>& GetLocationData() const { return locationData_; }

  // Seams: the script side (by default the element's link and the
  // container's client; null: nothing is reported), the map layout,
  // the name plate (none: no plate is shown).
  void SetScriptEvents(CharaScriptEvents* script) { script_ = script; }
  CharaScriptEvents* GetScriptEvents() const { return script_; }
  // The map layout the character's map object and location names use; none
  // set: the map layout element of the moment, if any.
  void SetMapLayout(MapLayoutAccess* layout) { mapLayout_ = layout; }
  MapLayoutAccess* GetMapLayout() const;
  void SetNamePlate(std::unique_ptr<NamePlateInterface> plate);
  NamePlateInterface* GetNamePlate() const { return namePlate_.get(); }
  DamagePlate& GetDamagePlate() { return damagePlate_; }

  // Server and script commands: the record goes to its category's queue and
  // to the actor, and is reported to the script side as the actor reports
  // progress and completion.
  void QueueCommand(CommandRecord record, std::uint32_t defaultCategory);
  void RunScheduler(std::uint32_t commandId, std::uint32_t target, std::uint16_t parameter);
  bool RunBgScheduler(std::string_view name, std::uint32_t milliseconds);
  bool IsSchedulerRunning(std::uint32_t commandId) const;
  std::size_t GetQueuedCount(std::uint32_t category) const {
    return category < kCategoryCount ? queues_[category].size() : 0;
  }
  const std::deque<CommandRecord>* GetQueue(std::uint32_t category) const {
    return category < kCategoryCount ? &queues_[category] : nullptr;
  }
  // The command kinds' classes the categories follow (null: every kind
  // class 0); the table must outlive the character.
  void SetCommandKindTable(const CommandKindTable* table) { kindTable_ = table; }
  void SendTargetList(std::uint32_t valueA, std::uint32_t valueB, std::uint32_t valueC,
                      const std::vector<std::uint32_t>& targets);

  // The server's transform (opcode 206) and the two event sequences.
  void ServerSetTransform(const RelativeElement::Position& position, float direction,
                          const RelativeElement::Position& offset, std::uint16_t kind,
                          std::uint16_t parameter);
  void StartReload(std::uint8_t active);
  std::int16_t GetTransferKind() const { return transferKind_; }
  std::uint16_t GetTransferParameter() const { return transfer_.parameter; }
  std::uint32_t GetTransferStep() const { return StepOf(transfer_.flags); }
  bool IsReloadActive() const { return reload_.active == 1; }
  std::uint32_t GetReloadStep() const { return StepOf(reload_.flags); }
  bool IsSequenceRunning() const { return transferKind_ != kNoTransfer || reload_.active == 1; }
  const std::array<SpeedEntry, kSpeedEntries + 1>& GetSpeedTable() const { return speeds_; }
  std::uint16_t GetServerMotion() const { return serverMotion_; }

  // Makes the character a map object; false when it already is one.
  bool MakeMapObject(std::uint32_t key, std::uint16_t number);
  MapObjectForChara* GetMapObject() const { return mapObject_.get(); }

  // BenchmarkCharacter.
  std::uint32_t GetAppearanceWord(int index) const override;
  void SetAppearanceWord(int index, std::uint32_t value) override;
  void SetStateValue(std::int32_t value) override;
  void SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
  void Activate() override;
  bool IsReady() const override { return !paired_ || IsAppearanceReady(); }
  void ClearReady() override { flags_ = static_cast<std::uint8_t>(flags_ & ~kFlagAppearanceReady); }

 private:
  static constexpr std::uint8_t kFlagRun = 1u << 0;
  static constexpr std::uint8_t kFlagTurning = 1u << 1;
  static constexpr std::uint8_t kFlagAppearanceReady = 1u << 2;
  static constexpr std::uint8_t kFlagLookAtResend = 1u << 6;

  // Sequence flags: bit 0 go received, bits 1-5 the step, bit 6 script told.
  static constexpr std::uint8_t kSeqGo = 1u << 0;
  static constexpr std::uint8_t kSeqStepMask = 0x3Eu;
  static constexpr std::uint8_t kSeqTold = 1u << 6;
  static std::uint32_t StepOf(std::uint8_t flags) { return (flags & kSeqStepMask) >> 1; }
  static void Advance(std::uint8_t& flags) {
    flags = static_cast<std::uint8_t>((flags & ~kSeqStepMask) | (((StepOf(flags) + 1u) << 1) & kSeqStepMask));
  }

  // The running transfer's kind is kept with the update's state.
  struct Transfer {
    std::uint16_t parameter = 0;
    std::uint8_t flags = 0;
    std::uint8_t countdown = 0;
    RelativeElement::Position position{0.0f, 0.0f, 0.0f, 1.0f};
    RelativeElement::Position offset{0.0f, 0.0f, 0.0f, 1.0f};
    float direction = 0.0f;
  };
  struct Reload {
    std::uint8_t active = 0;
    std::uint8_t flags = 0;
    std::uint8_t countdown = 0;
  };

  void Construct();
  bool HandleServerPacket(std::uint16_t opcode, const std::uint8_t* body, std::size_t size);
  bool IsControlled() const;
  void SendSequenceNumber();
  void SendSequence(std::uint32_t phase, std::uint32_t kind);
  void ApplyTransferTargets();
  void StepTransfer();
  void EndTransfer();
  void StepReload();
  void EndReload();
  void FadeSceneIn();
  void ApplyStatusValues(const std::array<std::uint16_t, kStatusValueCount>& values);
  void CompleteCommand(std::uint32_t sequence, std::uint32_t category);
  void ProgressCommand(std::uint32_t sequence, std::uint32_t category);
  void ReportCommand(CommandRecord& record, bool headerOnly);
  ActionReport HeaderReport(const CommandRecord& record) const;
  void ApplyAttachName();
  // The update's work before the push triggers (the look-at resend, the
  // appearance, the transfer, the look-at channels) and after them (the
  // state watch, the reload), run while `pending_` is up.
  void UpdateBeforeTriggers();
  void UpdateAfterTriggers();
  void UpdatePushTriggers();
  void UpdateNamePlate();
  void UpdateSentMove();
  void OnWorldPlaceChanged() override;
  void MarkAppearanceChanged() {
    appearanceDirty_ = true;
    pending_ = true;
  }

  // What the update reads every tick comes first, right after the bases'
  // place and links: a character is a few kilobytes, and the update of
  // hundreds of them should touch a few cache lines of each, not a dozen.
  std::uint8_t flags_ = kFlagRun;
  // Up while the update may have more to do than the push triggers and the
  // move input: raised by every change that gives it work, lowered once an
  // update finds none left.
  bool pending_ = true;
  bool appearanceDirty_ = false;
  std::int16_t transferKind_ = kNoTransfer;
  Reload reload_;
  std::int32_t stickX_ = 0;
  std::int32_t stickY_ = 0;
  // The move input as sent (halved without the run bit).
  std::array<std::int32_t, 2> sentMove_{};
  // Through the element's own link unless other reports were handed in.
  CharaScriptEvents* script_ = &linkScript_;
  std::unique_ptr<NamePlateInterface> namePlate_;
  // The triggers' states and zones lead, their names follow; the look-at's
  // settled bits lead its requests.
  CharaPushTriggers triggers_;
  CharaLookAt lookAt_;

  std::array<float, 4> floatingOffset_{};
  std::int32_t mainStatus_ = -1;
  std::uint32_t subStatus_ = 0;
  std::uint16_t subStatusMode_ = 0;
  std::uint16_t motionPack_ = 0;
  std::array<std::uint16_t, kStatusValueCount> statusValues_{};
  std::array<float, 8> bounds_{};
  std::uint8_t eventConditionMask_ = 0;
  ActorAppearanceRecord appearance_{};
  DamagePlate damagePlate_;
  std::unique_ptr<MapObjectForChara> mapObject_;
  std::int32_t locationId_ = -1;
  std::uint8_t locationA_ = 0xFF;
  std::uint8_t locationB_ = 0xFF;
  std::string locationName_;
  std::array<float, 4> locationData_{};
  std::array<std::deque<CommandRecord>, kCategoryCount> queues_;
  const CommandKindTable* kindTable_ = nullptr;
  Transfer transfer_;
  std::array<SpeedEntry, kSpeedEntries + 1> speeds_{};
  std::uint16_t serverMotion_ = 0;
  CharaScriptLink linkScript_{*this};
  MapLayoutAccess* mapLayout_ = nullptr;
  // Without a scene there is no actor to wait for.
  bool paired_ = false;
};

}  // namespace Application::Main::Element
