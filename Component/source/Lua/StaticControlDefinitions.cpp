#include "Component/source/Lua/StaticControlDefinitions.h"

#include <string>

#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

void GlobalTentativeInformationContainer::AddDefinition(IndividualIndex index, const Utf8String& path) {
  const std::string text(path.GetBuffer(), static_cast<std::size_t>(path.GetByteLength()));
  const std::size_t slash = text.rfind('/');
  const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  definitions_[index] =
      StaticControlDefinition{path, engine_->Intern(Utf8String(last.c_str(), static_cast<int>(last.size())))};
}

const Utf8String& GlobalTentativeInformationContainer::GetScriptPath(IndividualIndex index) const {
  static const Utf8String empty;
  const auto found = definitions_.find(index);
  return found == definitions_.end() ? empty : found->second.scriptPath;
}

InternedString GlobalTentativeInformationContainer::GetClassName(IndividualIndex index) const {
  const auto found = definitions_.find(index);
  return found == definitions_.end() ? InternedString() : found->second.className;
}

IndividualIndex GlobalTentativeInformationContainer::FindIndexByClassName(const Utf8String& name) const {
  const InternedString interned = engine_->Intern(name);
  for (const auto& [index, definition] : definitions_) {
    if (definition.className == interned) return index;
  }
  return kInvalidIndividualIndex;
}

void GlobalTentativeInformationContainer::AddPending(IndividualIndex index, const Utf8String& path) {
  pending_.emplace_back(index, path);
}

bool GlobalTentativeInformationContainer::IsPending(IndividualIndex index) const {
  for (const auto& entry : pending_) {
    if (entry.first == index) return true;
  }
  return false;
}

void GlobalTentativeInformationContainer::Execute(const Utf8String&) {
  if (pending_.empty()) return;
  const IndividualIndex index = pending_.front().first;
  // The entry goes first: asking again may queue a new load of the index.
  pending_.pop_front();
  engine_->GetStaticControl(index, true);
}

void GlobalTentativeInformationContainer::OnLoadFailed(const Utf8String&) {
  // The static control is not made; a later request starts a new load.
  if (!pending_.empty()) pending_.pop_front();
}

}  // namespace Component::Lua::GameEngine
