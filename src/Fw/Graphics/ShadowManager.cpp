#include "src/Fw/Graphics/ShadowManager.h"

#include "src/Dw/Device/Texture.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/RenderTargetPool.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

ShadowManager* g_instance = nullptr;

constexpr std::uint32_t kOneLevel = 1;
constexpr std::uint32_t kDefaultPool = 0;
constexpr std::uint32_t kSecondaryFormat = 0;  // the format comes with the extra code

RI::BaseTexture* CreateSecondary(std::uint32_t edge) {
  const RI::TextureDescriptor descriptor{0,
                                         RenderCode::kUsageShadowSecondary,
                                         kDefaultPool,
                                         edge == 0 ? 1 : edge,
                                         edge == 0 ? 1 : edge,
                                         1,
                                         kOneLevel,
                                         kSecondaryFormat,
                                         RenderCode::kExtraShadowSecondary};
  return new (::YORB::Ulka::Engine::Dw::kCategoryTexture) RI::BaseTexture(descriptor);
}

}  // namespace

ShadowManager::ShadowManager(std::uint32_t mapSize, std::uint32_t secondarySize, float scale)
    : mapSize_(static_cast<std::int32_t>(mapSize)),
      secondarySize_(static_cast<std::int32_t>(secondarySize)),
      scale_(scale) {
  g_instance = this;
}

ShadowManager::~ShadowManager() {
  Finalize();
  if (g_instance == this) g_instance = nullptr;
}

ShadowManager* ShadowManager::Instance() {
  return g_instance;
}

void ShadowManager::Initialize(SceneObject::IWorld* world) {
  world_ = world;
  const auto map = static_cast<std::uint32_t>(mapSize_);
  const auto secondary = static_cast<std::uint32_t>(secondarySize_);
  for (RI::BaseTexture*& texture : shadowMaps_)
    texture = RI::BaseTexture::Create(map, map, kOneLevel, RenderCode::kUsageTarget,
                                      RenderCode::kFormatDepth24, kDefaultPool);
  secondary_[0] = CreateSecondary(secondary);
  secondary_[1] = CreateSecondary(secondary);
  secondary_[2] = CreateSecondary(secondary / 2);
  ShadowSettings* settings = Settings();
  if (!settings) return;
  settings->flagWord = kInitialFlagWord;
  settings->secondWord = kInitialSecondWord;
  settings->colour = Math::Vector{0.4f, 0.4f, 0.4f, 0.5f};
  IRendererDrawManager* draw = AsRendererDrawManager(world_->GetDrawManager());
  draw->SetShadowMaps(shadowMaps_[0], shadowMaps_[1]);
  draw->SetSecondaryShadowTextures(secondary_[0], secondary_[1], secondary_[2]);
}

void ShadowManager::Finalize() {
  for (RI::BaseTexture*& texture : shadowMaps_) {
    delete texture;
    texture = nullptr;
  }
  for (RI::BaseTexture*& texture : secondary_) {
    delete texture;
    texture = nullptr;
  }
  world_ = nullptr;
}

ShadowSettings* ShadowManager::Settings() const {
  if (!world_) return nullptr;
  IRendererDrawManager* draw = AsRendererDrawManager(world_->GetDrawManager());
  return draw ? &draw->GetShadowSettings() : nullptr;
}

void ShadowManager::SetColour(const Math::Vector& colour) {
  if (ShadowSettings* s = Settings()) s->colour = colour;
}
void ShadowManager::SetDirectionFixed(bool on) {
  if (ShadowSettings* s = Settings()) s->directionFixed = on ? 1 : 0;
}
void ShadowManager::SetDirection(const Math::Vector& direction) {
  if (ShadowSettings* s = Settings()) s->direction = direction;
}
void ShadowManager::SetVector3(const Math::Vector& value) {
  if (ShadowSettings* s = Settings()) s->vector3 = value;
}
void ShadowManager::SetSwitch2(bool on) {
  if (ShadowSettings* s = Settings()) s->switch2 = on ? 1 : 0;
}
void ShadowManager::SetEnabled(bool on) {
  if (ShadowSettings* s = Settings()) s->enableSwitch = on ? 1 : 0;
}
void ShadowManager::SetBias(float value) {
  if (ShadowSettings* s = Settings()) s->bias = value;
}
float ShadowManager::GetBias() const {
  const ShadowSettings* s = Settings();
  return s ? s->bias : 0.0f;
}
void ShadowManager::SetValue2(float value) {
  if (ShadowSettings* s = Settings()) s->value2 = value;
}
void ShadowManager::SetValue3to5(int index, float value) {
  if (index < 0 || index > 2) return;
  if (ShadowSettings* s = Settings()) s->values3to5[index] = value;
}
void ShadowManager::SetMode(std::uint8_t mode) {
  if (ShadowSettings* s = Settings()) s->flagWord = (s->flagWord & ~0xFFu) | mode;
}
void ShadowManager::SetValue6or7(int index, float value) {
  if (index < 0 || index > 1) return;
  if (ShadowSettings* s = Settings()) s->values6and7[index] = value;
}
void ShadowManager::SetValue8(float value) {
  if (ShadowSettings* s = Settings()) s->value8 = value;
}
void ShadowManager::SetValue9(float value) {
  if (ShadowSettings* s = Settings()) s->value9 = value * scale_;
}
void ShadowManager::SetValue10(float value) {
  if (ShadowSettings* s = Settings()) s->value10 = value;
}
void ShadowManager::SetValue11(float value) {
  if (ShadowSettings* s = Settings()) s->value11 = value;
}
void ShadowManager::SetValue12(float value) {
  if (ShadowSettings* s = Settings()) s->value12 = value;
}
void ShadowManager::SetValue13(float value) {
  if (ShadowSettings* s = Settings()) s->value13 = value;
}
void ShadowManager::SetLocalBoxSwitch(bool on) {
  if (ShadowSettings* s = Settings()) s->localBoxSwitch = on ? 1 : 0;
}
bool ShadowManager::GetLocalBoxSwitch() const {
  const ShadowSettings* s = Settings();
  return s && s->localBoxSwitch != 0;
}
void ShadowManager::SetLocalBox(const Math::Vector& minimum, const Math::Vector& maximum) {
  if (ShadowSettings* s = Settings()) {
    s->localBoxMinimum = minimum;
    s->localBoxMaximum = maximum;
  }
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
