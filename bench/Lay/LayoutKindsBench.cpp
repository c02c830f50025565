// The base-object kinds on the recording doubles, each series beside a plain
// loop doing the same work:
// - ApplyParentTransform over 2,000 instances of the main-road kinds (BG
//   parts, light, sound emitter, collision box, occluder) against Eigen doing
//   the same local x parent products (goal: within 1.3x);
// - BindResources of 1,000 BG definitions with four sub-resources each through
//   the default set-up listener against the same 16-byte name lookups in a
//   std::map (goal: within 1.5x).

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/Lay/Library/DefaultSetupListenerWithReferenceResource.h"
#include "src/Lay/Library/Kinds/KindDoubles.h"
#include "src/Lay/Library/Kinds/LayoutKinds.h"
#include "support/LayoutDoubles.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace {

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace M = YORB::Ulka::Engine::Math;
namespace T = Tools::LayoutData;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
using LayoutDoubles::LayoutImageWriter;

constexpr int kInstances = 2000;
constexpr int kDefinitions = 1000;
constexpr int kSubResources = 4;

// 2,000 placed instances, a fifth of each main-road kind.
class PlacedLayout {
 public:
  PlacedLayout() {
    const std::int32_t kinds[] = {2, 4, 6, 9, 10};
    std::vector<std::uint32_t> definitions;
    for (const std::int32_t kind : kinds) {
      const L::BaseObjectKindInfo* info = L::FindBaseObjectKind(static_cast<std::uint32_t>(kind));
      const std::uint32_t at =
          writer.Header(writer.KindClass(info->classPath), info->name, T::KindRecordSize(kind));
      if (kind == 2) T::WriteModelRecord(writer.image, at, {"rock", "", "", {}, -1}, false);
      if (kind == 4) T::WriteLightRecord(writer.image, at, {});
      if (kind == 6) T::WriteSoundEmitterRecord(writer.image, at, {"bank", 3, true, {}});
      definitions.push_back(at);
    }
    std::vector<std::uint32_t> records;
    for (int i = 0; i < kInstances; ++i) {
      LayoutImageWriter::Instance instance;
      instance.id = "I" + std::to_string(i);
      instance.translation[0] = static_cast<float>(i);
      instance.rotation[1] = 0.001f * static_cast<float>(i);
      records.push_back(writer.InstanceObject(instance));
      const std::uint32_t data = writer.image.Append(44);
      writer.image.PutPointer(records.back() + 16, data);
    }
    resource_ = names_.Add("rock");
    manager_ = std::make_unique<LayoutDoubles::RecordingLayoutManager>(writer.image.Bytes());
    const L::ImageView& view = manager_->GetImage();
    for (int i = 0; i < kInstances; ++i) {
      L::Record definition = view.Base() + definitions[static_cast<std::size_t>(i) % definitions.size()];
      L::ILayoutBaseObject* base = manager_->FindBaseObject(definition);
      if (base == nullptr) base = manager_->CreateBaseObjectFromRecord(definition, &names_);
      L::ILayoutInstanceObject* object = library_.factory.CreateInstanceObject();
      L::LayoutInstanceSetupInfo info;
      info.record = view.Base() + records[static_cast<std::size_t>(i)];
      info.baseObject = base;
      info.manager = manager_.get();
      object->Setup(info);
      objects.push_back(object);
    }
  }
  ~PlacedLayout() {
    for (L::ILayoutInstanceObject* object : objects) object->Release();
    manager_.reset();
  }
  PlacedLayout(const PlacedLayout&) = delete;
  PlacedLayout& operator=(const PlacedLayout&) = delete;

  std::vector<L::ILayoutInstanceObject*> objects;

 private:
  class Names : public L::ILayoutSetupListener, public L::ILayoutResourceContext {
   public:
    ResourceNode* Add(const char* name) {
      nodes_.emplace_back(new ResourceNode());
      nodes_.back()->SetName(name);
      nodes_.back()->SetType(L::Kinds::ResourceType::kModel);
      return nodes_.back().Get();
    }
    void ResolveReferences(L::LayoutReferenceRequest& request) override {
      request.results->Resize(request.pairCount);
      for (std::uint32_t i = 0; i < request.pairCount; ++i)
        (*request.results)[i] = i == 0 && !nodes_.empty() ? nodes_[0].Get() : nullptr;
    }
    ResourceNode* ResolveResource(std::uint32_t, const char*) override { return nullptr; }
    YORB::Ulka::Engine::Lay::Parvel::Common::Chronograph* GetChronograph() override { return nullptr; }

   private:
    std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode>> nodes_;
  };

  LayoutDoubles::LayoutLibraryScope library_;
  KindDoubles::ServicesScope services_;
  LayoutImageWriter writer;
  Names names_;
  ResourceNode* resource_ = nullptr;
  std::unique_ptr<LayoutDoubles::RecordingLayoutManager> manager_;
};

void ApplyParentTransformKinds(benchmark::State& state) {
  PlacedLayout layout;
  M::Matrix parent;
  parent.SetRotationY(0.3f);
  parent.m[3][0] = 5.0f;
  for (auto _ : state) {
    for (L::ILayoutInstanceObject* object : layout.objects) object->ApplyParentTransform(parent);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(ApplyParentTransformKinds)->Unit(benchmark::kMicrosecond);

void ApplyParentTransformEigen(benchmark::State& state) {
  using Mat = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;
  std::vector<Mat> locals(kInstances), worlds(kInstances);
  for (int i = 0; i < kInstances; ++i) {
    locals[static_cast<std::size_t>(i)] = Mat::Identity();
    locals[static_cast<std::size_t>(i)](3, 0) = static_cast<float>(i);
  }
  Mat parent = Mat::Identity();
  parent(3, 0) = 5.0f;
  for (auto _ : state) {
    for (int i = 0; i < kInstances; ++i)
      worlds[static_cast<std::size_t>(i)].noalias() = locals[static_cast<std::size_t>(i)] * parent;
    benchmark::DoNotOptimize(worlds.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(ApplyParentTransformEigen)->Unit(benchmark::kMicrosecond);

using NameKey = std::array<char, 16>;
using NodeMap = std::map<std::pair<std::uint32_t, NameKey>, ResourceNode*>;

// The name's first 16 bytes (a 16-byte name field need not end in a zero).
NameKey KeyOf(const char* name) {
  NameKey key{};
  std::memcpy(key.data(), name, strnlen(name, key.size()));
  return key;
}

// A layout whose manager resolves names from a map (the layout's resolver).
class ResolvingLayoutManager : public LayoutDoubles::RecordingLayoutManager,
                               public L::ILayoutResourceContext {
 public:
  ResolvingLayoutManager(const std::vector<std::uint8_t>& image, const NodeMap& nodes)
      : RecordingLayoutManager(image, 1), nodes_(nodes) {}
  ResourceNode* ResolveResource(std::uint32_t typeCode, const char* name16) override {
    const auto it = nodes_.find({typeCode, KeyOf(name16)});
    return it != nodes_.end() ? it->second : nullptr;
  }

 private:
  const NodeMap& nodes_;
};

// 1,000 BG definitions naming a model and four motions each.
class BoundDefinitions {
 public:
  BoundDefinitions() {
    for (int d = 0; d < kDefinitions; ++d) {
      const std::string id = "bg" + std::to_string(d);
      const std::uint32_t at = writer_.Header(writer_.KindClass("BaseObjects/BG/BGPartsBaseObject"), id, 84);
      T::ModelDescription model;
      model.model = "model" + std::to_string(d % 50);
      for (int s = 0; s < kSubResources; ++s)
        model.subResources.push_back({"motion" + std::to_string((d + s) % 200)});
      T::WriteModelRecord(writer_.image, at, model, false);
      definitions.push_back(at);
    }
    for (int i = 0; i < 200; ++i) Add("motion" + std::to_string(i), L::Kinds::ResourceType::kMotion);
    for (int i = 0; i < 50; ++i) Add("model" + std::to_string(i), L::Kinds::ResourceType::kModel);
    manager = std::make_unique<ResolvingLayoutManager>(writer_.image.Bytes(), nodes);
    library_.world.layout = manager.get();
    library_.world.layoutId = 1;
  }
  ~BoundDefinitions() { manager.reset(); }
  BoundDefinitions(const BoundDefinitions&) = delete;
  BoundDefinitions& operator=(const BoundDefinitions&) = delete;

  LayoutDoubles::LayoutLibraryScope library_;
  LayoutImageWriter writer_;
  std::vector<std::uint32_t> definitions;
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode>> held;
  NodeMap nodes;
  std::unique_ptr<ResolvingLayoutManager> manager;

 private:
  void Add(const std::string& name, std::uint32_t type) {
    held.emplace_back(new ResourceNode());
    held.back()->SetName(name.c_str());
    held.back()->SetType(type);
    nodes[{type, KeyOf(name.c_str())}] = held.back().Get();
  }
};

void BindResourcesKinds(benchmark::State& state) {
  BoundDefinitions layout;
  std::vector<L::ILayoutBaseObject*> objects;
  for (const std::uint32_t at : layout.definitions) {
    L::ILayoutBaseObject* object = layout.library_.factory.CreateBaseObject(2);
    object->SetResourceBin(layout.manager->GetImage().Base() + at, layout.manager->GetImage());
    objects.push_back(object);
  }
  L::DefaultSetupListenerWithReferenceResource listener;
  for (auto _ : state) {
    for (L::ILayoutBaseObject* object : objects) object->BindResources({layout.manager.get(), &listener});
    benchmark::ClobberMemory();
  }
  for (L::ILayoutBaseObject* object : objects) object->Release();
  state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BindResourcesKinds)->Unit(benchmark::kMicrosecond);

void BindResourcesMap(benchmark::State& state) {
  // The same nodes, names and lookups, without the layout kinds around them.
  BoundDefinitions layout;
  std::vector<std::array<std::string, kSubResources + 1>> names(kDefinitions);
  for (int d = 0; d < kDefinitions; ++d) {
    names[static_cast<std::size_t>(d)][0] = "model" + std::to_string(d % 50);
    for (int s = 0; s < kSubResources; ++s)
      names[static_cast<std::size_t>(d)][static_cast<std::size_t>(s + 1)] =
          "motion" + std::to_string((d + s) % 200);
  }
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode>> slots(kDefinitions *
                                                                            (kSubResources + 1));
  for (auto _ : state) {
    std::size_t slot = 0;
    for (const auto& definition : names)
      for (std::size_t i = 0; i < definition.size(); ++i) {
        const auto it =
            layout.nodes.find({i == 0 ? L::Kinds::ResourceType::kModel : L::Kinds::ResourceType::kMotion,
                               KeyOf(definition[i].c_str())});
        slots[slot++] = it != layout.nodes.end() ? it->second : nullptr;
      }
    benchmark::DoNotOptimize(slots.data());
  }
  state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BindResourcesMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
