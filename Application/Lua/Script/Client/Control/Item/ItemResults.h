#pragma once

// The results of the item methods: empty answers reach the script as nil.

#include <cstdint>
#include <optional>

#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control::ItemResults {

template <class T>
void AppendInteger(const Component::Lua::GameEngine::ExecuteParameters& p, const std::optional<T>& value) {
  if (value)
    Component::Lua::GameEngine::ValueAppender::AppendInteger(p.results, static_cast<std::int64_t>(*value));
  else
    Component::Lua::GameEngine::ValueAppender::AppendNil(p.results);
}

inline void AppendBoolean(const Component::Lua::GameEngine::ExecuteParameters& p,
                          const std::optional<bool>& value) {
  if (value)
    Component::Lua::GameEngine::ValueAppender::AppendBoolean(p.results, *value);
  else
    Component::Lua::GameEngine::ValueAppender::AppendNil(p.results);
}

inline void AppendControl(const Component::Lua::GameEngine::ExecuteParameters& p,
                          Component::Lua::GameEngine::LuaControlBase* control) {
  if (control != nullptr)
    Component::Lua::GameEngine::ValueAppender::AppendControl(p.results, control);
  else
    Component::Lua::GameEngine::ValueAppender::AppendNil(p.results);
}

}  // namespace Application::Lua::Script::Client::Control::ItemResults
