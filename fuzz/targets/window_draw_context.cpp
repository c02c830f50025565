// A toolkit window's drawing context driven by random drawing calls,
// commits and flushes through a scene queue that refuses sends at random:
// every draw list the scene side reassembles from the chunks (appending
// until a last chunk) must be one list as it was committed, whole.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Main/ToviInterface/DrawingToolContext.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Cmd = Application::Scene::Command::Window;
  using Application::Main::ToviInterface::DrawingToolContext;
  if (size > 1u << 16) return 0;
  DrawingToolContext context(1, 0);
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  // The same drawing recorded beside the context, and every list committed.
  Cmd::DrawParam::DrawParamWriter shadow;
  bool closed = false;
  std::vector<std::vector<std::uint8_t>> committed;
  const auto draw = [&]() -> Cmd::DrawParam::DrawParamWriter& {
    if (closed) shadow.Clear();
    closed = false;
    return shadow;
  };
  std::vector<std::uint8_t> assembling;
  std::vector<std::vector<std::uint8_t>> received;
  // A flush's sends after the first `accepted` are refused (-1: none).
  int accepted = -1;
  int sends = 0;
  const Cmd::CommandSink sink = [&](std::int32_t command, const void* payload, std::uint32_t bytes) {
    if ((accepted >= 0 && sends >= accepted) || bytes > Cmd::kMaxCommandPayload) return false;
    ++sends;
    if (command == Cmd::kBufferChunk || command == Cmd::kBufferLastChunk) {
      const auto* p = static_cast<const std::uint8_t*>(payload);
      if (bytes != 0) assembling.insert(assembling.end(), p, p + bytes);
      if (command == Cmd::kBufferLastChunk) {
        received.push_back(assembling);
        assembling.clear();
      }
    }
    return true;
  };
  while (at < size) {
    const std::uint8_t op = next();
    const float value = static_cast<float>(static_cast<std::int8_t>(next()));
    switch (op % 8) {
      case 0:
        context.DrawRectangle({1.0f, value, 0.5f, 0.25f}, {value, value, 10.0f, 10.0f});
        draw().DrawRectangle(value, value, 10.0f, 10.0f, Cmd::SColor{value, 0.5f, 0.25f, 1.0f});
        break;
      case 1: {
        std::vector<std::uint8_t> block(static_cast<std::size_t>(next()) + 1, op);
        context.SetParameterBlock(block.data(), block.size());
        draw().DrawingCommand(block.data(), static_cast<std::uint32_t>(block.size()));
        break;
      }
      case 2:
        context.PushColor({value, 1.0f, 1.0f, 1.0f});
        draw().PushColor(Cmd::SColor{1.0f, 1.0f, 1.0f, value});
        break;
      case 3:
        context.Close();
        // A second commit without drawing between re-commits the list when it
        // was not sent yet, and commits an empty one when it was.
        committed.push_back(shadow.Bytes());
        if (closed) committed.emplace_back();
        closed = true;
        break;
      case 4:
        accepted = (op & 0x10) != 0 ? op >> 5 : -1;
        sends = 0;
        context.Flush(sink);
        break;
      case 5:
        context.SetVisibility((op & 0x10) != 0);
        break;
      case 6:
        context.SetOffset({value, -value});
        break;
      default:
        context.AcquireTexture(static_cast<std::int32_t>(value));
        break;
    }
  }
  accepted = -1;
  context.Flush(sink);
  // Every list the scene side completed is one committed list, whole and
  // unmixed, and they arrive in the order they were committed.
  std::size_t from = 0;
  for (const std::vector<std::uint8_t>& list : received) {
    while (from < committed.size() && committed[from] != list) ++from;
    if (from == committed.size()) __builtin_trap();
  }
  return 0;
}
