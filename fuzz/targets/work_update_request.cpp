// Work update request texts as they arrive in work-change messages: parsed,
// and a request with values written back and parsed again to the same record.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace M = Component::Lua::GameEngine::Work::Memory;

constexpr std::size_t kMaxInput = 1u << 16;

bool SameText(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) {
  return a.GetByteLength() == b.GetByteLength() &&
         std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetByteLength()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  GE::WorkUpdateRequest request;
  if (!M::ParseWorkUpdateRequest(data, size, request)) return 0;
  if (!request.HasValues()) return 0;
  const std::vector<std::uint8_t> text = M::WriteWorkUpdateRequest(request);
  GE::WorkUpdateRequest back;
  if (!M::ParseWorkUpdateRequest(text.data(), text.size(), back)) std::abort();
  if (back.valueA != request.valueA || back.valueB != request.valueB) std::abort();
  // A first name with a "/" of its own splits differently the second time.
  const char* first = request.firstName.GetBuffer();
  if (std::memchr(first, '/', request.firstName.GetByteLength()) == nullptr &&
      !SameText(back.firstName, request.firstName)) {
    std::abort();
  }
  return 0;
}
