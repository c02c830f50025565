#include "Application/Main/Element/CharaLookAt.h"

#include <cstring>

namespace Application::Main::Element {

namespace {

constexpr std::uint8_t kScriptPriority = 200;
constexpr std::uint8_t kServerPriority = 100;
constexpr std::uint8_t kDefaultPriority = 1;
constexpr std::uint8_t kModeCharacter = 100;
constexpr std::uint8_t kModeAlternate = 200;
constexpr float kCancelledValue = 1.0f;

std::uint16_t TypeFlags(CharaLookAt::Type type) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(type) << 1);
}

std::uint32_t FloatBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

template <typename T>
void Put(CharaLookAt::Event& event, std::size_t at, const T& value) {
  std::memcpy(event.bytes.data() + at, &value, sizeof value);
}

}  // namespace

CharaLookAt::CharaLookAt() {
  for (auto& channel : requests_) {
    Request& fallback = channel[kDefault];
    fallback.flags = TypeFlags(kStop);
    fallback.priority = kDefaultPriority;
    fallback.decay = 0;
  }
}

void CharaLookAt::Store(std::int32_t source, const Request& request) {
  if (source != kScript && source != kServer) return;
  for (auto& channel : requests_) {
    Request& stored = channel[static_cast<std::size_t>(source)];
    if (request.priority >= stored.priority) stored = request;
  }
  changed_.fill(true);
}

void CharaLookAt::LookAtCharacter(std::int32_t source, std::uint32_t self, std::uint32_t target,
                                  const char* part, float blend, bool alternate) {
  Request request;
  request.flags =
      static_cast<std::uint16_t>(TypeFlags(alternate ? kCharacterAlternate : kCharacter) | kOption);
  request.priority = source == kScript ? kScriptPriority : kServerPriority;
  request.target = target == self ? kNoTarget : target;
  if (part != nullptr) std::memcpy(request.part.data(), part, kPartNameSize);
  request.value = FloatBits(blend);
  Store(source, request);
}

void CharaLookAt::LookAtPosition(std::int32_t source, float x, float y, float z, std::int32_t value) {
  Request request;
  request.flags = static_cast<std::uint16_t>(TypeFlags(kPosition) | kOption);
  request.priority = source == kScript ? kScriptPriority : kServerPriority;
  request.value = static_cast<std::uint32_t>(value);
  request.x = x;
  request.y = y;
  request.z = z;
  Store(source, request);
}

void CharaLookAt::LookAtDirection(std::int32_t source, float x, float y, std::int32_t value) {
  Request request;
  request.flags = static_cast<std::uint16_t>(TypeFlags(kDirection) | kOption);
  request.priority = source == kScript ? kScriptPriority : kServerPriority;
  request.value = static_cast<std::uint32_t>(value);
  request.x = x;
  request.y = y;
  Store(source, request);
}

void CharaLookAt::Cancel(std::int32_t source) {
  if (source < 0 || source >= static_cast<std::int32_t>(kSources)) return;
  Request reset;
  reset.flags = static_cast<std::uint16_t>(TypeFlags(kNone) | kOption);
  reset.value = FloatBits(kCancelledValue);
  for (auto& channel : requests_) channel[static_cast<std::size_t>(source)] = reset;
  changed_.fill(true);
}

void CharaLookAt::ClearCurrent() {
  for (auto& channel : requests_)
    for (Request& request : channel) request.flags = static_cast<std::uint16_t>(request.flags & ~kCurrent);
  changed_.fill(true);
}

bool CharaLookAt::Arbitrate(std::size_t channel, Event& out) {
  auto& sources = requests_[channel];
  if (!changed_[channel]) return false;
  std::size_t best = 0;
  std::uint8_t bestPriority = 0;
  bool decaying = false;
  for (std::size_t s = 0; s < kSources; ++s) {
    Request& request = sources[s];
    if (request.priority > bestPriority) {
      best = s;
      bestPriority = request.priority;
    }
    if (request.priority > 0) {
      request.priority =
          static_cast<std::uint8_t>(request.priority > request.decay ? request.priority - request.decay : 0);
      decaying = decaying || request.decay != 0;
    }
  }
  changed_[channel] = decaying;
  if (bestPriority == 0 || sources[best].IsCurrent()) return false;
  const Request& winner = sources[best];
  const std::uint8_t channelByte = static_cast<std::uint8_t>(channel);
  const std::uint8_t option = (winner.flags & kOption) != 0 ? 1 : 0;
  out = Event{};
  out.bytes[0] = channelByte;
  bool send = true;
  switch (winner.GetType()) {
    case kStop:
      out.kind = kEventStop;
      out.size = 4;
      break;
    case kCharacter:
    case kCharacterAlternate: {
      const bool alternate = winner.GetType() == kCharacterAlternate;
      out.bytes[2] = alternate ? kModeAlternate : kModeCharacter;
      if (winner.part[0] == '\0') {
        out.kind = kEventCharacter;
        out.size = 12;
        out.bytes[1] = alternate ? 1 : 0;
        Put(out, 4, winner.target);
        Put(out, 8, winner.value);
      } else {
        out.kind = kEventCharacterPart;
        out.size = 40;
        out.bytes[1] = static_cast<std::uint8_t>(option | (alternate ? 2 : 0));
        Put(out, 4, winner.target);
        std::memcpy(out.bytes.data() + 8, winner.part.data(), kPartNameSize - 1);
        Put(out, 24, winner.value);
        Put(out, 28, winner.x);
        Put(out, 32, winner.y);
        Put(out, 36, winner.z);
      }
      break;
    }
    case kPosition:
      out.kind = kEventPosition;
      out.size = 20;
      out.bytes[1] = option;
      Put(out, 4, winner.value);
      Put(out, 8, winner.x);
      Put(out, 12, winner.y);
      Put(out, 16, winner.z);
      break;
    case kDirection:
      out.kind = kEventDirection;
      out.size = 16;
      out.bytes[1] = option;
      Put(out, 4, winner.value);
      Put(out, 8, winner.x);
      Put(out, 12, winner.y);
      break;
    default:
      send = false;
      break;
  }
  for (std::size_t s = 0; s < kSources; ++s) {
    Request& request = sources[s];
    request.flags =
        static_cast<std::uint16_t>(s == best ? (request.flags | kCurrent) : (request.flags & ~kCurrent));
  }
  return send;
}

}  // namespace Application::Main::Element
