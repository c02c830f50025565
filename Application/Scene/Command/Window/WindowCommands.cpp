#include "Application/Scene/Command/Window/WindowCommands.h"

namespace Application::Scene::Command::Window {

bool SendCommandBuffer(std::span<const std::uint8_t> buffer, const CommandSink& send) {
  std::size_t at = 0;
  while (buffer.size() - at > kMaxCommandPayload) {
    if (!send(kBufferChunk, buffer.data() + at, kMaxCommandPayload)) return false;
    at += kMaxCommandPayload;
  }
  return send(kBufferLastChunk, buffer.size() != at ? buffer.data() + at : nullptr,
              static_cast<std::uint32_t>(buffer.size() - at));
}

}  // namespace Application::Scene::Command::Window
