#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"

#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Name {
namespace {

constexpr std::int32_t kDefaultColumn = Component::Text::TextModule::kDefaultTextColumn;
constexpr std::int32_t kResume = 0;
constexpr std::int32_t kKeepWaiting = 1;

}  // namespace

TextRequestArguments TextRequestArguments::From(const TextMacro::TextMacroArguments& macro) {
  TextRequestArguments out;
  for (const Component::Text::TextParameter& parameter : macro.GetParameters())
    out.arguments.Append(parameter);
  out.target = macro.GetTarget();
  out.groupId = macro.GetGroupId();
  out.extra1 = macro.GetExtra1();
  out.extra2 = macro.GetExtra2();
  out.extra3 = macro.GetExtra3();
  return out;
}

// Carries the target's name from the resolver to its setter; the setter
// clears the back link when it dies first, so a late name is dropped.
class TextModuleAdapter::TextMacroParameterSetter::TargetNameListener
    : public DisplayNameResolver::GetNameListenerInterface {
 public:
  explicit TargetNameListener(TextMacroParameterSetter* setter) : setter_(setter) {}
  ~TargetNameListener() override {
    if (setter_ != nullptr) setter_->listener_ = nullptr;
  }
  void Detach() { setter_ = nullptr; }
  void OnGetName(const DisplayNameRecord& record) override {
    if (setter_ == nullptr) return;
    setter_->target_ = record;
    setter_->listener_ = nullptr;
    setter_->ready_ = true;
    setter_ = nullptr;
  }

 private:
  TextMacroParameterSetter* setter_;
};

TextModuleAdapter::TextMacroParameterSetter::TextMacroParameterSetter(const TextRequestArguments& arguments,
                                                                      DisplayNameResolver* resolver,
                                                                      GroupNameSource* groups)
    : arguments_(arguments), resolver_(resolver), groups_(groups) {}

TextModuleAdapter::TextMacroParameterSetter::~TextMacroParameterSetter() {
  if (listener_ != nullptr) listener_->Detach();
}

void TextModuleAdapter::TextMacroParameterSetter::Prepare(Engine engine, const DisplayNameRecord& source) {
  source_ = source;
  ready_ = true;
  valid_ = true;
  if (arguments_.target != Component::Lua::GameEngine::kInvalidIndividualIndex) {
    // The target must be a live character; any other control gives no name.
    auto* control = engine.IsValid() ? engine.FindControl(arguments_.target) : nullptr;
    const auto* holder = dynamic_cast<const DisplayNameHolder*>(control);
    const DisplayNameRecord* record = holder != nullptr ? holder->GetDisplayNameRecord() : nullptr;
    if (record == nullptr) {
      valid_ = false;
      return;
    }
    if (record->resolved) {
      target_ = *record;
    } else if (resolver_ != nullptr) {
      ready_ = false;
      auto listener = std::make_unique<TargetNameListener>(this);
      listener_ = listener.get();
      resolver_->RequestName(record->RequestId(), std::move(listener));
    } else {
      valid_ = false;
      return;
    }
  }
  if (arguments_.groupId != 0) {
    // A group that exists but is not complete yet is not waited for.
    if (groups_ == nullptr || !groups_->FindCompleteGroupName(arguments_.groupId, groupName_)) valid_ = false;
  }
}

void TextModuleAdapter::TextMacroParameterSetter::Apply(TextMacroParameterWriter& writer) const {
  writer.SetSourceName(source_);
  writer.SetTargetName(target_);
  writer.SetExtraValues(arguments_.extra1, arguments_.extra2, arguments_.extra3);
  writer.SetGroupName(groupName_);
}

TextModuleAdapter::TextModuleAdapter(Component::Text::TextModuleInterface* text,
                                     DisplayNameResolver* resolver)
    : text_(text), resolver_(resolver), writer_(text) {}

TextModuleAdapter::~TextModuleAdapter() = default;

bool TextModuleAdapter::GetStringImmediate(const Text& sheet, std::int32_t row, std::int32_t nameId,
                                           Text& out) {
  if (text_ == nullptr) return false;
  writer_.ClearCallParameters();
  writer_.SetSourceName(DisplayNameRecord{nameId, Text(), 0, true});
  Component::Text::TextParameterList none;
  return text_->GetSheetText(sheet, row, kDefaultColumn, none, out);
}

bool TextModuleAdapter::Produce(const Text& sheet, std::int32_t row, TextMacroParameterSetter& setter,
                                Text& out) {
  if (text_ == nullptr) return false;
  setter.Apply(writer_);
  return text_->GetSheetText(sheet, row, kDefaultColumn, setter.GetArguments(), out);
}

void TextModuleAdapter::RequestString(Engine engine, const DisplayNameRecord& source, const Text& sheet,
                                      IndividualIndex control, std::int32_t row,
                                      const TextRequestArguments& arguments,
                                      std::unique_ptr<GetStringListenerInterface> listener) {
  if (sheet.IsEmpty() && control == kWorldMasterIndex) {
    if (listener != nullptr) listener->OnGetString(Text());
    return;
  }
  auto setter = std::make_unique<TextMacroParameterSetter>(arguments, resolver_, groups_);
  setter->Prepare(engine, source);
  if (setter->IsReady()) {
    if (!setter->IsValid()) {
      if (listener != nullptr) listener->OnGetString(Text());
      return;
    }
    Text text;
    if (Produce(sheet, row, *setter, text)) {
      if (listener != nullptr) listener->OnGetString(text);
      return;
    }
  }
  pending_.push_back({sheet, row, std::move(setter), std::move(listener)});
}

void TextModuleAdapter::GetStringForScript(const Component::Lua::GameEngine::ExecuteParameters& call,
                                           const DisplayNameRecord& source, const Text& sheet,
                                           std::int32_t row, const TextRequestArguments& arguments) {
  auto setter = std::make_unique<TextMacroParameterSetter>(arguments, resolver_, groups_);
  setter->Prepare(call.engine, source);
  if (setter->IsReady()) {
    Text text;
    if (!setter->IsValid() || Produce(sheet, row, *setter, text)) {
      Component::Lua::GameEngine::ValueAppender::AppendString(call.results, text);
      return;
    }
  }
  // The thread view is a small value; the wait is filed on the thread itself.
  Component::Lua::GameEngine::CurrentThread thread = call.thread;
  thread.Wait(new GetStringResumeChecker(text_, sheet, row, std::move(setter), &writer_));
}

void TextModuleAdapter::Update(Engine /*engine*/, std::uint32_t serverSeconds) {
  writer_.SetWorldClock(serverSeconds);
  // Listeners may start new requests: those wait for the next update.
  std::vector<Pending> waiting;
  waiting.swap(pending_);
  std::vector<Pending> kept;
  for (Pending& request : waiting) {
    if (!request.setter->IsReady()) {
      kept.push_back(std::move(request));
      continue;
    }
    Text text;
    if (request.setter->IsValid() && !Produce(request.sheet, request.row, *request.setter, text)) {
      kept.push_back(std::move(request));
      continue;
    }
    // Valid with its text, or invalid with the empty text.
    if (request.listener != nullptr) request.listener->OnGetString(text);
  }
  for (Pending& added : pending_) kept.push_back(std::move(added));
  pending_.swap(kept);
}

GetStringResumeChecker::GetStringResumeChecker(
    Component::Text::TextModuleInterface* text, const Yorb::Misc::Utf8String& sheet, std::int32_t row,
    std::unique_ptr<TextModuleAdapter::TextMacroParameterSetter> setter, TextMacroParameterWriter* writer)
    : text_(text), sheet_(sheet), row_(row), setter_(std::move(setter)), writer_(writer) {}

void GetStringResumeChecker::Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine,
                                   Component::Lua::GameEngine::LuaThreadRef) {
  if (!setter_->IsReady()) {
    status = kKeepWaiting;
    return;
  }
  if (!setter_->IsValid()) {
    status = kResume;
    return;
  }
  setter_->Apply(*writer_);
  status =
      text_ != nullptr && text_->GetSheetText(sheet_, row_, kDefaultColumn, setter_->GetArguments(), result_)
          ? kResume
          : kKeepWaiting;
}

void GetStringResumeChecker::PushResults(Component::Lua::GameEngine::LuaGameEngine,
                                         Component::Lua::GameEngine::LuaThreadRef,
                                         Component::Lua::GameEngine::ReturnValueList& results) {
  Component::Lua::GameEngine::ValueAppender::AppendString(results, result_);
}

}  // namespace Application::Lua::Script::Client::Name
