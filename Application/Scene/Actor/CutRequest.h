#pragma once

#include <cstddef>
#include <cstdint>

namespace Application::Scene::Actor {

// A request for a cut scene: the payload of the cut element's events 0
// (play) and 1 (registers), and what the benchmark actor hands the cut
// manager. The record crosses the thread boundary as bytes, so its layout is
// fixed: the cut's name, up to eight number registers and up to five string
// registers, every text zero-terminated inside its 32 bytes. The name "-1"
// plays the cut that is already prepared.
struct CutRequest {
  static constexpr std::uint32_t kNameSize = 32;
  static constexpr std::uint32_t kNumberLimit = 8;
  static constexpr std::uint32_t kStringLimit = 5;
  static constexpr std::uint32_t kStringSize = 32;
  static constexpr const char kPreparedCutName[] = "-1";

  char name[kNameSize] = {};
  std::uint32_t numberCount = 0;
  std::uint32_t numbers[kNumberLimit] = {};
  std::uint32_t stringCount = 0;
  char strings[kStringLimit][kStringSize] = {};

  // A request for the named cut with no registers; the name is cut at 31
  // bytes.
  static CutRequest ForName(const char* cutName);
  // Appends a number register; false when all eight are taken.
  bool AddNumber(std::uint32_t value);
  // Appends a string register (cut at 31 bytes); false when all five are
  // taken.
  bool AddString(const char* text);

  // The counts as far as the record holds values: senders outside the
  // process may give any count.
  std::uint32_t GetNumberCount() const { return numberCount < kNumberLimit ? numberCount : kNumberLimit; }
  std::uint32_t GetStringCount() const { return stringCount < kStringLimit ? stringCount : kStringLimit; }
  // Reads a request from an event payload: a short payload leaves the
  // missing fields zero, and every text is terminated inside its field.
  static CutRequest FromBytes(const void* payload, std::size_t size);
  // True when the name field equals `text` (up to its terminator).
  bool HasName(const char* text) const;
};

static_assert(sizeof(CutRequest) == 232, "the request crosses the thread boundary as 232 bytes");
static_assert(offsetof(CutRequest, numberCount) == 32 && offsetof(CutRequest, numbers) == 36 &&
                  offsetof(CutRequest, stringCount) == 68 && offsetof(CutRequest, strings) == 72,
              "field offsets of the request record");

}  // namespace Application::Scene::Actor
