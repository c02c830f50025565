#include "Application/Scene/World/LogoTextureRequests.h"

#include <cstdio>

namespace Application::Scene::World {

namespace {
constexpr std::size_t kPathSize = 96;
}

void LogoTextureRequests::LogoPath(std::int32_t n, char* out, std::size_t size) {
  std::snprintf(out, size, kLogoPathFormat, n);
}

void LogoTextureRequests::Update(ILogoTextureSource& source) {
  char path[kPathSize];
  std::int32_t expected = kRequested;
  if (words_[kLogoSet].compare_exchange_strong(expected, kLoading)) {
    for (std::int32_t i = 0; i < kLogoCount; ++i) {
      LogoPath(i, path, sizeof path);
      source.RequestTexture(path);
    }
  }
  expected = kRequested;
  if (words_[kRating].compare_exchange_strong(expected, kLoading)) source.RequestTexture(kRatingPath);

  if (words_[kLogoSet].load() == kLoading) {
    bool all = true;
    for (std::int32_t i = 0; i < kLogoCount && all; ++i) {
      LogoPath(i, path, sizeof path);
      all = source.IsTextureLoaded(path);
    }
    if (all) words_[kLogoSet].exchange(kReady);
  }
  if (words_[kRating].load() == kLoading && source.IsTextureLoaded(kRatingPath))
    words_[kRating].exchange(kReady);
}

}  // namespace Application::Scene::World
