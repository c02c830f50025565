#pragma once

// The small callbacks through which the status modes and their controller
// talk: an object bound to one of its operations, copied by value, empty
// until set.

#include <cstdint>
#include <functional>

namespace Application::Scene::Actor::Chara::Status {

using Delegate00 = std::function<void()>;
using Delegate01 = std::function<void(bool&)>;
// The motion-end notice: (motion name, tag, frames beyond the end).
using Delegate03 = std::function<void(const char* name, std::int32_t tag, std::int32_t frame)>;

}  // namespace Application::Scene::Actor::Chara::Status
