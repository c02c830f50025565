#pragma once

// An actor that holds notice events the server orders by name: NPCs and
// directors.

#include <memory>

#include "Application/Lua/Script/Client/Event/EventDefinitions.h"

namespace Application::Lua::Script::Client::Event {

class NoticeEventSource {
 public:
  virtual ~NoticeEventSource() = default;
  // The first notice event of that name, or none.
  virtual std::shared_ptr<Notice> FindNoticeEvent(const Yorb::Misc::Utf8String& name) const = 0;
};

}  // namespace Application::Lua::Script::Client::Event
