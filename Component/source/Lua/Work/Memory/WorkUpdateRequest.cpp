#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

#include <algorithm>

namespace Component::Lua::GameEngine::Work::Memory {

namespace {

std::uint16_t ReadLittle16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutLittle16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

bool ParseWorkUpdateRequest(const std::uint8_t* text, std::size_t length, WorkUpdateRequest& out) {
  out.valueA = 0;
  out.valueB = 0;
  std::fill(std::begin(out.flags), std::end(out.flags), std::uint8_t{0});
  const std::uint8_t* names = text;
  std::size_t namesLength = length;
  if (length > 0 && text[0] == kRequestValuesMarker) {
    if (length < kRequestValuesHeader) return false;
    out.valueA = ReadLittle16(text + 1);
    out.valueB = ReadLittle16(text + 3);
    out.flags[0] = 1;
    names = text + kRequestValuesHeader;
    namesLength = length - kRequestValuesHeader;
  }
  if (namesLength == 0) {
    out.firstName = Yorb::Misc::Utf8String();
    out.secondName = Yorb::Misc::Utf8String();
    return true;
  }
  const char* chars = reinterpret_cast<const char*>(names);
  const auto* slash = static_cast<const std::uint8_t*>(std::find(names, names + namesLength, '/'));
  if (slash == names + namesLength) {
    const Yorb::Misc::Utf8String whole(chars, static_cast<int>(namesLength));
    out.firstName = whole;
    out.secondName = whole;
    return true;
  }
  const auto firstLength = static_cast<std::size_t>(slash - names);
  out.firstName = Yorb::Misc::Utf8String(chars, static_cast<int>(firstLength));
  out.secondName =
      Yorb::Misc::Utf8String(chars + firstLength + 1, static_cast<int>(namesLength - firstLength - 1));
  return true;
}

std::vector<std::uint8_t> WriteWorkUpdateRequest(const WorkUpdateRequest& request) {
  std::vector<std::uint8_t> out;
  if (!request.HasValues()) return out;
  out.reserve(kRequestValuesHeader + 1 + request.firstName.GetByteLength() +
              request.secondName.GetByteLength());
  out.push_back(kRequestValuesMarker);
  PutLittle16(out, request.valueA);
  PutLittle16(out, request.valueB);
  const auto* first = reinterpret_cast<const std::uint8_t*>(request.firstName.GetBuffer());
  out.insert(out.end(), first, first + request.firstName.GetByteLength());
  out.push_back('/');
  const auto* second = reinterpret_cast<const std::uint8_t*>(request.secondName.GetBuffer());
  out.insert(out.end(), second, second + request.secondName.GetByteLength());
  return out;
}

}  // namespace Component::Lua::GameEngine::Work::Memory
