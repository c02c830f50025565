#include "Application/Lua/Script/Client/Control/CutScene/CutScene.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Control/CutScene/CutScenePlayArguments.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
namespace ValueList = Common::ValueList;

namespace {

constexpr std::int32_t kBooleanLimit = 32;
constexpr std::int32_t kStartKindClient = 1;

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

GE::ValueVector ValuesOf(const GE::ArgumentList& arguments) {
  GE::ValueVector values;
  values.reserve(arguments.GetCount());
  for (std::size_t i = 0; i < arguments.GetCount(); ++i) values.push_back(arguments.Get(i));
  return values;
}

// An integer list as one integer-array value: its count, then its elements.
void PushIntegerArray(GE::FunctionCallValueList& list, const std::vector<std::int32_t>& values) {
  list.argumentTypes.push_back(TypeOf(GE::ParameterIndex::IntegerArray));
  list.arguments.push_back(GE::Variant::Integer(static_cast<std::int64_t>(values.size())));
  for (const std::int32_t value : values) list.arguments.push_back(GE::Variant::Integer(value));
}

}  // namespace

void CutScene::PlayingResumeChecker::Check(std::int32_t& status, Engine, GE::LuaThreadRef) {
  status = static_cast<std::int32_t>(done_ ? GE::ResumeStatus::Resume : GE::ResumeStatus::KeepWaiting);
}

void CutScene::PlayingResumeChecker::PushResults(Engine, GE::LuaThreadRef, GE::ReturnValueList& results) {
  ValueList::PushBoolean(results, ended_);
  ValueList::PushInteger(results, value_);
}

void CutScene::PlayingResumeChecker::Settle(bool ended, std::int32_t value) {
  ended_ = ended;
  value_ = value;
  done_ = true;
}

CutScene::~CutScene() {
  // A listed control never outlives its entry.
  if (services_ != nullptr && services_->controls != nullptr) services_->controls->Remove(*this);
}

void CutScene::RegisterMethods(const Context& context) {
  const GE::ParameterType* variable = TypeOf(GE::ParameterIndex::Variable);
  const GE::ParameterTypeList playResults = {TypeOf(GE::ParameterIndex::Boolean),
                                             TypeOf(GE::ParameterIndex::Integer)};
  GE::AddMethod<CutScene>(context, "_setFilename", &CutScene::SetFilename,
                          {TypeOf(GE::ParameterIndex::String)}, {});
  GE::AddMethod<CutScene>(context, "_loadCutScene", &CutScene::LoadCutScene, {}, {});
  GE::AddMethod<CutScene>(context, "_play", &CutScene::Play, {variable}, playResults);
  GE::AddMethod<CutScene>(context, "_replay", &CutScene::Replay, {variable}, playResults);
  GE::AddMethod<CutScene>(context, "_skip", &CutScene::Skip, {}, {});
}

CutScene::Text CutScene::WidgetName(std::int32_t widget) {
  static constexpr const char* kNames[] = {"Message", "Caption", "Ask", "PlaneMap", "QuestInfoAsk"};
  if (widget < 1 || widget > static_cast<std::int32_t>(std::size(kNames))) return Text();
  return Text(kNames[widget - 1]);
}

void CutScene::SetFilename(const Parameters& p) {
  fileName_ = p.arguments.GetString(0);
}

void CutScene::LoadCutScene(const Parameters&) {}

void CutScene::WaitForEnd(const Parameters& p) {
  auto* checker = new PlayingResumeChecker;
  waitingPlays_.Add(*checker);
  GE::CurrentThread(p.thread).Wait(checker);
}

void CutScene::Play(const Parameters& p) {
  const CutScenePlayArguments arguments = CutScenePlayArguments::Read(ValuesOf(p.arguments));
  if (CoreWork* core = CoreOf(p.engine)) {
    // A pending black-out turns the screen black at once as the cut starts.
    if (auto* player = dynamic_cast<Event::EventPlayer*>(core->GetPlayerControl()))
      player->ClearPendingBlackout(p.engine, true);
  }
  if (services_ != nullptr && services_->access != nullptr)
    services_->access->Play(fileName_, arguments.integers, arguments.texts);
  WaitForEnd(p);
}

void CutScene::Replay(const Parameters& p) {
  const CutScenePlayArguments arguments = CutScenePlayArguments::Read(ValuesOf(p.arguments));
  if (services_ != nullptr && services_->access != nullptr)
    services_->access->Replay(arguments.integers, arguments.texts);
  WaitForEnd(p);
}

void CutScene::Skip(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->Skip();
}

void CutScene::OnEndCut(Engine engine, bool ended, std::int32_t value) {
  if (ended) RunFinalization(engine);
  pending_ = !ended;
  // Every waiting call returns with the end; with none waiting there is
  // nothing to resume.
  for (PlayingResumeChecker* checker : waitingPlays_.TakeAll<PlayingResumeChecker>())
    checker->Settle(ended, value);
}

void CutScene::RunFinalization(Engine engine) {
  if (initialization_ != nullptr && !initialization_->previewSetup.IsEmpty()) {
    GE::FunctionCallValueList values({}, {});
    ValueList::PushString(values, Text("PreviewSetupClip"));
    ValueList::PushString(values, initialization_->previewSetup);
    engine.CallFunction(this, Text("_onFinalizeClip"), values);
  }
  GE::FunctionCallValueList values({}, {});
  ValueList::PushString(values, Text("Personage"));
  PushIntegerArray(values,
                   initialization_ != nullptr ? initialization_->personages : std::vector<std::int32_t>{});
  engine.CallFunction(this, Text("_onFinalizeClip"), values);
  initialization_.reset();
}

void CutScene::Finalize(Engine engine, const IndividualIndex& index) {
  if (pending_ || !waitingPlays_.IsEmpty()) {
    RunFinalization(engine);
    CoreWork* core = CoreOf(engine);
    if (core != nullptr && services_ != nullptr && services_->access != nullptr)
      services_->access->ReleasePlayerHold(core->GetPlayerIndex());
    pending_ = false;
    // The waiting threads go with the control; their checkers stay theirs.
    waitingPlays_.TakeAll<PlayingResumeChecker>();
  }
  ActorBase::Finalize(engine, index);
}

void CutScene::StartClipThread(Engine engine, std::uint16_t thread, const char* function,
                               GE::FunctionKickValueList& values, bool listen) {
  GE::ThreadStartOptions options;
  options.threadId = thread;
  options.kind = kStartKindClient;
  options.notifyControl = 0;
  GE::LuaThreadHandle handle = engine.KickFunction(this, options);
  if (!handle.IsValid()) return;
  if (listen)
    handle.CallFunction(this, Text(function), values, this);
  else
    handle.KickFunction(this, Text(function), values);
}

void CutScene::OnInitializationClip(Engine engine, const std::vector<std::int32_t>& personages) {
  initialization_ = std::make_unique<InitializationClipArguments>();
  initialization_->personages = personages;
  GE::FunctionKickValueList values({}, {});
  ValueList::PushString(values, Text("Personage"));
  PushIntegerArray(values, personages);
  StartClipThread(engine, kPersonageThread, "_onInitializationClip", values, false);
}

void CutScene::OnPreviewSetupClip(Engine engine, const Text& text) {
  // A preview set-up before any initialisation notice starts the record.
  if (initialization_ == nullptr) initialization_ = std::make_unique<InitializationClipArguments>();
  initialization_->previewSetup = text;
  GE::FunctionKickValueList values({}, {});
  ValueList::PushString(values, Text("PreviewSetupClip"));
  ValueList::PushString(values, text);
  StartClipThread(engine, kPreviewSetupThread, "_onInitializationClip", values, false);
}

void CutScene::OnShowUIClip(Engine engine, std::int32_t widget, std::int32_t p1, std::int32_t p2,
                            const std::vector<std::int32_t>& integers, const std::vector<Text>& texts) {
  const Text name = WidgetName(widget);
  if (name.IsEmpty()) return;
  GE::FunctionCallValueList values({}, {});
  ValueList::PushString(values, name);
  ValueList::PushInteger(values, p1);
  ValueList::PushInteger(values, p2);
  for (const std::int32_t value : integers) ValueList::PushInteger(values, value);
  for (const Text& text : texts) ValueList::PushString(values, text);
  engine.CallFunction(this, Text("_onShowUIClip"), values);
}

void CutScene::OnHideUIClip(Engine engine, std::int32_t widget, std::int32_t p1) {
  const Text name = WidgetName(widget);
  if (name.IsEmpty()) return;
  GE::FunctionCallValueList values({}, {});
  ValueList::PushString(values, name);
  ValueList::PushInteger(values, p1);
  engine.CallFunction(this, Text("_onHideUIClip"), values);
}

void CutScene::OnOpenUIClip(Engine engine, std::int32_t widget, std::int32_t p1, std::int32_t p2,
                            std::int32_t p3, const std::vector<std::int32_t>& integers,
                            const std::vector<Text>& texts) {
  const Text name = WidgetName(widget);
  if (name.IsEmpty()) {
    // No script can answer a widget without a name: the request is
    // answered with nothing so that the cut goes on.
    if (services_ != nullptr && services_->access != nullptr) services_->access->AnswerNothing();
    return;
  }
  GE::FunctionKickValueList values({}, {TypeOf(GE::ParameterIndex::Variable)});
  ValueList::PushString(values, name);
  ValueList::PushInteger(values, p1);
  ValueList::PushInteger(values, p2);
  if (widget == kMessageWidget) {
    for (const std::int32_t value : integers) ValueList::PushInteger(values, value);
  } else if (widget == kAskWidget) {
    const std::uint32_t bits = integers.empty() ? 0u : static_cast<std::uint32_t>(integers.front());
    const std::int32_t count = std::clamp(p3, 0, kBooleanLimit);
    for (std::int32_t i = 0; i < count; ++i) ValueList::PushBoolean(values, ((bits >> i) & 1u) != 0);
    for (std::size_t i = 1; i < integers.size(); ++i) ValueList::PushInteger(values, integers[i]);
  }
  for (const Text& text : texts) ValueList::PushString(values, text);
  StartClipThread(engine, kOpenUIThread, "_onOpenUIClip", values, true);
}

void CutScene::OnInitializationClip(Engine engine, const std::vector<std::uint32_t>& personages) {
  OnInitializationClip(engine, std::vector<std::int32_t>(personages.begin(), personages.end()));
}

void CutScene::OnShowUIClip(Engine engine, const std::uint32_t (&values)[5]) {
  const auto i = [&](std::size_t n) { return static_cast<std::int32_t>(values[n]); };
  OnShowUIClip(engine, i(0), i(1), i(2), {i(3), i(4)}, {});
}

void CutScene::OnHideUIClip(Engine engine, std::uint32_t widget, std::uint32_t p1) {
  OnHideUIClip(engine, static_cast<std::int32_t>(widget), static_cast<std::int32_t>(p1));
}

void CutScene::OnOpenUIClip(Engine engine, const std::uint32_t (&values)[6]) {
  const auto i = [&](std::size_t n) { return static_cast<std::int32_t>(values[n]); };
  OnOpenUIClip(engine, i(0), i(1), i(2), i(3), {i(4), i(5)}, {});
}

void CutScene::OnRunEnded(Engine, GE::LuaControlBase*, const IndividualIndex&, GE::LuaThreadRef thread) {
  if (thread.GetThreadId() != kOpenUIThread || services_ == nullptr || services_->access == nullptr) return;
  const GE::ValueVector& results = thread.GetResults();
  // A function that returns nothing answers with nothing, so that the cut
  // goes on.
  if (results.empty()) {
    services_->access->AnswerNothing();
    return;
  }
  const GE::Variant& first = results.front();
  switch (first.GetKind()) {
    case GE::VariantKind::Integer:
      services_->access->AnswerInteger(static_cast<std::int32_t>(first.GetInteger()));
      break;
    case GE::VariantKind::String:
      services_->access->AnswerText(first.GetString());
      break;
    case GE::VariantKind::Nil:
      services_->access->AnswerNothing();
      break;
    default:
      // Numbers with a fraction, Booleans, controls and tables answer nothing.
      break;
  }
}

GE::LuaControlBase* CutScene::CreateActor(Engine engine, const Text& instanceName, const Text& className,
                                          GE::FunctionKickValueList& values, std::uint16_t) {
  GE::LuaControlBase* control =
      services_ != nullptr && services_->createActor
          ? services_->createActor(engine, instanceName, className, kCutSceneIndex, values)
          : engine.CreateInstance(instanceName, className, kCutSceneIndex);
  auto* cut = dynamic_cast<CutScene*>(control);
  if (cut == nullptr) return control;
  if (services_ != nullptr && services_->controls != nullptr && !services_->controls->Contains(*cut))
    services_->controls->Add(*cut);
  if (CoreWork* core = CoreOf(engine)) {
    core->GetElementAccess().UnbindControl(kCutSceneIndex);
    core->GetElementAccess().BindControl(kCutSceneIndex, control);
  }
  return control;
}

void CutScene::OnDeleted(Engine, const IndividualIndex&, std::uint16_t) {
  if (services_ != nullptr && services_->controls != nullptr) services_->controls->Remove(*this);
}

}  // namespace Application::Lua::Script::Client::Control
