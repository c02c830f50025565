#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo::Testing {

// Installs itself as the library's message handler for its lifetime and
// keeps every output call.
class MessageCapture : public Base::Misc::IMessageHandler {
 public:
  struct Call {
    std::string text;
    std::int32_t level;
  };

  MessageCapture() { SetMessageHandler(this); }
  ~MessageCapture() override { SetMessageHandler(nullptr); }

  void OnMessage(const char* text, std::int32_t level) override { calls.push_back({text, level}); }

  // The three outputs of one report joined: prefix, text and line break.
  std::string Joined() const {
    std::string all;
    for (const Call& call : calls) all += call.text;
    return all;
  }

  std::vector<Call> calls;
};

}  // namespace YORB::Ulka::Engine::Dramo::Testing
