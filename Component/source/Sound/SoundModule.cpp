#include "Component/source/Sound/SoundModule.h"

#include "Component/source/Resource/ResourceModuleInterface.h"

namespace Component::Sound {

namespace {
constexpr std::int32_t kTag = 0;
constexpr bool kPriorityQueue = true;

PlayCommand MakeCommand(Sound* owner, float volume, std::int32_t fadeMs, const float* position, float pitch) {
  PlayCommand command;
  command.sound = owner;
  command.volume = volume;
  command.fadeMs = fadeMs;
  command.pitch = pitch;
  if (position) {
    for (int i = 0; i < 4; ++i) command.position[i] = position[i];
  }
  return command;
}
}  // namespace

SoundModule::SoundModule(Resource::ResourceModuleInterface* resources, ISoundDriver* driver)
    : resources_(resources), driver_(driver) {}

SoundModule::~SoundModule() {
  cache_.clear();
}

void SoundModule::SetMasterVolume(float volume, std::int32_t argument) {
  if (driver_) driver_->SetMasterVolume(volume, argument);
}

float SoundModule::GetBusScale(std::int32_t bus) const {
  if (bus < 0 || bus >= static_cast<std::int32_t>(busScales_.size())) return 1.0f;
  return busScales_[static_cast<std::size_t>(bus)];
}

void SoundModule::SetBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) {
  if (driver_) driver_->SetBusVolume(bus, volume * GetBusScale(bus), fadeMs);
}

void SoundModule::ResetBusScales() {
  busScales_.assign(kDefaultBusCount, 1.0f);
}

void SoundModule::SetBusScale(std::int32_t bus, float scale) {
  if (bus < 0) return;
  if (bus >= static_cast<std::int32_t>(busScales_.size()))
    busScales_.resize(static_cast<std::size_t>(bus) + 1, 1.0f);
  busScales_[static_cast<std::size_t>(bus)] = scale;
  if (driver_) driver_->SetBusVolume(bus, driver_->GetBusVolume(bus) * scale, 0);
}

bool SoundModule::PlayCached(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                             const float* position, float pitch) {
  return Request(owner, id, volume, fadeMs, position, pitch, false);
}

bool SoundModule::PlayStream(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                             const float* position, float pitch) {
  return Request(owner, id, volume, fadeMs, position, pitch, true);
}

bool SoundModule::Request(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                          const float* position, float pitch, bool stream) {
  if (!driver_ || !driver_->IsAvailable()) return false;
  const PlayCommand command = MakeCommand(owner, volume, fadeMs, position, pitch);
  const auto found = cache_.find(id);
  if (found != cache_.end()) {
    found->second.cache->Play(command);
    return true;
  }
  Entry entry;
  if (stream) {
    auto cache = std::make_unique<SoundCacheStream>(driver_, clock_, resources_, command,
                                                    static_cast<std::int32_t>(id));
    entry.stream = cache.get();
    if (resources_) {
      cache->SetPendingRequest(
          resources_->ReadById(id, SoundCacheStream::kPieceSize, 0, kPriorityQueue, cache.get(), kTag));
    }
    entry.cache = std::move(cache);
  } else {
    auto cache = std::make_unique<SoundCacheSound>(driver_, clock_, command);
    entry.bank = cache.get();
    if (resources_)
      cache->SetPendingRequest(resources_->ReadById(id, 0, 0, kPriorityQueue, cache.get(), kTag));
    entry.cache = std::move(cache);
  }
  cache_.emplace(id, std::move(entry));
  return true;
}

void SoundModule::Stop(Sound* handle, std::uint32_t id, std::int32_t fadeMs) {
  if (!handle) return;
  if (handle->IsPlaying()) {
    handle->Stop(fadeMs);
    return;
  }
  const auto found = cache_.find(id);
  if (found != cache_.end()) found->second.cache->RemoveCommand(handle);
}

bool SoundModule::Preload(std::uint32_t id) {
  const auto found = cache_.find(id);
  if (found != cache_.end()) return found->second.cache->HasData();
  auto cache = std::make_unique<SoundCacheSound>(driver_, clock_);
  if (resources_) cache->SetPendingRequest(resources_->ReadById(id, 0, 0, kPriorityQueue, cache.get(), kTag));
  Entry entry;
  entry.bank = cache.get();
  entry.cache = std::move(cache);
  cache_.emplace(id, std::move(entry));
  return false;
}

const SoundCache* SoundModule::FindCache(std::uint32_t id) const {
  const auto found = cache_.find(id);
  return found == cache_.end() ? nullptr : found->second.cache.get();
}

void SoundModule::Update() {
  for (auto& [id, entry] : cache_) {
    if (entry.stream) entry.stream->ServiceRequest();
    if (entry.bank) entry.bank->RetryLoad();
  }
  CollectIdle();
}

void SoundModule::CollectIdle() {
  const std::int64_t now = clock_();
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    SoundCache& cache = *it->second.cache;
    if (now - cache.GetLastUse() <= kIdleSeconds) continue;
    // A bank still being tried keeps its queued plays.
    if (it->second.bank && it->second.bank->IsRetrying()) continue;
    const bool idle = cache.GetHandle() == 0 || (driver_ && driver_->IsBankIdle(cache.GetHandle()));
    if (!idle) continue;
    if (cache.GetHandle() != 0) cache.UnloadBank();
    cache_.erase(it);
    return;
  }
}

}  // namespace Component::Sound
