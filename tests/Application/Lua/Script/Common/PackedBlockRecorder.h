#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

namespace Application::Lua::Script::Common {

// Writes every value the unpacker reads as one line ("int 300", "text hi"),
// so tests compare whole sequences.
class PackedBlockRecorder : public NetworkParameterUnpacker::FunctorInterface {
 public:
  void OnBoolean(bool value) override { lines.push_back(value ? "true" : "false"); }
  void OnInteger(std::int32_t value) override { lines.push_back("int " + std::to_string(value)); }
  void OnFloat(float value) override {
    char text[32];
    std::snprintf(text, sizeof text, "float %g", static_cast<double>(value));
    lines.emplace_back(text);
  }
  void OnString(const Yorb::Misc::Utf8String& value) override {
    lines.push_back("text " + std::string(value.GetBuffer(), value.GetByteLength()));
  }
  void OnActor(Component::Lua::GameEngine::IndividualIndex index) override {
    lines.push_back("actor " + Hex(index));
  }
  void OnItem(Component::Lua::GameEngine::IndividualIndex owner, std::uint16_t first,
              std::uint8_t second) override {
    lines.push_back("item " + Hex(owner) + " " + std::to_string(first) + " " + std::to_string(second));
  }
  void OnWideValue(std::uint32_t first, std::uint32_t second, std::uint8_t third) override {
    lines.push_back("wide " + Hex(first) + " " + Hex(second) + " " + std::to_string(third));
  }
  void OnLongValue(std::uint64_t value) override {
    char text[32];
    std::snprintf(text, sizeof text, "long %016llX", static_cast<unsigned long long>(value));
    lines.emplace_back(text);
  }
  void OnNil() override { lines.emplace_back("nil"); }

  static std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
  }

  std::vector<std::string> lines;
};

}  // namespace Application::Lua::Script::Common
