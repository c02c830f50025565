#include "src/Dw/Renderer/Lighting/LightEnv.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

// Per slot: how many lights the slot may hand out before its candidates are
// ranked, and the counter that keeps it silent while not 0.
constexpr std::int32_t kSlotLimits[LightEnv::kSlotCount] = {1, 4, 2, 3, 3, 1};
std::int32_t g_suppression[LightEnv::kSlotCount] = {};
LightFilterCallback g_filter = nullptr;

struct Candidate {
  LightNode* light;
  float weight;
};

}  // namespace

LightEnv::LightSlot::~LightSlot() {
  guard = kDeadGuard;
}

LightEnv::LightSlot& LightEnv::LightSlot::operator=(const LightSlot& other) {
  if (&other == this) return *this;
  guard = other.guard;
  word = other.word;
  colour = other.colour;
  vector = other.vector;
  lights = other.lights;
  return *this;
}

LightEnv::~LightEnv() {
  guard_ = kDeadGuard;
}

LightEnv::LightEnv(const LightEnv& other) : DwMemoryObject(), guard_(other.guard_) {
  for (int s = 0; s < kSlotCount; ++s) slots_[s] = other.slots_[s];
}

LightEnv& LightEnv::operator=(const LightEnv& other) {
  if (&other == this) return *this;
  guard_ = other.guard_;
  for (int s = 0; s < kSlotCount; ++s) slots_[s] = other.slots_[s];
  return *this;
}

void LightEnv::AddLight(int slot, LightNode* light) {
  if (Valid(slot)) slots_[slot].lights.push_back(light);
}

void LightEnv::AddLights(int slot, LightNode* const* lights, std::uint32_t count) {
  if (lights == nullptr) return;
  for (std::uint32_t i = 0; i < count; ++i)
    if (lights[i] != nullptr) AddLight(slot, lights[i]);
}

void LightEnv::AddLightSet(int slot, const LightSet& set) {
  if (!Valid(slot)) return;
  for (std::uint32_t i = 0; i < set.GetLightCount(); ++i) slots_[slot].lights.push_back(set.GetLight(i));
}

void LightEnv::RemoveLight(int slot, const LightNode* light) {
  if (!Valid(slot)) return;
  std::vector<LightNode*>& lights = slots_[slot].lights;
  auto found = std::find(lights.begin(), lights.end(), light);
  if (found != lights.end()) lights.erase(found);
}

void LightEnv::RemoveLightSet(int slot, const LightSet& set) {
  for (std::uint32_t i = 0; i < set.GetLightCount(); ++i) RemoveLight(slot, set.GetLight(i));
}

void LightEnv::ClearSlot(int slot) {
  if (Valid(slot)) std::vector<LightNode*>().swap(slots_[slot].lights);
}

void LightEnv::ClearSlots() {
  for (int s = 0; s < kSlotCount; ++s) ClearSlot(s);
}

std::uint32_t LightEnv::GetLightCount(int slot) const {
  return Valid(slot) ? static_cast<std::uint32_t>(slots_[slot].lights.size()) : 0u;
}

LightNode* LightEnv::GetLight(int slot, std::uint32_t index) const {
  if (!Valid(slot) || index >= slots_[slot].lights.size()) return nullptr;
  return slots_[slot].lights[index];
}

std::uint32_t LightEnv::GetSlotWord(int slot) const {
  return Valid(slot) ? slots_[slot].word : 0u;
}

void LightEnv::SetSlotWord(int slot, std::uint32_t word) {
  if (Valid(slot)) slots_[slot].word = word;
}

Math::Vector LightEnv::GetSlotColor(int slot) const {
  return Valid(slot) ? slots_[slot].colour : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

void LightEnv::SetSlotColor(int slot, const Math::Vector& colour) {
  if (Valid(slot)) slots_[slot].colour = colour;
}

Math::Vector LightEnv::GetSlotVector(int slot) const {
  return Valid(slot) ? slots_[slot].vector : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

void LightEnv::SetSlotVector(int slot, const Math::Vector& vector) {
  if (Valid(slot)) slots_[slot].vector = vector;
}

void LightEnv::DrawLights(int slot) const {
  for (int s = 0; s < kSlotCount; ++s) {
    if (slot >= 0 && s != slot) continue;
    for (const LightNode* light : slots_[s].lights)
      if (light != nullptr) light->DrawDebug();
  }
}

int LightEnv::CollectLights(const LightEnv* other, const DrawableNode* drawable, const Math::Vector bounds[2],
                            LightNode** outLights, std::int32_t* outSlots, std::int32_t* slotUseCounts,
                            int maxLights, int maxGroup1Lights, Math::Vector* ambient,
                            std::uint32_t* outGroupBits) const {
  const Math::Vector& lo = bounds[0];
  const Math::Vector& hi = bounds[1];
  const Math::Vector centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f,
                            (lo.w + hi.w) * 0.5f};
  const float ex = hi.x - lo.x, ey = hi.y - lo.y, ez = hi.z - lo.z, ew = hi.w - lo.w;
  const float radius = 0.5f * std::sqrt(ex * ex + ey * ey + ez * ez + ew * ew);

  int n = 0;
  int groupCounts[2] = {0, 0};
  std::uint32_t groupBits = 0;
  const LightSlot* sources[2] = {nullptr, nullptr};
  Candidate candidates[kMaxCandidates];

  for (int s = 0; s < kSlotCount; ++s) {
    if (g_suppression[s] != 0) continue;
    sources[0] = &slots_[s];
    sources[1] = (other != nullptr && other != this) ? &other->slots_[s] : nullptr;
    const int group = s < kGroup1First ? 0 : 1;
    const int limit = group == 0 ? maxLights : maxGroup1Lights;
    if (groupCounts[group] >= limit) continue;

    int found = 0;
    for (const LightSlot* source : sources) {
      if (source == nullptr) continue;
      for (LightNode* light : source->lights) {
        if (light == nullptr || !light->IsEnabled()) continue;
        if (light->GetCategory() != 0 && g_filter != nullptr && !g_filter(drawable, light->GetCategory()))
          continue;
        float weight = 0.0f;
        switch (light->GetType()) {
          case LightType::DIRECTIONAL:
            weight = light->GetLuminance() * light->GetIntensity();
            break;
          case LightType::SPOT:
          case LightType::POINT:
            weight = light->ComputeAttenuation(centre, radius) * light->GetLuminance();
            break;
          case LightType::AMBIENT:
            if (ambient != nullptr) {
              Math::Vector scaled;
              light->GetColor().Scale(scaled, light->GetIntensity());
              *ambient += scaled;
            }
            continue;
          default:
            continue;
        }
        if (std::fabs(weight) > kMinimumWeight && found < kMaxCandidates)
          candidates[found++] = {light, weight};
      }
    }

    if (groupCounts[group] + found > limit || slotUseCounts[s] + found > kSlotLimits[s]) {
      // Ascending priority value; within one priority the heavier first.
      for (int i = 0; i < found; ++i) {
        for (int j = i + 1; j < found; ++j) {
          const std::int32_t pi = candidates[i].light->GetPriority();
          const std::int32_t pj = candidates[j].light->GetPriority();
          if (pj < pi || (pj == pi && candidates[j].weight >= candidates[i].weight))
            std::swap(candidates[i], candidates[j]);
        }
      }
    }

    for (int k = 0; k < found && n < maxLights; ++k) {
      outLights[n] = candidates[k].light;
      outSlots[n] = s;
      ++slotUseCounts[s];
      ++groupCounts[group];
      if (group == 1) groupBits |= 1u << n;
      ++n;
    }
  }
  if (outGroupBits != nullptr) *outGroupBits = groupBits;
  return n;
}

std::int32_t LightEnv::GetSlotLimit(int slot) {
  return Valid(slot) ? kSlotLimits[slot] : 0;
}

std::int32_t LightEnv::GetSuppressionCounter(int slot) {
  return Valid(slot) ? g_suppression[slot] : 0;
}

void LightEnv::RaiseSuppression(int slot) {
  if (Valid(slot)) ++g_suppression[slot];
}

void LightEnv::LowerSuppression(int slot) {
  if (Valid(slot) && g_suppression[slot] > 0) --g_suppression[slot];
}

void LightEnv::SetSuppressionCounter(int slot, std::int32_t value) {
  if (Valid(slot)) g_suppression[slot] = value;
}

void LightEnv::SetLightFilter(LightFilterCallback filter) {
  g_filter = filter;
}

LightFilterCallback LightEnv::GetLightFilter() {
  return g_filter;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
