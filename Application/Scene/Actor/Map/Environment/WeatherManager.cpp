#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "src/Dw/Display/TextureBlend.h"
#include "src/Dw/Renderer/Materials/Material.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

// The weather codes a region's weather table is searched with, in order.
constexpr std::int32_t kWeatherCodes[] = {8001, 8002, 8003, 8004, 8005, 8006, 8007, 8008, 8009, 8010,
                                          8011, 8012, 8013, 8014, 8015, 8016, 8017, 8033, 8065, 8066,
                                          8067, 8068, 8069, 8081, 8082, 8083, 8084, 8085};
constexpr float kHalfway = 0.5f;

// A resource name kept in a 64-byte field: longer names are cut.
void CopyName(std::array<char, kWeatherNameSize>& out, const char* name) {
  out.fill('\0');
  if (name == nullptr) return;
  const std::size_t length = ::strnlen(name, kWeatherNameSize - 1);
  std::memcpy(out.data(), name, length);
}

template <typename T>
bool ReadValue(const void* payload, std::size_t size, T& out) {
  if (payload == nullptr || size < sizeof(T)) return false;
  std::memcpy(&out, payload, sizeof(T));
  return true;
}

bool ReadVector(const void* payload, std::size_t size, Vector& out) {
  float lanes[4];
  if (payload == nullptr || size < sizeof(lanes)) return false;
  std::memcpy(lanes, payload, sizeof(lanes));
  out = Vector{lanes[0], lanes[1], lanes[2], lanes[3]};
  return true;
}

}  // namespace

void DeviceEnvMapBlend(BaseTexture* destination, BaseTexture* a, BaseTexture* b, BaseTexture* c,
                       BaseTexture* d, float w1, float w2, float w3) {
  YORB::Ulka::Engine::Dw::RenderInterface::GRC::BlendTexture(destination, a, b, c, d, w1, w2, w3);
}

WeatherManager::WeatherManager(std::int32_t world, IWeatherMapHost& host) : world_(world), host_(host) {}

WeatherManager::~WeatherManager() {
  RemoveAllWeather();
}

void WeatherManager::SetUpForMap() {
  SetMode(Environment::WeatherMode::kBlending);
  SetClock(WeatherTime{kMapStartSeconds, 0.0f});
}

bool WeatherManager::HandleCommand(std::int32_t code, const void* payload, std::size_t size) {
  std::int32_t integer = 0;
  std::uint8_t byte = 0;
  float real = 0.0f;
  WeatherTime time;
  Vector vector{};
  switch (code) {
    case Environment::WeatherCommand::kSetUseFixedTime:
      if (!ReadValue(payload, size, integer)) return false;
      SetUseFixedTime(integer);
      return true;
    case Environment::WeatherCommand::kSetClock:
      if (!ReadCommandTime(payload, size, time)) return false;
      SetClock(time);
      return true;
    case Environment::WeatherCommand::kSetFixedTime:
      if (!ReadCommandTime(payload, size, time)) return false;
      SetFixedTime(time);
      return true;
    case Environment::WeatherCommand::kSetClockSpeed:
      if (!ReadValue(payload, size, integer)) return false;
      SetClockSpeed(integer);
      return true;
    case Environment::WeatherCommand::kSetMode:
      if (!ReadValue(payload, size, integer)) return false;
      SetMode(integer);
      return true;
    case Environment::WeatherCommand::kSetClockRunning:
      if (!ReadValue(payload, size, byte)) return false;
      SetClockRunning(byte);
      return true;
    case Environment::WeatherCommand::kSetLocalLightsEnabled:
      if (!ReadValue(payload, size, byte)) return false;
      SetLocalLightsEnabled(byte);
      return true;
    case Environment::WeatherCommand::kSetTransitionDuration:
      if (!ReadCommandTime(payload, size, time)) return false;
      SetTransitionDuration(time);
      return true;
    case Environment::WeatherCommand::kSetCelestialStep:
      if (!ReadValue(payload, size, integer)) return false;
      SetCelestialStep(integer);
      return true;
    case Environment::WeatherCommand::kSetCelestialVectorA:
      if (!ReadVector(payload, size, vector)) return false;
      SetCelestialVectorA(vector);
      return true;
    case Environment::WeatherCommand::kSetCelestialVectorB:
      if (!ReadVector(payload, size, vector)) return false;
      SetCelestialVectorB(vector);
      return true;
    case Environment::WeatherCommand::kSetCelestialFactor:
      if (!ReadValue(payload, size, real)) return false;
      SetCelestialFactor(real);
      return true;
    default:
      return false;
  }
}

void WeatherManager::SetClock(const WeatherTime& time) {
  clock_ = time;
  previousClock_ = time;
  host_.SetGraphTimeOfDay(clock_.SecondsOfDayAsFloat());
}

void WeatherManager::SetFixedTime(const WeatherTime& time) {
  fixedTime_ = time;
  host_.SetGraphTimeOfDay(fixedTime_.SecondsOfDayAsFloat());
}

void WeatherManager::SetClockSpeed(std::int32_t speed) {
  clockSpeed_ = speed;
  host_.SetGraphTimeScale(speed);
}

void WeatherManager::SetMode(std::int32_t mode) {
  if (entries_.empty()) {
    mode = Environment::WeatherMode::kNone;
  } else if (entries_.size() == 1 && mode == Environment::WeatherMode::kTwo) {
    mode = Environment::WeatherMode::kSingle;
  }
  // Entering or leaving "no weather" applies the draw environments, read
  // from the mode still stored; changes among 1 to 3 only store.
  if ((mode_ == Environment::WeatherMode::kNone) != (mode == Environment::WeatherMode::kNone)) ApplyMode();
  mode_ = mode;
}

void WeatherManager::ApplyMode() {
  if (mode_ == Environment::WeatherMode::kNone) {
    host_.ApplyDrawEnvironments(true);
  } else if (mode_ >= Environment::WeatherMode::kSingle && mode_ <= Environment::WeatherMode::kBlending) {
    host_.ApplyDrawEnvironments(false);
  }
  localLightsDirty_ = 1;
}

void WeatherManager::SetLocalLightsEnabled(std::uint8_t on) {
  localLightsEnabled_ = on;
  CollectLocalLights();
}

void WeatherManager::SetTransitionDuration(const WeatherTime& duration) {
  duration_ = duration;
  if (elapsed_.SecondsOfDay() > duration_.SecondsOfDay()) elapsed_ = duration_;
}

float WeatherManager::GetTimeOfDayFraction() const {
  return static_cast<float>(static_cast<double>(GetLightingTime().SecondsOfDay()) / kSecondsPerDay);
}

float WeatherManager::GetTransitionProgress() const {
  if (duration_.SecondsOfDay() == 0) return 1.0f;
  const double done = static_cast<double>(elapsed_.seconds) * kFramesPerSecond + elapsed_.fraction;
  const double total = static_cast<double>(duration_.seconds) * kFramesPerSecond + duration_.fraction;
  return static_cast<float>(std::clamp(done / total, 0.0, 1.0));
}

void WeatherManager::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  const float frames = TicksToFrames(elapsed);
  if (sky_ != nullptr) sky_->UpdateWeather();
  for (const Entry& entry : entries_) entry.layout->UpdateWeather();
  AdoptPendingLayout();
  Blend(GetTransitionProgress(), elapsed);
  AdvanceClock(frames);
  SendEvents();
  zone_.UpdateInteriorFade(frames);
}

void WeatherManager::LateUpdate() {
  if (localLightsDirty_ != 0 && localLightsEnabled_ != 0) CollectLocalLights();
  if (sky_ != nullptr) sky_->LoadBlocks();
  for (const Entry& entry : entries_) entry.layout->LoadBlocks();
}

void WeatherManager::AdvanceClock(float frames) {
  if (entries_.size() == 2 && pending_ == nullptr && entries_[1].layout->AreTimelinesCollected() &&
      elapsed_.SecondsOfDay() < duration_.SecondsOfDay()) {
    elapsed_.AddFrames(frames);
  }
  previousClock_ = clock_;
  if (clockRunning_ != 0) clock_.AddFrames(static_cast<float>(clockSpeed_) * frames * kClockRate);
}

void WeatherManager::AdoptPendingLayout() {
  if (pending_ == nullptr || !pending_->IsReady()) return;
  if (const WeatherLayoutRecords* records = pending_->GetRecords(); records != nullptr) {
    if (const auto* clips = pending_->GetEnvMapClips()) outputs_.BuildEnvironmentMaps(*clips, envMapTargets_);
    outputs_.Build(*records);
    outputs_.BuildScreenEnvironments(*records, sky_);
    outputs_.Bind();
  }
  ApplyMode();
  pending_ = nullptr;
}

void WeatherManager::Blend(float progress, YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  if (entries_.empty()) return;
  float x = progress;
  if (entries_.size() == 2 && x == 1.0f) RemoveEntry(0, true);
  if (entries_.empty()) return;
  IWeatherLayout* newer = entries_.back().layout;
  IWeatherLayout* older = entries_.front().layout;
  if (!older->IsReady()) return;
  if (!newer->IsReady()) {
    newer = older;
    x = 0.0f;
  }
  const WeatherLayoutRecords* a = newer->GetRecords();
  const WeatherLayoutRecords* b = older->GetRecords();
  if (a == nullptr || b == nullptr) return;
  outputs_.BlendDrawEnvironments(*a, *b, x, elapsed, zone_.IsRunning());
  zone_.Step(outputs_, *a, *b, x, elapsed);
  outputs_.BlendLights(*a, *b, x);
  const auto* newMaps = newer->GetEnvMapClips();
  const auto* oldMaps = older->GetEnvMapClips();
  if (newMaps != nullptr && oldMaps != nullptr &&
      outputs_.BlendEnvironmentMaps(*newMaps, *oldMaps, x, envMapBlend_) > 0 &&
      envMapBlend_ == &DeviceEnvMapBlend) {
    // The device blend changed the bound states: the renderer sets them anew.
    YORB::Ulka::Engine::Dw::Renderer::Material::ResetCurrentMaterial();
  }
  IWeatherClip* newSphere = newer->GetCelestialSphereClip();
  const IWeatherClip* oldSphere = older->GetCelestialSphereClip();
  if (newSphere != nullptr && oldSphere != nullptr) BlendCelestialSphere(*newSphere, *oldSphere, x);
  BlendExAlpha(*newer, *older, x);
  BlendMaterials(*newer, *older, x);
  outputs_.BlendScreenEnvironments(*a, *b, x);
}

void WeatherManager::BlendMaterials(const IWeatherLayout& newer, const IWeatherLayout& older, float x) {
  const auto* newClips = newer.GetMaterialClips();
  const auto* oldClips = older.GetMaterialClips();
  if (newClips == nullptr || oldClips == nullptr) return;
  MaterialPairing& pairing = materialPairing_;
  if (!pairing.valid || pairing.newer != &newer || pairing.older != &older ||
      pairing.newerCount != newClips->size() || pairing.olderCount != oldClips->size()) {
    pairing = MaterialPairing{true, &newer, &older, newClips->size(), oldClips->size(), {}};
    for (const auto& [key, clip] : *newClips) {
      const auto old = oldClips->find(key);
      if (clip == nullptr || old == oldClips->end() || old->second == nullptr) continue;
      pairing.pairs.push_back(MaterialPair{clip, old->second, &key});
    }
  }
  for (const MaterialPair& pair : pairing.pairs) {
    Vector a{};
    Vector b{};
    if (!pair.newer->GetMaterialValue(a) || !pair.older->GetMaterialValue(b)) continue;
    const auto& [target, group, groupName, parameterName] = *pair.key;
    host_.ApplyMaterialColour(target, group, groupName.c_str(), parameterName.c_str(),
                              Weather::Blend(a, b, x));
  }
}

void WeatherManager::BlendExAlpha(IWeatherLayout& newer, IWeatherLayout& older, float x) {
  if (sky_ == nullptr) return;
  const auto* newClips = newer.GetExAlphaClips();
  const auto* oldClips = older.GetExAlphaClips();
  if (newClips == nullptr || oldClips == nullptr) return;
  for (const auto& [name, clip] : *newClips) {
    auto old = oldClips->find(name);
    Vector a{};
    Vector b{};
    if (old == oldClips->end() || clip == nullptr || old->second == nullptr || !clip->GetExAlphaValue(a) ||
        !old->second->GetExAlphaValue(b)) {
      continue;
    }
    sky_->ApplyExAlpha(name.c_str(), Vector{b.x + (a.x - b.x) * x, b.y + (a.y - b.y) * x,
                                            b.z + (a.z - b.z) * x, b.w + (a.w - b.w) * x});
  }
}

void WeatherManager::RequestLayout(WeatherLayoutId id, std::int32_t kind) {
  for (const Entry& entry : entries_) {
    if (entry.id == id) return;
  }
  if (IWeatherLayout* layout = host_.LoadLayout(id, kind); layout != nullptr) AddLayout(id, layout, kind);
}

void WeatherManager::RequestLayoutByName(std::int32_t kind, const char* name) {
  if (IWeatherLayout* layout = host_.LoadLayoutByName(name, kind); layout != nullptr)
    AddLayout(0, layout, kind);
}

std::int32_t WeatherManager::FindWeatherCode(WeatherLayoutId id) const {
  if (!host_.IsRegionKnown(region_)) return -1;
  for (std::int32_t code : kWeatherCodes) {
    if (host_.GetRegionWeatherLayout(region_, code) == id) return code;
  }
  return -1;
}

void WeatherManager::AddLayout(WeatherLayoutId id, IWeatherLayout* layout, std::int32_t kind) {
  if (layout == nullptr) return;
  if (kind == kLayoutKindSky) {
    if (sky_ != nullptr) host_.ReleaseLayout(sky_);
    sky_ = layout;
    return;
  }
  if (entries_.size() >= kMostWeathers) RemoveEntry(pending_ == entries_[0].layout ? 1 : 0, true);
  entries_.push_back(Entry{id, FindWeatherCode(id), layout});
  outputs_.ForgetPairing();
  materialPairing_.valid = false;
  elapsed_ = WeatherTime{};
  RefreshNames();
  if (entries_.size() == 1) {
    pending_ = layout;
    SetMode(Environment::WeatherMode::kSingle);
  } else {
    SetMode(Environment::WeatherMode::kBlending);
  }
}

void WeatherManager::RemoveEntry(std::size_t position, bool clearing) {
  if (position >= entries_.size()) return;
  IWeatherLayout* layout = entries_[position].layout;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  outputs_.ForgetPairing();
  materialPairing_.valid = false;
  if (pending_ == layout) pending_ = nullptr;
  // The outputs' environment-map slots that still point at the going
  // weather's textures take the staying weather's (or none).
  if (const WeatherLayoutRecords* going = layout->GetRecords()) {
    const IWeatherLayout* staying = entries_.empty() ? nullptr : entries_.front().layout;
    outputs_.ReplaceCubeMapsOf(*going, staying != nullptr ? staying->GetRecords() : nullptr);
  }
  host_.ReleaseLayout(layout);
  if (entries_.empty() && clearing) {
    ClearOutputs();
    if (sky_ == nullptr) region_ = 0;
    pending_ = nullptr;
  }
  RefreshNames();
  if (entries_.empty()) {
    SetMode(Environment::WeatherMode::kNone);
  } else if (entries_.size() == 1) {
    SetMode(Environment::WeatherMode::kSingle);
  }
}

void WeatherManager::ClearOutputs() {
  outputs_.Clear();
}

void WeatherManager::SetRegion(WeatherLayoutId region, std::int32_t weatherCode) {
  region_ = region;
  if (!host_.IsRegionKnown(region)) return;
  if (WeatherLayoutId id = host_.GetRegionWeatherLayout(region, weatherCode); id != 0) {
    RequestLayout(id, kLayoutKindWeather);
  }
}

void WeatherManager::ChangeRegion(WeatherLayoutId region, std::int32_t weatherCode) {
  region_ = region;
  if (!entries_.empty()) RemoveAllWeather();
  if (!host_.IsRegionKnown(region)) return;
  SetRegion(region, weatherCode);
  if (WeatherLayoutId sky = host_.GetRegionSkyLayout(region); sky != 0) RequestLayout(sky, kLayoutKindSky);
}

void WeatherManager::RemoveAllWeather() {
  while (!entries_.empty()) RemoveEntry(0, true);
}

void WeatherManager::RemoveSky() {
  if (sky_ == nullptr) return;
  ClearOutputs();
  host_.ReleaseLayout(sky_);
  sky_ = nullptr;
  if (!entries_.empty()) pending_ = entries_.front().layout;
  AdoptPendingLayout();
}

void WeatherManager::ClearAll() {
  RemoveAllWeather();
  RemoveSky();
}

std::int32_t WeatherManager::GetWeatherCode() const {
  if (entries_.size() == 1) return entries_[0].weatherCode;
  if (entries_.size() == 2) return entries_[1].weatherCode;
  return -1;
}

std::int32_t WeatherManager::GetDominantWeatherCode() const {
  if (entries_.size() == 1) return entries_[0].weatherCode;
  if (entries_.size() == 2)
    return GetTransitionProgress() < kHalfway ? entries_[0].weatherCode : entries_[1].weatherCode;
  return -1;
}

IWeatherLayout* WeatherManager::GetDominantWeatherLayout(bool firstOnly) const {
  if (entries_.empty()) return nullptr;
  if (firstOnly || entries_.size() == 1) return entries_[0].layout;
  return GetTransitionProgress() < kHalfway ? entries_[0].layout : entries_[1].layout;
}

bool WeatherManager::IsWeatherLayout(const IWeatherLayout* layout) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [layout](const Entry& e) { return e.layout == layout; });
}

Vector WeatherManager::GetMainLightPosition() const {
  const WeatherOutputs::LightMap& lights = outputs_.GetLights();
  if (lights.empty()) return Vector{0.0f, 0.0f, 0.0f, 1.0f};
  for (const auto& [name, record] : lights) {
    const Weather::LightNode* light = record[0].get();
    if (light != nullptr && light->GetType() == Renderer::LightType::DIRECTIONAL) return light->GetPosition();
  }
  return Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector WeatherManager::GetSunPosition() const {
  if (sky_ == nullptr) return Vector{0.0f, 0.0f, 0.0f, 1.0f};
  return sky_->GetSunPosition();
}

Renderer::DrawEnv* WeatherManager::FindDrawEnvironment(const char* name, int index,
                                                       const IWeatherLayout* layout) const {
  const IWeatherLayout* own = nullptr;
  if (entries_.size() == 2 && layout == entries_[1].layout) {
    own = entries_[1].layout;
  } else if (!entries_.empty() && layout == entries_[0].layout) {
    own = entries_[0].layout;
  }
  if (own == nullptr) return outputs_.FindDrawEnvironment(name, index);
  const WeatherLayoutRecords* records = own->GetRecords();
  const DrawEnvRecord* record = records != nullptr ? records->FindDrawEnvironmentRecord(name) : nullptr;
  return record != nullptr ? record->Entry(index) : nullptr;
}

Renderer::DrawEnv* WeatherManager::FindSourceDrawEnvironment(const char* name) const {
  if (entries_.empty()) return nullptr;
  const WeatherLayoutRecords* records = entries_[0].layout->GetRecords();
  const DrawEnvRecord* record = records != nullptr ? records->FindDrawEnvironmentRecord(name) : nullptr;
  return record != nullptr ? record->source : nullptr;
}

void WeatherManager::ChangeZone(const std::string& newName, const std::string& oldName) {
  zone_.ChangeZone(newName, oldName, outputs_);
}

void WeatherManager::OnDrawEnvChanged(const char* newName, const char* oldName) {
  ChangeZone(newName != nullptr ? newName : "", oldName != nullptr ? oldName : "");
}

Renderer::DrawEnv* WeatherManager::FindDrawEnv(const char* name, std::int32_t variant,
                                               std::uint32_t layerKey) {
  (void)layerKey;
  return outputs_.FindDrawEnvironment(name, variant);
}

void WeatherManager::AddLocalLight(const LocalLight& light) {
  if (light.light == nullptr) return;
  auto it = std::find_if(localLights_.begin(), localLights_.end(),
                         [&light](const LocalLight& l) { return l.light == light.light; });
  if (it == localLights_.end()) localLights_.push_back(light);
  localLightsDirty_ = 1;
  indexStale_ = true;
}

void WeatherManager::RemoveLocalLight(const Renderer::LightNode* light) {
  std::erase_if(localLights_, [light](const LocalLight& l) { return l.light == light; });
  localLightsDirty_ = 1;
  indexStale_ = true;
}

void WeatherManager::AddLitClient(ILocalLightClient* client) {
  if (client != nullptr && std::find(litClients_.begin(), litClients_.end(), client) == litClients_.end()) {
    litClients_.push_back(client);
  }
}

void WeatherManager::RemoveLitClient(ILocalLightClient* client) {
  std::erase(litClients_, client);
}

void WeatherManager::CollectLocalLights() {
  for (ILocalLightClient* client : litClients_) {
    LocalLightQuery query;
    LocalLightChoice chosen{};
    if (client->PrepareLocalLightQuery(*this, query)) ChooseLocalLights(query, chosen);
  }
  if (characters_ != nullptr) characters_->RefreshCharacterLights();
  localLightsDirty_ = 0;
}

std::vector<Renderer::LightNode*> WeatherManager::SelectLocalLights(const LocalLightQuery& query) const {
  LocalLightChoice chosen{};
  const std::size_t n = ChooseLocalLights(query, chosen);
  return std::vector<Renderer::LightNode*>(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(n));
}

std::size_t WeatherManager::ChooseLocalLights(const LocalLightQuery& query, LocalLightChoice& out) const {
  if (indexStale_) {
    lightIndex_.Rebuild(localLights_);
    indexStale_ = false;
  }
  return Environment::ChooseLocalLights(query, localLights_, &lightIndex_, out);
}

void WeatherManager::SetLayoutValue(std::uint32_t layout, std::uint32_t object, const char* name,
                                    std::uint32_t channel, const Vector& value) {
  layoutValues_[{layout, object, name != nullptr ? name : "", channel}] = value;
}

bool WeatherManager::GetLayoutValue(std::uint32_t layout, std::uint32_t object, const char* name,
                                    std::uint32_t channel, Vector& out) const {
  auto it = layoutValues_.find({layout, object, name != nullptr ? name : "", channel});
  if (it == layoutValues_.end()) return false;
  out = it->second;
  return true;
}

Vector WeatherManager::GetSkyVector(std::int32_t index) const {
  return index == 0 ? celestialA_ : celestialB_;
}

LayoutManagerApi* WeatherManager::GetReferenceLayout() {
  IWeatherLayout* layout = GetDominantWeatherLayout(true);
  return layout != nullptr ? layout->GetLayoutManager() : nullptr;
}

LayoutManagerApi* WeatherManager::GetCurrentWeatherLayout() {
  IWeatherLayout* layout = GetDominantWeatherLayout(false);
  return layout != nullptr ? layout->GetLayoutManager() : nullptr;
}

void WeatherManager::RefreshNames() {
  CopyName(currentName_, entries_.empty() ? nullptr : entries_[0].layout->GetResourceName());
  CopyName(nextName_, entries_.size() == 2 ? entries_[1].layout->GetResourceName() : nullptr);
}

void WeatherManager::SendEvents() {
  const auto clock = WriteEventTime(clock_);
  host_.SendEvent(Environment::WeatherEvent::kClock, clock.data(), clock.size());
  host_.SendEvent(Environment::WeatherEvent::kClockSpeed, &clockSpeed_, sizeof(clockSpeed_));
  host_.SendEvent(Environment::WeatherEvent::kMode, &mode_, sizeof(mode_));
  host_.SendEvent(Environment::WeatherEvent::kClockRunning, &clockRunning_, sizeof(clockRunning_));
  host_.SendEvent(Environment::WeatherEvent::kLocalLightsEnabled, &localLightsEnabled_,
                  sizeof(localLightsEnabled_));
  const auto elapsed = WriteEventTime(elapsed_);
  host_.SendEvent(Environment::WeatherEvent::kTransitionElapsed, elapsed.data(), elapsed.size());
  const auto duration = WriteEventTime(duration_);
  host_.SendEvent(Environment::WeatherEvent::kTransitionDuration, duration.data(), duration.size());
  host_.SendEvent(Environment::WeatherEvent::kCelestialStep, &celestialStep_, sizeof(celestialStep_));
  host_.SendEvent(Environment::WeatherEvent::kCurrentWeatherName, currentName_.data(), currentName_.size());
  host_.SendEvent(Environment::WeatherEvent::kNextWeatherName, nextName_.data(), nextName_.size());
  host_.SendEvent(Environment::WeatherEvent::kCelestialVectorA, &celestialA_, sizeof(celestialA_));
  host_.SendEvent(Environment::WeatherEvent::kCelestialVectorB, &celestialB_, sizeof(celestialB_));
  host_.SendEvent(Environment::WeatherEvent::kCelestialFactor, &celestialFactor_, sizeof(celestialFactor_));
}

}  // namespace Application::Scene::Actor::Map::Environment
