// Effect instance records: the whole-record check, effect data built from an
// accepted record against the engine's control modules, then a few frames of
// an effect over that data through every pass, and a leaf's placement; then
// the record's own unit tree (the full effect kind) through the same passes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
  if (size > 1u << 20) return 0;
  // The reader asks for a 4-byte aligned image, as a loaded resource is.
  std::vector<std::uint32_t> words((size + 3) / 4);
  if (size != 0) std::memcpy(words.data(), data, size);
  Vek::Manager manager;
  Vek::Context* context = manager.CreateDefaultContext();
  context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  std::unique_ptr<Vek::Data::Effect> effect = context->CreateEffectData(words.data(), size, nullptr);
  if (effect == nullptr) return 0;
  (void)effect->FindNameNumber("Root");
  (void)effect->FindControlById(-3);
  if (auto leaf = Vek::Data::Leaf::Create(*context, *effect, nullptr, nullptr)) {
    float box[2][4];
    float a = 0.0f;
    float b = 0.0f;
    (void)leaf->GetPlacement(box, a, b);
  }
  auto* running = new Vek::BaseUpdatableEffect(*context, context->GetRootEffect());
  running->Register();
  running->remainingFrames = effect->lifeExtra % 20000;
  running->Play();
  if (Vek::Effect* tree = Vek::Effect::Create(*context, *effect, nullptr)) {
    tree->Play();
    tree->RequestEnd(1);
  }
  constexpr int kFrames = 4;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::int64_t ticks = 5000;
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    manager.Settle();
  }
  context->DestroyAllEffects();
  return 0;
}
