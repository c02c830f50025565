#pragma once

#include <cstdint>

namespace Application::Scene::Actor {

// What an actor hands the cut manager to start a cut scene: the cut's name,
// up to eight integer parameters and up to eight short texts. Every text is
// NUL-terminated inside its 32 bytes.
struct CutPlayRequest {
  static constexpr std::uint32_t kNameSize = 32;
  static constexpr std::uint32_t kParameterLimit = 8;
  static constexpr std::uint32_t kStringLimit = 8;
  static constexpr std::uint32_t kStringSize = 32;

  char name[kNameSize] = {};
  std::uint32_t parameterCount = 0;
  std::int32_t parameters[kParameterLimit] = {};
  std::uint32_t stringCount = 0;
  char strings[kStringLimit][kStringSize] = {};

  // A request for the named cut with no parameters and no texts; the name is
  // cut at 31 bytes.
  static CutPlayRequest ForName(const char* cutName);
  // Appends a text (cut at 31 bytes); false when all eight are taken.
  bool AddString(const char* text);
  bool AddParameter(std::int32_t value);
};

}  // namespace Application::Scene::Actor
