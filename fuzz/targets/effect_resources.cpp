// Effect resource files: the input is a run of files, each a kind byte
// (effect, leaf, leaf instance, model, texture), a 32-bit length and the
// file; every file becomes a node through its factory (images checked,
// references linked, built), then effects are made by item id and by
// position from the tables, and everything is released.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/ResourceNodeFactories.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

namespace {
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace UF = YORB::Ulka::Engine::UlkaVfx::Vek::Factory;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace ExR = Vek::ExResource;

template <class Node>
struct Holding : UF::EffectNodeFactory<Node> {
  using UF::EffectNodeFactory<Node>::EffectNodeFactory;
  void OnNodeCreated(Node* node) override {
    this->GetReference()->AddResource(node, this->GetReference()->GetResourceCount());
  }
};

template <class Node>
void Make(UR::UlkaResourceReference& reference, const std::uint8_t* data, std::uint32_t size) {
  Holding<Node> factory(&reference);
  Res::ResourceNode* node = nullptr;
  factory.Create(&node, 0, "fuzz", data, size, nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  auto exManager = std::make_unique<ExR::ExResourceManager>(*context);
  exManager->SetImmediate(true);
  auto reference = std::make_unique<UR::UlkaResourceReference>(*exManager);
  std::size_t at = 0;
  while (size - at >= 5) {
    const std::uint8_t kind = data[at];
    std::uint32_t length = 0;
    std::memcpy(&length, data + at + 1, 4);
    at += 5;
    if (length > size - at) length = static_cast<std::uint32_t>(size - at);
    switch (kind % 5) {
      case 0:
        Make<UR::EffectResourceSgnode>(*reference, data + at, length);
        break;
      case 1:
        Make<UR::LeafResourceSgnode>(*reference, data + at, length);
        break;
      case 2:
        Make<UR::LeafinsResourceSgnode>(*reference, data + at, length);
        break;
      case 3:
        Make<UR::ModelResourceSgnode>(*reference, data + at, length);
        break;
      default:
        Make<UR::TextureResourceSgnode>(*reference, data + at, length);
        break;
    }
    at += length;
  }
  for (std::int32_t i = 0; i < reference->GetResourceCount(); ++i) {
    auto* node = static_cast<UR::BaseResourceSgnode*>(reference->GetResource(i));
    auto* r = node->GetExResource();
    if (r == nullptr || (r->GetKind() != ExR::Kind::Leaf && r->GetKind() != ExR::Kind::Leafins)) continue;
    auto* table = static_cast<ExR::ExLeafResource*>(r);
    for (std::uint32_t id : {1u, 2u, 0x40001u, 0x40002u, 0x60001u})
      if (Vek::Effect* e = table->CreateEffect(id)) e->Kill();
    for (std::int32_t p = 0; p < 3; ++p)
      if (Vek::Effect* e = table->CreateEffectByIndex(p)) e->Kill();
    r->MoveImage();
  }
  reference.reset();
  manager.reset();
  exManager.reset();
  return 0;
}
