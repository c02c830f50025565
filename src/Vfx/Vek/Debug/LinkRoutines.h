#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// The object at the other end of a control module's link: two combining
// operations, each given the link's identifier and two arguments.
class ILinkPartner {
 public:
  virtual ~ILinkPartner() = default;
  virtual std::intptr_t CombineFirst(std::int32_t identifier, std::intptr_t a, std::intptr_t b) = 0;
  virtual std::intptr_t CombineSecond(std::int32_t identifier, std::intptr_t a, std::intptr_t b) = 0;
};

// The two words that type a link.
struct LinkTypeRecord {
  std::uint32_t kind = 0;
  std::uint32_t type = 0;
};

// A control module's link record.
struct LinkRecord {
  ILinkPartner* partner = nullptr;
  std::int32_t identifier = 0;
  const LinkTypeRecord* typeRecord = nullptr;
};

// The partner's first (A) or second (B) combining operation on the record's
// identifier, a and b; 0 without a partner.
std::intptr_t ForwardLinkA(const LinkRecord& link, std::intptr_t a, std::intptr_t b);
std::intptr_t ForwardLinkB(const LinkRecord& link, std::intptr_t a, std::intptr_t b);
// Whether the link's type record holds `kind` and `type`; false without one.
bool MatchesLinkType(const LinkRecord& link, std::uint32_t kind, std::uint32_t type);

// A per-frame callback record: the owner's callback gets the current half
// (one of two 16-byte halves, chosen by bit 0 of the flags), the element at
// base + index x stride, the record's value and the caller's argument.
using FrameCallback = std::intptr_t (*)(void* half, void* element, float value, std::intptr_t argument);
struct FrameCallbackOwner {
  FrameCallback callback = nullptr;
};
struct FrameCallbackRecord {
  static constexpr std::uint8_t kSecondHalf = 0x01;
  static constexpr std::size_t kHalfSize = 16;
  FrameCallbackOwner* owner = nullptr;
  alignas(16) std::uint8_t halves[2][kHalfSize] = {};
  std::uint8_t flags = 0;
  std::uint8_t* base = nullptr;
  std::int16_t index = 0;
  std::int16_t stride = 0;
  float value = 0.0f;
};
// The callback's result; 0 when the owner has none.
std::intptr_t InvokeFrameCallback(FrameCallbackRecord& record, std::intptr_t argument);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
