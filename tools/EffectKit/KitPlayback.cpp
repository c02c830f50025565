#include "tools/EffectKit/KitPlayback.h"

#include <algorithm>
#include <limits>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/ControlNode.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"
#include "src/Vfx/Vek/Effect/UnitNode.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectKit/EffectKit.h"

namespace Corvane::Tools::EffectKit {

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace ExR = Vek::ExResource;

// Watches one effect: once it is released it must not be touched.
struct Watch : Vek::IEffectListener {
  bool ended = false;
  bool released = false;
  void OnEffectReleased(Vek::BaseUpdatableEffect*) override { released = true; }
  void OnEffectStarted(Vek::BaseUpdatableEffect*) override {}
  void OnEffectLoopEnd(Vek::BaseUpdatableEffect*) override {}
  void OnEffectEnded(Vek::BaseUpdatableEffect*) override { ended = true; }
};

// Adds the live particles of the emitters of `unit` and its children.
void CountParticles(const Vek::Unit::UnitNode& unit, KitPlayback::Trace& trace, std::uint32_t& count) {
  namespace Ctl = YORB::Ulka::Engine::Vfx::VekControl::Controls;
  for (std::uint32_t i = 0; i < unit.ControlCount(); ++i) {
    const Vek::Control::ControlNode* control = unit.ControlAt(i);
    if (control == nullptr || control->Module() == nullptr || control->Data() == nullptr ||
        control->Module()->moduleNumber != Ctl::kParticleEmitterNumber)
      continue;
    const Ctl::ParticleView& view = static_cast<const Ctl::ParticleEmitterData*>(control->Data())->view;
    count += view.count;
    if (view.count > 1) ++trace.crowdedUnits;
    for (std::uint32_t p = 0; p < view.count; ++p)
      trace.lowestParticle = std::min(trace.lowestParticle, view.particles.position[1][p]);
  }
  for (const Vek::Unit::UnitNode* child : unit.Children()) CountParticles(*child, trace, count);
}

}  // namespace

struct KitPlayback::Loaded {
  std::uint32_t fileId = 0;
  std::unique_ptr<ExR::ExBaseResource> resource;
};

struct KitPlayback::Provider final : ExR::IResourceProvider {
  const std::vector<std::unique_ptr<Loaded>>* loaded = nullptr;
  ExR::ExBaseResource* Find(std::uint32_t tag, const ExR::ResourceId& id) override {
    for (const auto& l : *loaded)
      if (l->resource->GetKindTag() == tag && l->resource->GetResourceId() == id) return l->resource.get();
    return nullptr;
  }
};

KitPlayback::KitPlayback() {
  manager_ = std::make_unique<Vek::Manager>(nullptr);
  context_ = manager_->CreateDefaultContext();
  context_->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context_);
  resources_ = std::make_unique<ExR::ExResourceManager>(*context_);
  resources_->SetImmediate(true);
  provider_ = std::make_unique<Provider>();
  provider_->loaded = &loaded_;
}

KitPlayback::~KitPlayback() {
  // Resources first (leaf tables before what they name), then the context's
  // effects, then what the resource manager kept for them.
  while (!loaded_.empty()) loaded_.pop_back();
  manager_.reset();
  resources_.reset();
}

std::string KitPlayback::Load(std::uint32_t fileId, const std::uint8_t* bytes, std::size_t size) {
  const KitRow* row = FindRow(fileId);
  if (row == nullptr) return "is not a file of the effect kit";
  auto loaded = std::make_unique<Loaded>();
  loaded->fileId = fileId;
  switch (row->kind) {
    case KitKind::kModel:
      loaded->resource = ExR::ExModelResource::Create(*resources_, provider_.get(), bytes, size);
      break;
    case KitKind::kTexture:
      loaded->resource = ExR::ExTextureResource::Create(*resources_, provider_.get(), bytes, size);
      break;
    case KitKind::kEffect:
      loaded->resource = ExR::ExEffectResource::Create(*resources_, provider_.get(), bytes, size);
      break;
    case KitKind::kLeafTable:
      loaded->resource = ExR::ExLeafResource::Create(*resources_, provider_.get(), bytes, size);
      break;
  }
  if (loaded->resource == nullptr)
    return std::string("the effects engine refuses it as a ") + row->tag + " file";
  if (loaded->resource->GetImageError() != ExR::ImageError::None)
    return std::string("the effects engine refuses its image: ") +
           ExR::DescribeImageError(loaded->resource->GetImageError());
  if (loaded->resource->GetResourceId() != ExR::ResourceId::FromText(row->id))
    return std::string("its resource id is not ") + row->id;
  loaded->resource->ProcessNow();
  loaded_.push_back(std::move(loaded));
  return std::string();
}

const KitPlayback::Loaded* KitPlayback::Find(std::uint32_t fileId) const {
  const auto it = std::find_if(loaded_.begin(), loaded_.end(),
                               [fileId](const std::unique_ptr<Loaded>& l) { return l->fileId == fileId; });
  return it == loaded_.end() ? nullptr : it->get();
}

std::string KitPlayback::CheckBuilt(std::uint32_t fileId) const {
  const Loaded* loaded = Find(fileId);
  if (loaded == nullptr) return "is not loaded";
  ExR::ExBaseResource& r = *loaded->resource;
  if (!r.IsBuilt()) return "is not built: " + r.FormatResult(r.GetResult());
  if (auto* model = dynamic_cast<ExR::ExModelResource*>(&r); model != nullptr && model->IsPlaceholder())
    return "model section refused: " + model->GetLoadError();
  if (auto* effect = dynamic_cast<ExR::ExEffectResource*>(&r);
      effect != nullptr && effect->GetEffectData() == nullptr)
    return "no effect data: " + effect->GetDataError();
  for (const ExR::ExBaseResource::Reference& reference : r.References()) {
    const ExR::ExBaseResource* named = reference.resolved;
    const std::string id(
        reinterpret_cast<const char*>(reference.id.words),
        ::strnlen(reinterpret_cast<const char*>(reference.id.words), sizeof reference.id.words));
    if (named == nullptr) return "names " + id + ", which is not loaded";
    if (!named->IsBuilt()) return "names " + id + ", which is not built";
  }
  return std::string();
}

std::vector<std::uint8_t> KitPlayback::TextureImage(std::uint32_t fileId) const {
  const Loaded* loaded = Find(fileId);
  const auto* texture =
      loaded != nullptr ? dynamic_cast<const ExR::ExTextureResource*>(loaded->resource.get()) : nullptr;
  if (texture == nullptr || texture->IsPlaceholder()) return {};
  const Yorb::Misc::InPlace image = texture->GetTextureImage();
  return std::vector<std::uint8_t>(image.Base(), image.Base() + image.Size());
}

void KitPlayback::Frame() {
  manager_->UpdateRoot(kTicksPerFrame);
  manager_->UpdateGraph();
  manager_->UpdateLate();
  // The draw phases run as in the program's frame, though nothing draws here.
  manager_->ConstructDraw();
  context_->BuildDrawData();
  manager_->Settle();
}

KitPlayback::Trace KitPlayback::Play(Vek::Effect* effect, int frames, bool untilEmpty,
                                     const std::string& what) {
  Trace trace;
  trace.lowestParticle = std::numeric_limits<float>::infinity();
  if (effect == nullptr) {
    trace.error = "no effect is made of " + what;
    return trace;
  }
  Watch watch;
  effect->AddListener(&watch);
  effect->Play();
  for (int f = 0; f < frames && !watch.released && !watch.ended; ++f) {
    Frame();
    if (watch.released) break;
    trace.units.push_back(effect->CountUnits());
    std::uint32_t particles = 0;
    if (effect->Root() != nullptr) CountParticles(*effect->Root(), trace, particles);
    trace.particles.push_back(particles);
    if (untilEmpty && trace.units.back() == 0 &&
        *std::max_element(trace.units.begin(), trace.units.end()) > 0)
      break;
  }
  trace.ended = watch.ended || watch.released;
  if (!watch.released) {
    effect->RemoveListener(&watch);
    effect->Kill(true);
  }
  Frame();  // the settle lets go of what was killed
  return trace;
}

KitPlayback::Trace KitPlayback::PlayEffectFile(std::uint32_t fileId, int frames, bool untilEmpty) {
  const Loaded* loaded = Find(fileId);
  auto* effect = loaded != nullptr ? dynamic_cast<ExR::ExEffectResource*>(loaded->resource.get()) : nullptr;
  return Play(effect != nullptr ? effect->CreateEffect() : nullptr, frames, untilEmpty, "the effect file");
}

KitPlayback::Trace KitPlayback::PlayLeafItem(std::uint32_t leafFile, std::uint32_t item, int frames) {
  const Loaded* loaded = Find(leafFile);
  auto* leaf = loaded != nullptr ? dynamic_cast<ExR::ExLeafResource*>(loaded->resource.get()) : nullptr;
  return Play(leaf != nullptr ? leaf->CreateEffect(EffectData::LeafItemId(item)) : nullptr, frames, false,
              "leaf item " + std::to_string(item));
}

}  // namespace Corvane::Tools::EffectKit
