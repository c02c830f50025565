#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"

#include <cstring>

namespace Application::Scene::Actor::Chara::Movement {

namespace {
constexpr std::uint16_t kOneEntry = 1;
}  // namespace

bool CharaActionRequest::Assign(const void* payload, std::size_t size) {
  if (payload == nullptr || size < kSize) return false;
  std::memcpy(bytes_.data(), payload, kSize);
  return true;
}

CharaActionRequest CharaActionRequest::MakeOwn(std::uint32_t channel, std::uint32_t actorId,
                                               std::uint32_t actionId) {
  CharaActionRequest request;
  request.PutWord(kChannelOffset, channel);
  request.PutWord(kActorIdOffset, actorId);
  request.PutWord(kActionIdOffset, actionId);
  request.PutHalf(kEntryCountOffset, kOneEntry);
  request.PutWord(kFirstTargetOffset, actorId);
  return request;
}

std::uint32_t CharaActionRequest::Word(std::size_t offset) const {
  std::uint32_t value = 0;
  if (offset + sizeof value <= kSize) std::memcpy(&value, bytes_.data() + offset, sizeof value);
  return value;
}

void CharaActionRequest::PutWord(std::size_t offset, std::uint32_t value) {
  if (offset + sizeof value <= kSize) std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

std::uint16_t CharaActionRequest::Half(std::size_t offset) const {
  std::uint16_t value = 0;
  if (offset + sizeof value <= kSize) std::memcpy(&value, bytes_.data() + offset, sizeof value);
  return value;
}

void CharaActionRequest::PutHalf(std::size_t offset, std::uint16_t value) {
  if (offset + sizeof value <= kSize) std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

}  // namespace Application::Scene::Actor::Chara::Movement
