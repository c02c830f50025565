#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"

#include <algorithm>
#include <cstring>

#include "Application/Lua/Script/Client/Control/Npc/NpcElementOperations.h"
#include "Application/Lua/Script/Client/Control/Npc/ReactionTriggerList.h"
#include "Application/Lua/Script/Client/Event/PlayerEventRequests.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
namespace ValueList = Common::ValueList;

namespace {

constexpr std::int32_t kNoKey = -1;
constexpr std::int32_t kFromStart = 0;

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

bool IsKindAt(const GE::ArgumentList& arguments, std::size_t n, GE::VariantKind kind) {
  return n < arguments.GetCount() && arguments.Get(n).GetKind() == kind;
}

template <class T>
void Reserve(std::vector<std::shared_ptr<T>>& list) {
  if (list.empty()) list.reserve(NpcBase::kInitialRoom);
}

template <class T>
std::shared_ptr<T> FirstNamed(const std::vector<std::shared_ptr<T>>& list,
                              const Yorb::Misc::Utf8String& name) {
  for (const auto& event : list)
    if (event->name == name) return event;
  return nullptr;
}

// The first event of the name, compared byte for byte as the names' own
// comparison does, without making a string of the name.
template <class T>
T* FirstNamed(const std::vector<std::shared_ptr<T>>& list, std::string_view name) {
  for (const auto& event : list) {
    const Yorb::Misc::Utf8String& own = event->name;
    if (std::string_view(own.GetBuffer(), own.GetByteLength()) == name) return event.get();
  }
  return nullptr;
}

template <class T>
bool AnyEnabled(const std::vector<std::shared_ptr<T>>& list) {
  return std::any_of(list.begin(), list.end(), [](const auto& event) { return event->enabled != 0; });
}

// Talkable, emotable, pushable: false without events; true for an argument
// that is no control; else whether one is enabled.
template <class T>
bool Answerable(const std::vector<std::shared_ptr<T>>& list, const GE::ArgumentList& arguments) {
  if (list.empty()) return false;
  if (!IsKindAt(arguments, 0, GE::VariantKind::Control)) return true;
  return AnyEnabled(list);
}

}  // namespace

void NpcBase::BgSchedulerResumeChecker::Check(std::int32_t& status, Engine, GE::LuaThreadRef) {
  status = static_cast<std::int32_t>(finished_ ? GE::ResumeStatus::Resume : GE::ResumeStatus::KeepWaiting);
}

NpcBase::NpcBase(const Chara::CharaServices* services, NpcElementOperations* npcElements)
    : CharaBase(services), npcElements_(npcElements) {}

GE::LuaObject* NpcBase::CreateInstance() {
  return new NpcBase(GetServices(), npcElements_);
}

NpcBase::~NpcBase() {
  // The checkers belong to their threads: the map only lets them go.
  bgSchedulerWaits_.reset();
  reactionTriggers_.reset();
  noticeEvents_.clear();
  pushEvents_.clear();
  emoteEvents_.clear();
  talkEvents_.clear();
}

void NpcBase::RegisterMethods(const Context& context) {
  using GE::AddMethod;
  const GE::ParameterType* integer = TypeOf(GE::ParameterIndex::Integer);
  const GE::ParameterType* boolean = TypeOf(GE::ParameterIndex::Boolean);
  const GE::ParameterType* text = TypeOf(GE::ParameterIndex::String);
  const GE::ParameterType* control = TypeOf(GE::ParameterIndex::Control);
  const GE::ParameterType* variable = TypeOf(GE::ParameterIndex::Variable);
  const GE::ParameterType* booleanOrNil =
      &GE::Parameter::RegisterStackOperator({boolean, TypeOf(GE::ParameterIndex::Nil)});
  AddMethod<NpcBase>(context, "_callServerOnTalk", &NpcBase::CallServerOnTalk, {control, text}, {});
  AddMethod<NpcBase>(context, "_callServerOnEmote", &NpcBase::CallServerOnEmote, {control, text}, {});
  AddMethod<NpcBase>(context, "_callServerOnPush", &NpcBase::CallServerOnPush, {control, text}, {});
  AddMethod<NpcBase>(context, "_doServerOnTalk", &NpcBase::DoServerOnTalk, {control, text}, {});
  AddMethod<NpcBase>(context, "_doServerOnEmote", &NpcBase::DoServerOnEmote, {control, text}, {});
  AddMethod<NpcBase>(context, "_doServerOnPush", &NpcBase::DoServerOnPush, {control, text}, {});
  AddMethod<NpcBase>(context, "_breakTalk", &NpcBase::BreakTalk, {}, {});
  AddMethod<NpcBase>(context, "_breakEmote", &NpcBase::BreakEmote, {}, {});
  AddMethod<NpcBase>(context, "_breakPush", &NpcBase::BreakPush, {}, {});
  AddMethod<NpcBase>(context, "_breakNotice", &NpcBase::BreakNotice, {}, {});
  AddMethod<NpcBase>(context, "_isTalkable", &NpcBase::IsTalkable, {variable}, {boolean});
  AddMethod<NpcBase>(context, "_isEmotable", &NpcBase::IsEmotable, {variable}, {boolean});
  AddMethod<NpcBase>(context, "_isPushable", &NpcBase::IsPushable, {variable}, {boolean});
  AddMethod<NpcBase>(context, "_initAsMapObj", &NpcBase::InitAsMapObj, {integer, integer}, {});
  AddMethod<NpcBase>(context, "_isMapObj", &NpcBase::IsMapObj, {}, {boolean});
  AddMethod<NpcBase>(context, "_runBgScheduler", &NpcBase::RunBgScheduler, {text}, {});
  AddMethod<NpcBase>(context, "_runBgSchedulerFromMidstream", &NpcBase::RunBgSchedulerFromMidstream,
                     {text, integer}, {});
  AddMethod<NpcBase>(context, "_waitForBgSchedulerFinished", &NpcBase::WaitForBgSchedulerFinished, {text},
                     {});
  AddMethod<NpcBase>(context, "_isPushing", &NpcBase::IsPushing, {text, variable}, {boolean});
  AddMethod<NpcBase>(context, "_setReactionTriggerBox", &NpcBase::SetReactionTriggerBox,
                     {text, integer, integer, text, booleanOrNil}, {});
}

std::uint32_t NpcBase::KeyOfCode(const Text& code) {
  std::uint8_t bytes[4] = {};
  std::memcpy(bytes, code.GetBuffer(), std::min<std::size_t>(code.GetByteLength(), sizeof bytes));
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void NpcBase::SetEventStatus(std::string_view name, std::uint8_t kind, std::uint8_t status) {
  Event::Base* event = nullptr;
  if (kind == Event::kTalk)
    event = FirstNamed(talkEvents_, name);
  else if (kind == Event::kEmote)
    event = FirstNamed(emoteEvents_, name);
  else if (kind == Event::kPush)
    event = FirstNamed(pushEvents_, name);
  if (event != nullptr) event->enabled = status;
}

void NpcBase::AddTalkEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) {
  Reserve(talkEvents_);
  if (blockKind == Event::kBlockingKind)
    talkEvents_.push_back(std::make_shared<Event::TalkBlock>(name, priority));
  else
    talkEvents_.push_back(std::make_shared<Event::TalkNonBlock>(name));
}

void NpcBase::AddEmoteEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind,
                            std::uint16_t emote) {
  Reserve(emoteEvents_);
  if (blockKind == Event::kBlockingKind)
    emoteEvents_.push_back(std::make_shared<Event::EmoteBlock>(name, priority, emote));
  else
    emoteEvents_.push_back(std::make_shared<Event::EmoteNonBlock>(name, emote));
}

void NpcBase::AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) {
  Reserve(noticeEvents_);
  if (blockKind == Event::kBlockingKind)
    noticeEvents_.push_back(std::make_shared<Event::NoticeBlock>(name, priority));
  else
    noticeEvents_.push_back(std::make_shared<Event::NoticeNonBlock>(name));
}

namespace {

std::shared_ptr<Event::Push> MakePush(const Yorb::Misc::Utf8String& name, std::uint8_t priority,
                                      std::uint8_t blockKind, std::int32_t key, std::uint8_t fireOnLeave,
                                      std::uint8_t triggerBox) {
  if (blockKind == Event::kBlockingKind)
    return std::make_shared<Event::PushBlock>(name, priority, key, fireOnLeave, triggerBox);
  return std::make_shared<Event::PushNonBlock>(name, key, fireOnLeave, triggerBox);
}

}  // namespace

void NpcBase::AddPushCircle(const Text& name, std::uint8_t priority, std::uint8_t blockKind, bool fireOnLeave,
                            float c1, float c2) {
  Reserve(pushEvents_);
  pushEvents_.push_back(MakePush(name, priority, blockKind, kNoKey, fireOnLeave ? 1 : 0, 0));
  if (npcElements_ != nullptr) npcElements_->SetPushCircle(boundIndex_, name, c1, c2);
}

void NpcBase::AddPushFan(const Text& name, std::uint8_t priority, std::uint8_t blockKind, bool fireOnLeave,
                         float f1, float f2, float f3, float f4) {
  Reserve(pushEvents_);
  pushEvents_.push_back(MakePush(name, priority, blockKind, kNoKey, fireOnLeave ? 1 : 0, 0));
  if (npcElements_ != nullptr) npcElements_->SetPushFan(boundIndex_, name, f1, f2, f3, f4);
}

void NpcBase::AddPushTriggerBox(const Text& name, std::uint8_t priority, std::uint8_t blockKind,
                                bool fireOnLeave, std::uint32_t key, std::uint32_t m1, std::uint16_t m2) {
  Reserve(pushEvents_);
  pushEvents_.push_back(
      MakePush(name, priority, blockKind, static_cast<std::int32_t>(key), fireOnLeave ? 1 : 0, 1));
  BindToMapObject(static_cast<std::int32_t>(m1), m2);
}

void NpcBase::BindToMapObject(std::int32_t first, std::int32_t second) {
  if (npcElements_ == nullptr || npcElements_->IsMapObject(boundIndex_)) return;
  npcElements_->BindMapObject(boundIndex_, first, second);
}

std::shared_ptr<Event::Talk> NpcBase::FindTalkEventToExecute() const {
  for (auto it = talkEvents_.rbegin(); it != talkEvents_.rend(); ++it)
    if ((*it)->enabled != 0) return *it;
  return nullptr;
}

std::shared_ptr<Event::Emote> NpcBase::FindEmoteEventToExecute(std::int32_t emote) const {
  const auto wanted = static_cast<std::uint16_t>(emote);
  for (auto it = emoteEvents_.rbegin(); it != emoteEvents_.rend(); ++it) {
    const auto number = static_cast<std::uint16_t>((*it)->emoteNumber);
    if ((*it)->enabled != 0 && (number == Event::Emote::kEveryEmote || number == wanted)) return *it;
  }
  return nullptr;
}

std::shared_ptr<Event::Talk> NpcBase::FindTalkEvent(const Text& name) const {
  return FirstNamed(talkEvents_, name);
}
std::shared_ptr<Event::Emote> NpcBase::FindEmoteEvent(const Text& name) const {
  return FirstNamed(emoteEvents_, name);
}
std::shared_ptr<Event::Push> NpcBase::FindPushEvent(const Text& name) const {
  return FirstNamed(pushEvents_, name);
}
std::shared_ptr<Event::Notice> NpcBase::FindNoticeEvent(const Text& name) const {
  return FirstNamed(noticeEvents_, name);
}

std::shared_ptr<Event::Push> NpcBase::FindAreaPushToFire(const Text& name, std::uint8_t inside) const {
  const std::shared_ptr<Event::Push> push = FirstNamed(pushEvents_, name);
  if (push == nullptr || push->enabled == 0 || push->triggerBox != 0 || push->fireOnLeave == inside)
    return nullptr;
  return push;
}

void NpcBase::SetTriggerPushInside(std::int32_t key, std::uint8_t inside) {
  int marked = 0;
  for (const auto& push : pushEvents_) {
    if (push->triggerBox == 0 || push->key != key) continue;
    push->inside = inside;
    if (++marked == 2) return;
  }
}

std::shared_ptr<Event::Push> NpcBase::FindTriggerPushToFire(std::int32_t key, std::uint8_t inside) const {
  for (const auto& push : pushEvents_)
    if (push->enabled != 0 && push->triggerBox != 0 && push->key == key && push->fireOnLeave != inside)
      return push;
  return nullptr;
}

std::shared_ptr<const Event::Base> NpcBase::FindByKind(std::uint8_t kind, const Text& name) const {
  switch (kind) {
    case Event::kTalk:
      return FindTalkEvent(name);
    case Event::kEmote:
      return FindEmoteEvent(name);
    case Event::kPush:
      return FindPushEvent(name);
    default:
      return FindNoticeEvent(name);
  }
}

void NpcBase::RequestServer(const Parameters& p, std::uint8_t kind, bool wait) {
  auto* player = dynamic_cast<Event::PlayerEventRequests*>(p.arguments.GetControl(0));
  const std::shared_ptr<const Event::Base> event = FindByKind(kind, p.arguments.GetString(1));
  // A name the NPC does not hold, or a player argument that is not the local
  // player's control, asks nothing.
  if (player == nullptr || event == nullptr) return;
  if (wait)
    player->CallServerOnEvent(p.engine, p.thread, p.index, event);
  else
    player->DoServerOnEvent(p.engine, p.index, event);
}

void NpcBase::CallServerOnTalk(const Parameters& p) {
  RequestServer(p, Event::kTalk, true);
}
void NpcBase::CallServerOnEmote(const Parameters& p) {
  RequestServer(p, Event::kEmote, true);
}
void NpcBase::CallServerOnPush(const Parameters& p) {
  RequestServer(p, Event::kPush, true);
}
void NpcBase::DoServerOnTalk(const Parameters& p) {
  RequestServer(p, Event::kTalk, false);
}
void NpcBase::DoServerOnEmote(const Parameters& p) {
  RequestServer(p, Event::kEmote, false);
}
void NpcBase::DoServerOnPush(const Parameters& p) {
  RequestServer(p, Event::kPush, false);
}

void NpcBase::Break(const Parameters& p, std::uint8_t kind) {
  // Event threads run on the local player's control: it owns the thread.
  if (auto* player = dynamic_cast<Event::PlayerEventRequests*>(p.thread.GetControl()))
    player->BreakEventThread(p.thread.GetThreadId(), kind);
}

void NpcBase::BreakTalk(const Parameters& p) {
  Break(p, Event::kTalk);
}
void NpcBase::BreakEmote(const Parameters& p) {
  Break(p, Event::kEmote);
}
void NpcBase::BreakPush(const Parameters& p) {
  Break(p, Event::kPush);
}
void NpcBase::BreakNotice(const Parameters& p) {
  Break(p, Event::kNotice);
}

void NpcBase::IsTalkable(const Parameters& p) {
  ValueList::PushBoolean(p.results, Answerable(talkEvents_, p.arguments));
}
void NpcBase::IsEmotable(const Parameters& p) {
  ValueList::PushBoolean(p.results, Answerable(emoteEvents_, p.arguments));
}
void NpcBase::IsPushable(const Parameters& p) {
  ValueList::PushBoolean(p.results, Answerable(pushEvents_, p.arguments));
}

void NpcBase::InitAsMapObj(const Parameters& p) {
  if (npcElements_ != nullptr)
    npcElements_->BindMapObject(p.index, static_cast<std::int32_t>(p.arguments.GetInteger(0)),
                                static_cast<std::int32_t>(p.arguments.GetInteger(1)));
}

void NpcBase::IsMapObj(const Parameters& p) {
  ValueList::PushBoolean(p.results, npcElements_ != nullptr && npcElements_->IsMapObject(p.index));
}

void NpcBase::RunScheduler(const Parameters& p, std::int32_t milliseconds) {
  const std::uint32_t key = KeyOfCode(p.arguments.GetString(0));
  if (bgSchedulerWaits_ == nullptr)
    bgSchedulerWaits_ = std::make_unique<std::map<std::uint32_t, Event::WaitingCheckers>>();
  if (npcElements_ != nullptr) npcElements_->RunBgScheduler(p.index, key, milliseconds);
  // A scheduler run again while pending keeps its entry and its waits.
  bgSchedulerWaits_->try_emplace(key);
}

void NpcBase::RunBgScheduler(const Parameters& p) {
  RunScheduler(p, kFromStart);
}

void NpcBase::RunBgSchedulerFromMidstream(const Parameters& p) {
  RunScheduler(p, static_cast<std::int32_t>(p.arguments.GetInteger(1)));
}

void NpcBase::WaitForBgSchedulerFinished(const Parameters& p) {
  const std::uint32_t key = KeyOfCode(p.arguments.GetString(0));
  if (bgSchedulerWaits_ == nullptr) return;
  const auto found = bgSchedulerWaits_->find(key);
  if (found == bgSchedulerWaits_->end()) return;
  // Every waiting thread keeps its own checker: a second wait for the key
  // waits beside the first, and a cancelled thread's checker leaves the set.
  auto* checker = new BgSchedulerResumeChecker;
  found->second.Add(*checker);
  GE::CurrentThread(p.thread).Wait(checker);
}

void NpcBase::OnBgSchedulerFinished(std::uint32_t key) {
  if (bgSchedulerWaits_ == nullptr) return;
  const auto found = bgSchedulerWaits_->find(key);
  if (found == bgSchedulerWaits_->end()) return;
  for (BgSchedulerResumeChecker* checker : found->second.TakeAll<BgSchedulerResumeChecker>())
    checker->Finish();
  bgSchedulerWaits_->erase(found);
}

std::size_t NpcBase::GetBgSchedulerWaitCount(std::uint32_t key) const {
  if (bgSchedulerWaits_ == nullptr) return 0;
  const auto found = bgSchedulerWaits_->find(key);
  return found != bgSchedulerWaits_->end() ? found->second.GetCount() : 0;
}

bool NpcBase::IsBgSchedulerPending(std::uint32_t key) const {
  return bgSchedulerWaits_ != nullptr && bgSchedulerWaits_->count(key) != 0;
}

void NpcBase::IsPushing(const Parameters& p) {
  const std::shared_ptr<Event::Push> push = FirstNamed(pushEvents_, p.arguments.GetString(0));
  bool pushing = false;
  if (push != nullptr) {
    pushing = push->triggerBox != 0
                  ? push->inside != 0
                  : npcElements_ != nullptr && npcElements_->IsPushing(p.index, p.arguments.GetString(0));
  }
  ValueList::PushBoolean(p.results, pushing);
}

void NpcBase::SetReactionTriggerBox(const Parameters& p) {
  const std::uint32_t key = KeyOfCode(p.arguments.GetString(3));
  const bool onLeave = IsKindAt(p.arguments, 4, GE::VariantKind::Boolean) && p.arguments.GetBoolean(4);
  if (reactionTriggers_ == nullptr) reactionTriggers_ = std::make_unique<ReactionTriggerList>();
  reactionTriggers_->Add(p.arguments.GetString(0), key, onLeave);
  BindToMapObject(static_cast<std::int32_t>(p.arguments.GetInteger(1)),
                  static_cast<std::int32_t>(p.arguments.GetInteger(2)));
}

void NpcBase::OnRegistered(Engine engine, const IndividualIndex& index) {
  CharaBase::OnRegistered(engine, index);
  boundIndex_ = index;
}

void NpcBase::OnReactionTriggerEnter(Engine engine, ScriptControlPointer other, std::int32_t key) {
  OnReactionTriggerEnter(engine, static_cast<std::uint32_t>(key), engine.GetIndividualIndex(other));
}

void NpcBase::OnReactionTriggerLeave(Engine engine, ScriptControlPointer other, std::int32_t key) {
  OnReactionTriggerLeave(engine, static_cast<std::uint32_t>(key), engine.GetIndividualIndex(other));
}

void NpcBase::OnReactionTriggerEnter(Engine engine, std::uint32_t key, IndividualIndex character) {
  if (reactionTriggers_ != nullptr) reactionTriggers_->TriggerEnter(engine, this, key, character);
}

void NpcBase::OnReactionTriggerLeave(Engine engine, std::uint32_t key, IndividualIndex character) {
  if (reactionTriggers_ != nullptr) reactionTriggers_->TriggerLeave(engine, this, key, character);
}

void NpcBase::SetMapMarker(const Parameters& p) {
  const std::int32_t marker = IsKindAt(p.arguments, 0, GE::VariantKind::Integer)
                                  ? static_cast<std::int32_t>(p.arguments.GetInteger(0))
                                  : 0;
  std::vector<Text> texts;
  for (std::size_t n = 1; n <= 2; ++n)
    if (IsKindAt(p.arguments, n, GE::VariantKind::String)) texts.push_back(p.arguments.GetString(n));
  Elements().SetMapMarker(p.index, marker, texts);
}

}  // namespace Application::Lua::Script::Client::Control
