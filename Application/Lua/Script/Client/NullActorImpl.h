#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Command/CommandUpdaterBase.h"
#include "Application/Lua/Script/Client/Command/ServerCommand.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/Core/LuaActorImplInterface.h"
#include "Application/Lua/Script/Client/QuietActorImpl.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client {

class ControlCatalog;
class CoreWork;
class InitializeWaitingActorContainer;

// An actor's initialisation record from the server: area id, instance name
// and class name (32 bytes each, zero-terminated) and the packed parameters.
struct ActorInitializationRecord {
  static constexpr std::size_t kNameBytes = 32;
  static constexpr std::size_t kPackedBytes = 192;
  static constexpr std::size_t kSize = 4 + 2 * kNameBytes + kPackedBytes;

  std::uint32_t areaId = 0;
  Yorb::Misc::Utf8String instanceName;
  Yorb::Misc::Utf8String className;
  std::span<const std::uint8_t> packed;

  // Nothing for a record shorter than kSize; names end at their first zero
  // or at 32 bytes.
  static bool Read(std::span<const std::uint8_t> bytes, ActorInitializationRecord& out);
};

// What the pending actor reads from the packed parameters of its record;
// the packed format's reader comes from the network parameter unpacker.
struct ActorInitializationHeader {
  Yorb::Misc::Utf8String modulePath;
  bool startFlag = false;
  bool hasArea = false;
  Yorb::Misc::Utf8String zoneName;
  Yorb::Misc::Utf8String areaTypeName;
  std::int32_t areaTypeNumber = -1;
  bool hasBoundIndex = false;
  std::uint32_t boundIndex = 0;
  std::int32_t gmRank = 0;
};

// Reads the header of the packed parameters and turns the rest into the
// values of the actor's "_onInit"; false for a block it cannot read.
class InitializationBlockReader {
 public:
  virtual ~InitializationBlockReader() = default;
  virtual bool Read(Component::Lua::GameEngine::LuaGameEngine engine, std::span<const std::uint8_t> packed,
                    ActorInitializationHeader& header,
                    Component::Lua::GameEngine::FunctionKickValueList& values) = 0;
};

// The actor implementation an element holds while its script control is not
// bound: it keeps server commands and initialisation data and asks the
// initialisation queue for the control.
class NullActorImpl final : public QuietActorImpl {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Control = Component::Lua::GameEngine::LuaControlBase;

  static constexpr IndividualIndex kDesktopWidget = 0xC0000024u;

  explicit NullActorImpl(Engine engine);
  ~NullActorImpl() override;

  static constexpr const char* kDesktopWidgetClass = "DesktopWidget";
  static constexpr std::size_t kUserDataBytes = 192;

  // Element side.
  // Announces the actor: false when the record or its packed block cannot
  // be read (nothing is queued then).
  bool RequestInitialization(IndividualIndex index, std::span<const std::uint8_t> record,
                             Main::Element::ActorImplHolder& holder, InitializationBlockReader& reader);
  void BindOrQueue(Control* control, Main::Element::ActorImplHolder& holder);
  std::unique_ptr<LuaActorImplInterface> Bind(Control* control);

  // Initialisation binding.
  void SetInitializationRequested(IndividualIndex index);
  void ClearInitializationRequested();
  bool IsInitializationRequested() const { return initializationRequested_; }
  IndividualIndex GetActorIndex() const { return actorIndex_; }
  bool IsCopy() const { return isCopy_; }
  void MarkAsCopy() { isCopy_ = true; }
  ActorInitializeParameter* GetPendingSettings() const { return pendingSettings_.get(); }
  std::size_t GetConditionCount() const { return conditionQueue_.size(); }
  std::size_t GetCommandCount() const { return commandQueue_.size(); }
  std::size_t GetUpdaterCount() const { return updaterList_.size(); }
  // Receivers of the server-command family (built elsewhere) queue here.
  void QueueCondition(std::unique_ptr<Command::CommandInterface> command);
  void QueueCommand(std::unique_ptr<Command::CommandInterface> command);
  void QueueUpdater(std::unique_ptr<Command::CommandUpdaterBase> updater);

  // LuaActorImplInterface.
  void SetEngine(Engine engine) override { engine_ = engine; }
  bool IsBound() const override { return false; }
  bool IsReady() const override { return initializationRequested_; }
  Main::Element::ActorReleaseStatus Release() override;
  std::unique_ptr<Main::Element::LuaActorImplInterface> CreatePendingCopy() override;
  void Dispose() override;
  void BindControl(Control* control, Main::Element::ActorImplHolder& holder) override;
  void ExecuteDebugCommand(const Text& text) override;
  void PreviewCutScene(const Text& name, std::int32_t number) override;
  std::int32_t PreWarp(std::int32_t kind) override;
  void ReceiveSetEventStatus(Bytes payload) override;
  void ReceiveEventConditionRecord(Bytes payload) override;
  void ReceiveSetTalkEventCondition(Bytes payload) override;
  void ReceiveSetNoticeEventCondition(Bytes payload) override;
  void ReceiveSetEmoteEventCondition(Bytes payload) override;
  void ReceiveSetPushEventConditionWithCircle(Bytes payload) override;
  void ReceiveSetPushEventConditionWithFan(Bytes payload) override;
  void ReceiveSetPushEventConditionWithTriggerBox(Bytes payload) override;
  void ReceiveKickClientOrderEvent(Bytes payload) override;
  void ReceiveUserData(Bytes payload) override;
  void ReceiveSyncMemory(Bytes payload) override;
  void ReceiveSetTargetTime(Bytes payload) override;
  void ReceiveSetDisplayName(Bytes payload) override;
  void ReceiveSendLog(Bytes payload) override;
  void ReceiveChangeActorExtraStat(std::uint32_t word) override;
  void ReceiveChangeActorSubStatModeBorder(std::uint8_t border) override;
  void ReceiveChangeActorSubStatStatus(const Main::Element::SubStatStatusRecord& record) override;
  void ReceiveChangeShadowActorFlag(bool on) override;

 private:
  CoreWork* Core() const;
  InitializeWaitingActorContainer* Queue() const;
  ActorInitializeParameter& Settings();
  const Command::ServerCommandApplier* Applier() const;
  void KeepCommand(Command::ServerCommandKind kind, Bytes payload);
  void KeepCondition(Command::ServerCommandKind kind, Bytes payload);
  void KeepUpdater(Command::ServerCommandKind kind, Bytes payload);

  Engine engine_;
  std::deque<std::unique_ptr<Command::CommandInterface>> conditionQueue_;
  std::deque<std::unique_ptr<Command::CommandInterface>> commandQueue_;
  std::vector<std::unique_ptr<Command::CommandUpdaterBase>> updaterList_;
  std::unique_ptr<ActorInitializeParameter> pendingSettings_;
  IndividualIndex actorIndex_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  bool initializationRequested_ = false;
  bool isCopy_ = false;
};

}  // namespace Application::Lua::Script::Client
