// A base-object kind over a mutated layout image: its definition record and
// one instance record, through binding, instance building, the kind's
// accessors, a parent move, resource resolution and release, on recording
// doubles of the managers. The application's parts that read the image go
// along: a time line's schedule over a day and a light's distance fade.
// Afterwards every object the factory made must be gone.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/TalmereLightProperty.h"
#include "Application/Scene/Actor/Map/Kinds/TalmereTimeLineProperty.h"
#include "Application/Scene/Actor/Map/Model/LayoutModelInstance.h"
#include "src/Lay/Default/External/Fw/ScreenEnvParameterTransfer.h"
#include "src/Lay/Library/Kinds/KindDoubles.h"
#include "src/Lay/Library/Kinds/LayoutKinds.h"
#include "support/LayoutDoubles.h"
#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"

namespace {
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
namespace M = YORB::Ulka::Engine::Math;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

constexpr std::size_t kMaxInput = 1u << 20;
constexpr std::uint32_t kLoopLimit = 300;

struct Prefix {
  std::uint8_t kind;   // index into the kind table
  std::uint8_t flags;  // bit 0: resolve with a reload; bit 1: no set-up listener
  std::uint16_t unused;
  std::uint32_t definition;
  std::uint32_t instance;
};

// Resolves every other requested name to a node of its own.
class AlternateListener : public L::ILayoutSetupListener, public L::ILayoutResourceContext {
 public:
  void ResolveReferences(L::LayoutReferenceRequest& request) override {
    if (request.results == nullptr || !request.results->Resize(request.pairCount)) return;
    for (std::uint32_t i = 0; i < request.pairCount; ++i)
      (*request.results)[i] =
          request.resolver != nullptr && i % 2 == 0
              ? request.resolver->ResolveResource(request.pairs[i].typeCode, request.pairs[i].name)
              : nullptr;
  }
  ResourceNode* ResolveResource(std::uint32_t typeCode, const char* name16) override {
    nodes.emplace_back(new ResourceNode());
    char name[17] = {};
    std::strncpy(name, name16 != nullptr ? name16 : "", 16);
    nodes.back()->SetName(name);
    nodes.back()->SetType(typeCode);
    return nodes.back().Get();
  }
  C::Chronograph* GetChronograph() override { return nullptr; }
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode>> nodes;
};

class EveryNodeBindInfo : public L::ILayoutResourceBindInfo {
 public:
  explicit EveryNodeBindInfo(AlternateListener& listener, bool reload)
      : listener_(listener), reload_(reload) {}
  bool IsReady() const override { return true; }
  bool IsReloadRequested() const override { return reload_; }
  ResourceNode* GetResourceNode(std::uint32_t index) override {
    return index < kLoopLimit ? listener_.ResolveResource(0, "bound") : nullptr;
  }
  void RequestResource(const char*, std::uint32_t, ResourceNode*) override {}
  void ResetRequests() override {}

 private:
  AlternateListener& listener_;
  bool reload_;
};

void TouchAccessors(L::ILayoutBaseObject* base) {
  C::DebugLines lines;
  base->DumpDebugInfo(lines);
  const std::uint32_t resources = base->GetResourceCount();
  for (std::uint32_t i = 0; i < resources && i < kLoopLimit; ++i) {
    const char* id = base->GetResourceId(i);
    if (id != nullptr) (void)std::strlen(id);
    (void)base->GetResourceType(i);
  }
  if (auto* path = dynamic_cast<L::EnemyPathBaseObject*>(base)) {
    for (std::uint32_t i = 0; i < path->GetPointCount() && i < kLoopLimit; ++i) {
      M::Vector p;
      float a = 0, b = 0;
      path->GetPoint(i, p, a, b);
      (void)path->GetPointValue2(i);
      if (const char* name = path->GetPointName(i)) (void)std::strlen(name);
      for (std::uint32_t j = 0; j < path->GetPointLinkCount(i) && j < kLoopLimit; ++j)
        (void)path->GetPointLink(i, j);
    }
    for (std::uint32_t i = 0; i < path->GetEdgeCount() && i < kLoopLimit; ++i) {
      std::uint32_t s = 0, e = 0;
      bool f0 = false, f1 = false;
      path->GetEdge(i, s, e, f0, f1);
      if (const char* name = path->GetEdgeName(i)) (void)std::strlen(name);
    }
  }
  if (auto* env = dynamic_cast<L::ScreenEnvBaseObject*>(base)) {
    for (std::int32_t i = -1; i < env->GetGlareDirectionCount() + 1 && i < 64; ++i) {
      M::Vector v;
      env->GetGlareDirection(i, v);
      (void)env->GetGlareDirectionFloat(i, 0x14);
    }
    for (std::int32_t i = -1; i < env->GetFogEntryCount() + 1 && i < 64; ++i) {
      (void)env->GetFogVectorB(i);
      (void)env->GetFogEntryScalar(i, 2);
      env->SetFogVectorA(i, {1, 2, 3, 4});
    }
    env->SetGlareThreshold(env->GetGlareThreshold());
    env->SetShadowColor(env->GetShadowColor());
    if (const std::uint8_t* lut = env->GetLutTable()) {
      std::uint8_t copy[768];
      std::memcpy(copy, lut, sizeof copy);
      env->SetLutTable(copy);
    }
    (void)env->GetBlurPosition();
    // The transfer into the post-effect record and back, by the record's version.
    YORB::Ulka::Engine::Lay::Default::External::Fw::Utils::PostEffectParameter parameters;
    YORB::Ulka::Engine::Lay::Default::External::Fw::Utils::ReadScreenEnvParameters(parameters, *env);
    YORB::Ulka::Engine::Lay::Default::External::Fw::Utils::WriteScreenEnvParameters(*env, parameters);
  }
  if (auto* sound = dynamic_cast<L::SEBaseObject*>(base)) {
    const char* first = nullptr;
    const char* second = nullptr;
    if (sound->GetBlendZoneNames(first, second)) (void)(std::strlen(first) + std::strlen(second));
  }
  if (auto* model = dynamic_cast<L::IBGModelBaseObject*>(base)) {
    M::Vector lo, hi;
    model->GetBoundingBox(lo, hi);
    for (std::uint32_t i = 0; i < model->GetSubResourceCount() && i < kLoopLimit; ++i) {
      (void)model->IsGlobalTimeMotion(i);
      (void)model->GetGlobalTimeOffset(i);
    }
  }
  if (auto* wind = dynamic_cast<L::WindBaseObject*>(base))
    for (std::uint32_t i = 0; i < wind->GetEntryCount() && i < kLoopLimit; ++i) (void)wind->GetEntryData(i);
  if (auto* cube = dynamic_cast<L::CubeMapBaseObject*>(base))
    for (std::uint32_t i = 0; i < cube->GetTextureCount() && i < kLoopLimit; ++i) (void)cube->GetEntryCode(i);
  if (auto* attribute = dynamic_cast<L::AttributeBaseObject*>(base)) {
    for (std::uint32_t i = 0; i < attribute->GetAttributeCount() && i < kLoopLimit; ++i) {
      (void)attribute->GetAttributeText(i);
      (void)attribute->GetAttributeElementCount(i);
    }
    (void)attribute->GetNamedValue("name", nullptr);
  }
  if (auto* timeline = dynamic_cast<L::TimeLineBaseObject*>(base)) (void)timeline->GetSchedulerBin();
}

namespace K = Application::Scene::Actor::Map::Kinds;

class DayWeather final : public K::IKindWeather {
 public:
  std::int32_t code = 0;
  std::uint64_t seconds = 0;
  std::int32_t GetWeatherCode() const override { return code; }
  std::uint64_t GetLightingSeconds() const override { return seconds; }
  std::int32_t GetMode() const override { return 1; }
  float GetTransitionProgress() const override { return 1.0f; }
  float GetInteriorFade() const override { return 1.0f; }
  int FindWeatherLayout(const void*) const override { return -1; }
  void AddLocalLight(YORB::Ulka::Engine::Dw::Renderer::LightNode*, const K::KindVector&,
                     const K::KindLocalLightOwner&) override {}
  void RemoveLocalLight(const YORB::Ulka::Engine::Dw::Renderer::LightNode*) override {}
};

// Runs the schedule of every weather code the table names over a day.
void RunSchedule(const L::ImageView& view, L::Record definition) {
  const K::ScheduleTable table = K::ScheduleTable::Read(view, definition);
  DayWeather weather;
  for (std::uint32_t i = 0; i < table.Count() && i < 8; ++i) {
    K::TalmereTimeLineInstanceObjectProperty line(nullptr, table, "", 0);
    weather.code = table.CodeAt(i);
    for (std::uint64_t half = 0; half < 48; ++half) {
      weather.seconds = half * 1800 + 1799;
      line.ApplySchedule(&weather);
    }
  }
}

// The application light's fade and registration on the built light node.
void RunLightFade(L::ILayoutInstanceObject* object, const void* layout) {
  auto* light = dynamic_cast<L::LightInstanceObjectProperty*>(object->GetInstanceProperty());
  if (light == nullptr) return;
  const K::LightFadeDistances fade{light->GetFadeInStart(), light->GetFadeInEnd(), light->GetFadeOutStart(),
                                   light->GetFadeOutEnd()};
  DayWeather weather;
  std::uint32_t flags = 0;
  for (std::uint32_t bit = 0; bit < 4; ++bit) flags |= light->GetSelectionFlag(bit) ? 1U << bit : 0U;
  K::TalmereLightInstanceObjectProperty app(light->GetLightNode(), fade, 8193, {layout, nullptr, flags});
  app.OnLightTransformUpdated({1, 2, 3, 1}, &weather);
  for (const float d : {0.0f, fade.fadeInStart, fade.fadeInEnd, fade.fadeOutStart, fade.fadeOutEnd, 1e30f})
    app.UpdateGlobalTime({d, 0, 0, 1});
  app.OnRelease(&weather);
}

// The map's model drawable over a BG instance: set-up with the instance's
// part placements, moves, part and whole visibility, boxes and release. The
// recording model refuses (throws on) any slot outside its instance array.
void RunMapModelDrawable(L::ILayoutInstanceObject* object) {
  namespace Map = Application::Scene::Actor::Map;
  namespace MapModel = Application::Scene::Actor::Map::Model;
  MapModel::LayoutModelInstance instance(*object);
  if (instance.GetType() != 1 && instance.GetType() != 2) return;
  MapModel::TestDoubles::CullingView view;
  MapModel::TestDoubles::Host host(view);
  MapModel::TestDoubles::LayoutInfo layout;
  MapModel::MapModelShareGroups groups;
  instance.SetLayout(&layout);
  instance.SetBlock(&groups);
  const MapModel::BgInstanceRecord record = instance.GetRecord();
  const std::uint32_t placements = record.GetPlacementCount();
  {
    MapModel::LayDefaultModelObject drawable(host);
    M::Matrix parent;
    parent.SetScaling({2, 2, 2, 1});
    if (!drawable.Setup(MapModel::TestDoubles::kModelNode, &instance, parent)) return;
    groups.SetUpShareGroups();
    drawable.Activate();
    drawable.SetWorldMatrix(parent);
    for (std::uint32_t i = 0; i < placements && i < kLoopLimit; ++i) {
      MapModel::PartPlacement placement;
      if (!record.GetPlacement(i, placement)) continue;
      if (placement.name != nullptr) (void)std::strlen(placement.name);
      drawable.SetPartVisible(false, placement.name);
      drawable.SetPartVisible(true, placement.name);
    }
    drawable.SetPartVisible(false, "no such part");
    MapModel::AABB box{};
    drawable.GetWorldBoundingBox(box);
    drawable.SetVisible(false);
    drawable.SetVisible(true);
    if (MapModel::BgModelActor* actor = drawable.GetOwnActor()) actor->LateUpdate();
  }
  if (!host.actors.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(Prefix) || size > kMaxInput) return 0;
  Prefix prefix;
  std::memcpy(&prefix, data, sizeof prefix);
  const std::vector<std::uint8_t> image(data + sizeof prefix, data + size);
  const L::BaseObjectKindInfo& kind = L::kBaseObjectKinds[prefix.kind % L::kBaseObjectKindCount];
  LayoutDoubles::LayoutLibraryScope library;
  KindDoubles::ServicesScope services;
  AlternateListener listener;
  {
    LayoutDoubles::RecordingLayoutManager manager(image);
    const L::ImageView& view = manager.GetImage();
    L::Record definition =
        prefix.definition != 0 ? view.Bytes(prefix.definition, L::kRecordHeaderSize) : nullptr;
    L::ILayoutBaseObject* base = library.factory.CreateBaseObject(static_cast<std::int32_t>(kind.type));
    if (base == nullptr || definition == nullptr) {
      if (base != nullptr) base->Release();
      return 0;
    }
    base->SetResourceBin(definition, view);
    base->BindResources({&manager, (prefix.flags & 2) != 0 ? nullptr : &listener});
    TouchAccessors(base);
    if (kind.type == 7) RunSchedule(view, definition);
    L::ILayoutInstanceObject* object = nullptr;
    if (L::Record record = view.Bytes(prefix.instance, L::InstanceRecord::kSize);
        record != nullptr && prefix.instance != 0 && kind.type != 18) {
      object = library.factory.CreateInstanceObject();
      L::LayoutInstanceSetupInfo info;
      info.record = record;
      info.baseObject = base;
      info.manager = &manager;
      object->Setup(info);
      M::Matrix parent;
      parent.SetScaling({2, 2, 2, 1});
      object->ApplyParentTransform(parent);
      if (L::ILayoutInstanceObjectProperty* property = object->GetInstanceProperty()) {
        property->BuildIfNeeded();
        property->UpdateGlobalTime(0);
        RunMapModelDrawable(object);
        C::DebugLines lines;
        property->DumpDebugInfo(lines);
      }
      RunLightFade(object, &manager);
    }
    EveryNodeBindInfo bind(listener, (prefix.flags & 1) != 0);
    base->ResolveResources(&bind, true);
    C::TDynamicPointerArray<L::ResourceNode> released;
    base->ReleaseResources(released);
    if (object != nullptr) object->Release();
    base->Release();
  }
  if (!library.factory.AllCountsZero()) std::abort();
  return 0;
}
