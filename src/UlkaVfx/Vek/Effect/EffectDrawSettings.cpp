#include "src/UlkaVfx/Vek/Effect/EffectDrawSettings.h"

#include <unordered_set>
#include <vector>

namespace YORB::Ulka::Engine::UlkaVfx::Vek {
namespace {

namespace VV = Vfx::Vek;

// True when `ancestor` is above `candidate`. Parent pointers of effects
// whose parent is gone are left dangling by the engine, so the walk steps
// only onto effects of the context's list (`live`) or the ancestor itself.
bool IsBelow(const VV::BaseUpdatableEffect* candidate, const VV::BaseUpdatableEffect* ancestor,
             const std::unordered_set<const VV::BaseUpdatableEffect*>& live) {
  for (const VV::BaseUpdatableEffect* p = candidate->GetParent(); p != nullptr; p = p->GetParent()) {
    if (p == ancestor) return true;
    if (live.count(p) == 0) return false;
  }
  return false;
}

}  // namespace

EffectDrawSettings& EffectDrawSettings::Instance() {
  static EffectDrawSettings index;
  return index;
}

EffectDrawSettings::~EffectDrawSettings() = default;

void EffectDrawSettings::ApplyOne(VV::Effect& effect, const Change& change) {
  bool added = false;
  {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = records_.try_emplace(&effect);
    change(it->second);
    added = inserted;
  }
  // Listening from the first record on: the release drops it. The effect
  // keeps a listener once, so a record made again after Forget is safe.
  if (added) effect.AddListener(this);
}

void EffectDrawSettings::Apply(VV::Effect& effect, const Change& change) {
  ApplyOne(effect, change);
  VV::Context& context = effect.GetContext();
  const std::uint32_t capacity = context.GetListLength(static_cast<int>(VV::EffectList::All));
  if (capacity == 0) return;
  std::vector<VV::BaseUpdatableEffect*> all(capacity);
  all.resize(context.GetEffects(all.data(), capacity, 0));
  const std::unordered_set<const VV::BaseUpdatableEffect*> live(all.begin(), all.end());
  for (VV::BaseUpdatableEffect* candidate : all) {
    if (candidate == &effect || !IsBelow(candidate, &effect, live)) continue;
    // Only full and unconformable effects draw; the base kind (the context's
    // root) has no units.
    if (auto* child = dynamic_cast<VV::Effect*>(candidate)) ApplyOne(*child, change);
  }
}

EffectDrawSettings::Surroundings EffectDrawSettings::Find(const VV::BaseUpdatableEffect* effect) const {
  if (effect == nullptr) return Surroundings{};
  std::lock_guard lock(mutex_);
  auto it = records_.find(effect);
  // One step up only: a parent is known to be alive only while it has a
  // record (records go with their effects), and its parent is not.
  if (it == records_.end()) it = records_.find(effect->GetParent());
  return it != records_.end() ? it->second : Surroundings{};
}

bool EffectDrawSettings::Has(const VV::BaseUpdatableEffect* effect) const {
  std::lock_guard lock(mutex_);
  return records_.count(effect) != 0;
}

void EffectDrawSettings::Forget(const VV::BaseUpdatableEffect* effect) {
  std::lock_guard lock(mutex_);
  records_.erase(effect);
}

std::size_t EffectDrawSettings::GetRecordCount() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
