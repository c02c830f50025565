#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Application/Scene/Actor/Map/Environment/WeatherTime.h"

namespace Application::Scene::Actor::Map::Environment {

namespace {

constexpr float kRayUp = 1.0f;
constexpr float kRayDown = -30.0f;
constexpr std::int32_t kEnvironmentReverb = 0;
constexpr std::int32_t kNoFade = 0;

Vector Offset(const Vector& p, float dy) {
  return Vector{p.x, p.y + dy, p.z, 1.0f};
}

}  // namespace

EnvironmentSound::EnvironmentSound(IEnvSoundSource& source)
    : source_(source), name_(source.GetName() != nullptr ? source.GetName() : "") {}

EnvironmentSound::~EnvironmentSound() {
  if (controller_) controller_->Stop(kNoFade);
}

void EnvironmentSound::Update(float seconds, bool recentlyChanged, IEnvSoundSystem& sound) {
  const float fade = recentlyChanged ? kFastFadeSeconds : kSlowFadeSeconds;
  if (requested_ != 0) {
    if (controller_) {
      if (level_ < 1.0f) {
        level_ = std::min(level_ + seconds / fade, 1.0f);
        controller_->SetVolume(level_, kNoFade);
      }
    } else if (const std::uint32_t bank = source_.GetBankHandle(); bank != 0) {
      controller_ = sound.PlayLoop(bank);
      if (controller_) controller_->SetVolume(0.0f, kNoFade);
      level_ = 0.0f;
    }
  } else if (controller_) {
    level_ -= seconds / fade;
    if (level_ < 0.0f) {
      controller_->Stop(kNoFade);
      controller_.reset();
    } else {
      controller_->SetVolume(level_, kNoFade);
    }
  }
  lastRequested_ = requested_;
  requested_ = 0;
}

void DrawEnvReverb::Update(float seconds, bool active) {
  const float step = seconds * target_ / kReverbFadeSeconds;
  if (active) {
    if (current_ < target_) current_ = std::min(current_ + step, target_);
  } else if (current_ > 0.0f) {
    current_ = std::max(current_ - step, 0.0f);
  }
}

bool ReadSkyReverbHeader(std::span<const std::uint8_t> image, SkyReverbHeader& out) {
  if (image.size() < kLayoutHeaderSize) return false;
  std::memcpy(&out.flags, image.data() + kLayoutHeaderFlagsAt, sizeof(out.flags));
  std::memcpy(&out.tableOffset, image.data() + kLayoutHeaderReverbTableAt, sizeof(out.tableOffset));
  std::memcpy(&out.count, image.data() + kLayoutHeaderReverbCountAt, sizeof(out.count));
  return true;
}

std::vector<DrawEnvReverb> ReadSkyReverbTable(std::span<const std::uint8_t> image, std::uint32_t count,
                                              std::uint32_t tableOffset) {
  std::vector<DrawEnvReverb> table;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = tableOffset + static_cast<std::size_t>(i) * kSkyReverbEntrySize;
    if (at > image.size() || image.size() - at < kSkyReverbEntrySize) break;
    std::uint32_t nameOffset = 0;
    float level = 0.0f;
    std::memcpy(&nameOffset, image.data() + at, sizeof(nameOffset));
    std::memcpy(&level, image.data() + at + 4, sizeof(level));
    const std::uint8_t zoneBit = image[at + 8];
    if (nameOffset >= image.size()) break;
    const auto* text = reinterpret_cast<const char*>(image.data() + nameOffset);
    const std::size_t length = ::strnlen(text, image.size() - nameOffset);
    if (length == image.size() - nameOffset) break;
    table.emplace_back(std::string(text, length), level, zoneBit);
  }
  return table;
}

EnvironmentSoundManager::EnvironmentSoundManager(std::int32_t world, IEnvSoundScene& scene,
                                                 IEnvSoundSystem& sound)
    : world_(world), scene_(scene), sound_(sound) {}

EnvironmentSoundManager::~EnvironmentSoundManager() = default;

void EnvironmentSoundManager::AddSound(const void* emitter, IEnvSoundSource& source) {
  if (emitter == nullptr) return;
  if (sounds_.find(emitter) == sounds_.end())
    sounds_.emplace(emitter, std::make_unique<EnvironmentSound>(source));
}

void EnvironmentSoundManager::RemoveSound(const void* emitter) {
  sounds_.erase(emitter);
}

void EnvironmentSoundManager::RequestSound(const void* emitter, bool requested) {
  if (!requested) return;
  if (auto it = sounds_.find(emitter); it != sounds_.end()) it->second->Request();
}

const EnvironmentSound* EnvironmentSoundManager::FindSound(const void* emitter) const {
  auto it = sounds_.find(emitter);
  return it == sounds_.end() ? nullptr : it->second.get();
}

const EnvironmentSound* EnvironmentSoundManager::FindSoundByName(const std::string& name) const {
  for (const auto& [emitter, sound] : sounds_)
    if (sound->GetName() == name) return sound.get();
  return nullptr;
}

std::size_t EnvironmentSoundManager::CountPlaying() const {
  std::size_t playing = 0;
  for (const auto& [emitter, sound] : sounds_)
    if (sound->IsPlaying()) ++playing;
  return playing;
}

float EnvironmentSoundManager::GetHighestLevel() const {
  float highest = 0.0f;
  for (const auto& [emitter, sound] : sounds_)
    if (sound->IsPlaying()) highest = std::max(highest, sound->GetLevel());
  return highest;
}

void EnvironmentSoundManager::FindEnvironment(float seconds, std::string& newName, std::int32_t& newZone) {
  EnvironmentHit hit;
  const Vector camera = scene_.GetCameraPosition();
  bool found = scene_.CastDown(Offset(camera, kRayUp), Offset(camera, kRayDown), hit);
  Vector focus{};
  if (!found && scene_.GetFocusPosition(focus)) {
    hit = EnvironmentHit{};
    found = scene_.CastDown(Offset(focus, kRayUp), Offset(focus, kRayDown), hit);
  }
  newName = environmentName_;
  newZone = zoneBit_;
  if (found) {
    if (hit.hasAttribute) newZone = hit.zoneBit;
    if (!hit.drawEnvironmentName.empty()) {
      newName = hit.drawEnvironmentName;
      surfaceName_ = hit.layoutName;
    }
  }
  if (newName != environmentName_ || newZone != zoneBit_) {
    recentlyChanged_ = 1;
    changeTimer_ = 0.0f;
    environmentName_ = newName;
    zoneBit_ = newZone;
  } else if (recentlyChanged_ != 0) {
    changeTimer_ += seconds;
    if (changeTimer_ > kRecentChangeSeconds) recentlyChanged_ = 0;
  }
}

void EnvironmentSoundManager::RefreshReverbTable() {
  const void* sky = scene_.GetSky();
  if (sky == reverbSource_) return;
  reverbs_.clear();
  std::uint32_t flags = 0;
  const std::uint8_t* image = nullptr;
  std::size_t size = 0;
  std::uint32_t count = 0;
  std::uint32_t offset = 0;
  if (sky != nullptr && scene_.GetSkyHeader(sky, flags, image, size, count, offset) &&
      (flags & kSkyReverbFlag) != 0 && image != nullptr) {
    reverbs_ = ReadSkyReverbTable(std::span<const std::uint8_t>(image, size), count, offset);
    reverbSource_ = sky;
  }
}

void EnvironmentSoundManager::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  if (!scene_.HasLayout()) return;
  const float seconds = Environment::TicksToSeconds(elapsed);
  std::string newName;
  std::int32_t newZone = 0;
  FindEnvironment(seconds, newName, newZone);
  for (auto& [emitter, sound] : sounds_) sound->Update(seconds, recentlyChanged_ != 0, sound_);
  RefreshReverbTable();
  reverbLevel_ = 0.0f;
  for (DrawEnvReverb& reverb : reverbs_) {
    const bool active =
        reverb.GetName() == newName && reverb.GetZoneBit() == static_cast<std::uint8_t>(newZone & 0xFF);
    reverb.Update(seconds, active);
    reverbLevel_ += reverb.GetCurrent();
  }
  sound_.SetReverbLevel(kEnvironmentReverb, reverbLevel_, kNoFade);
}

std::string EnvironmentSoundManager::DescribeState() const {
  std::string text;
  char line[256];
  for (const auto& [emitter, sound] : sounds_) {
    if (sound->IsPlaying()) {
      std::snprintf(line, sizeof(line), "EnvSnd[%s] %1.3f \n", sound->GetName().c_str(), sound->GetLevel());
    } else {
      std::snprintf(line, sizeof(line), "EnvSnd[%s] Off \n", sound->GetName().c_str());
    }
    text += line;
  }
  std::snprintf(line, sizeof(line), "CurrentReverbLevel= %1.2f\n", reverbLevel_);
  text += line;
  return text;
}

}  // namespace Application::Scene::Actor::Map::Environment
