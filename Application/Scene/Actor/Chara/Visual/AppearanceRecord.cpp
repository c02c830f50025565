#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"

#include <cstring>

namespace Application::Scene::Actor::Chara::Visual {

bool AppearanceRecord::Assign(const void* payload, std::size_t size) {
  if (payload == nullptr || size < kSize) return false;
  std::memcpy(words.data(), payload, kSize);
  return true;
}

void AppearanceRecord::MergeFrom(const AppearanceRecord& incoming) {
  for (std::size_t i = 0; i < kFlagsWord; ++i) {
    if (words[i] == 0) words[i] = incoming.words[i];
  }
  words[kFlagsWord] |= incoming.words[kFlagsWord] & kMergedFlags;
}

}  // namespace Application::Scene::Actor::Chara::Visual
