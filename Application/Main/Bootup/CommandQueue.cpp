#include "Application/Main/Bootup/CommandQueue.h"

namespace Application::Main::Bootup {

const CommandPayload CommandQueue::kEmptyPayload{};

void CommandQueue::DropFrontPayload() {
  payloads_.Front().emplace<std::monostate>();
  payloads_.PopFront();
}

void CommandQueue::TakeFrontPayload(CommandPayload& into) {
  into = std::move(payloads_.Front());
  DropFrontPayload();
}

void CommandQueue::clear() {
  while (!payloads_.Empty()) DropFrontPayload();
  ids_.Clear();
  payloads_.Clear();
}

}  // namespace Application::Main::Bootup
