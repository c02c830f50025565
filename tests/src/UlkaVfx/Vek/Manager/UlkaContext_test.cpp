// The engine's own effect context: installed by the engine's manager,
// bound to the engine world (the world-resource reference under the world's
// resource graph, the projection listener on its draw manager) and let go
// of that world before it goes; the render adapters published with it.

#include "src/UlkaVfx/Vek/Manager/UlkaContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/RenderInterface/AdapterSet.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace UV = Engine::UlkaVfx::Vek;
namespace VV = Engine::Vfx::Vek;
namespace SO = Engine::Fw::SceneObject;
namespace SG = Engine::Dw::SceneGraph;
namespace DwR = Engine::Dw::Renderer;

// The world's resource graph as far as the context reads it: its root.
struct Graph : SO::IResourceSceneGraph {
  SG::Held<SG::Resource::ResourceNode> root{new SG::Resource::ResourceNode("scene")};
  SO::ResourceAsyncType CreateResourceNode(SO::ResourceNode**, const SO::ResourceUid&, const char*,
                                           const void*, std::uint32_t, SO::ResourceNode*,
                                           SO::ResourceNodeFactoryArg*) override {
    return SO::ResourceAsyncType{};
  }
  SO::ResourceNode* CreateResourceNodeByName(const char*, const void*, std::uint32_t,
                                             SO::ResourceNode*) override {
    return nullptr;
  }
  void DetachResourceNode(SO::ResourceNode*) override {}
  SO::ResourceNode* FindChildResource(const SO::ResourceUid&, std::uint32_t, SO::ResourceNode*) override {
    return nullptr;
  }
  SO::ResourceNode* FindResource(const SO::ResourceUid&, std::uint32_t) override { return nullptr; }
  SO::ResourceNode* FindChildByName(const char*, SO::ResourceNode*) override { return nullptr; }
  SO::ResourceNode* GetRoot() override { return root.Get(); }
};

struct World : SO::IWorld {
  Graph* graph = nullptr;
  SO::IDrawManager* draws = nullptr;
  SO::IActorContainer* GetActorContainer() override { return nullptr; }
  SO::IResourceSceneGraph* GetResourceSceneGraph() override { return graph; }
  SO::ICameraContainer* GetCameraContainer() override { return nullptr; }
  Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override { return nullptr; }
  SO::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  SO::IDrawManager* GetDrawManager() override { return draws; }
  SO::DrawLayer::IDrawLayerManager* layers = nullptr;
  SO::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return layers; }
  SO::IBGLayoutController* GetBGLayoutController() override { return nullptr; }
};

std::set<const void*> Published(const Engine::Vfx::RenderInterface::AdapterSet& s) {
  return {s.core,
          s.baseTexture,
          s.texture,
          s.volumeTexture,
          s.cubeTexture,
          s.vertexShader,
          s.pixelShader,
          s.vertexBuffer,
          s.indexBuffer,
          s.surface,
          s.vertexDeclaration,
          s.shaderPatch,
          s.rendererPixelShader,
          s.rendererVertexShader,
          s.renderState,
          s.renderTexture};
}

TEST(UlkaContext, TheEnginesManagerMakesItsOwnContextOnceAndPublishesTheAdapters) {
  UV::UlkaManager engine;
  engine.InitializeAfterWorld(nullptr);
  VV::Manager& manager = engine.GetVekManager();
  auto* context = dynamic_cast<UV::UlkaContext*>(manager.GetDefaultContext());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(engine.GetContext(), context);
  EXPECT_EQ(manager.GetCurrentContext(), context);
  EXPECT_EQ(manager.CreateDefaultContext(), context);  // a context exists: nothing new
  EXPECT_EQ(&context->GetExResourceManager().GetContext(), context);
  EXPECT_EQ(engine.GetExResourceManager(), &context->GetExResourceManager());

  // Sixteen distinct instances, none missing; a second engine shares them.
  const Engine::Vfx::RenderInterface::AdapterSet first = Engine::Vfx::RenderInterface::GetAdapters();
  const std::set<const void*> published = Published(first);
  EXPECT_EQ(published.size(), 16u);
  EXPECT_EQ(published.count(nullptr), 0u);
  {
    UV::UlkaManager second;
    second.InitializeAfterWorld(nullptr);
    EXPECT_EQ(Published(Engine::Vfx::RenderInterface::GetAdapters()), published);
    EXPECT_EQ(Engine::Vfx::RenderInterface::GetAdapters().core, first.core);
  }
  EXPECT_EQ(Engine::Vfx::RenderInterface::GetAdapters().core, first.core) << "the sharing engine leaves them";
}

// The engine that made the adapters takes them back when it goes, so the
// memory system finds none of its blocks left at shutdown.
TEST(UlkaContext, TheEngineThatMadeTheAdaptersDestroysThem) {
  {
    UV::UlkaManager engine;
    engine.InitializeAfterWorld(nullptr);
    ASSERT_NE(Engine::Vfx::RenderInterface::GetAdapters().core, nullptr);
  }
  EXPECT_EQ(Published(Engine::Vfx::RenderInterface::GetAdapters()), std::set<const void*>{nullptr})
      << "an empty set is published";
}

// A manager subclass installs its own context; a second one offered later
// is destroyed and the first stays default and current.
TEST(UlkaContext, AManagerKeepsTheFirstContextInstalled) {
  struct Installing : VV::Manager {
    VV::Context* CreateDefaultContext() override {
      VV::Context* first = InstallDefaultContext(std::make_unique<UV::UlkaContext>(this));
      second = InstallDefaultContext(std::make_unique<VV::DefaultContext>(this));
      return first;
    }
    VV::Context* second = nullptr;
  };
  Installing manager;
  VV::Context* context = manager.CreateDefaultContext();
  ASSERT_NE(dynamic_cast<UV::UlkaContext*>(context), nullptr);
  EXPECT_EQ(manager.second, context);
  EXPECT_EQ(manager.GetDefaultContext(), context);
  EXPECT_EQ(manager.GetCurrentContext(), context);
}

// The reference holds nothing of its own and hangs its root node under the
// root of the world's resource graph; without a graph its root hangs
// nowhere. Binding again replaces the reference. It is the external
// resource manager's world reference.
TEST(UlkaContext, TheWorldResourceReferenceHangsUnderTheWorldsGraph) {
  struct Case {
    const char* name;
    bool graph;
  };
  for (const Case& c : {Case{"with a resource graph", true}, Case{"without one", false}}) {
    SCOPED_TRACE(c.name);
    Graph graph;
    World world;
    world.graph = c.graph ? &graph : nullptr;
    UV::UlkaManager engine;
    engine.InitializeAfterWorld(&world);
    UV::UlkaContext* context = engine.GetContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetCommonWorld(), &world);
    UV::Resource::UlkaResourceReference* reference = context->GetWorldResourceReference();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(&reference->GetManager(), &context->GetExResourceManager());
    // Resources made without a provider resolve through it.
    EXPECT_EQ(context->GetExResourceManager().GetWorldResourceReference(), reference);
    ASSERT_NE(reference->GetRootNode(), nullptr);
    EXPECT_EQ(reference->GetRootNode()->GetParent(), c.graph ? graph.root.Get() : nullptr);
    context->SetCommonWorld(&world);
    EXPECT_NE(context->GetWorldResourceReference(), nullptr);
    EXPECT_EQ(context->GetExResourceManager().GetWorldResourceReference(),
              context->GetWorldResourceReference());
    engine.Finalize();
    EXPECT_EQ(context->GetCommonWorld(), nullptr);
  }
}

// Before it has a context the listener does nothing.
TEST(UlkaContext, TheListenerWithoutAContextDoesNothing) {
  UV::UlkaContext::VfxSetupProjectionMappingListner listener;
  listener.OnBeforeLayers();
  listener.OnAfterLayers();
  EXPECT_EQ(listener.GetContext(), nullptr);
  EXPECT_EQ(listener.GetDrawManager(), nullptr);
}

// The context's draw layers follow the world's layer table: one per world
// layer, in order, the layer named "EFF" once more as the default; the
// world's records carry no priority, flag or size bytes, so every layer has
// the neutral ones. Without a layer manager the context has no layers.
TEST(UlkaContext, DrawLayersFollowTheWorldsLayerTable) {
  SO::DrawLayer::DrawLayerRecord background{}, effects{}, overlay{};
  background.name = "BG";
  effects.name = "EFF";
  overlay.name = "UI";
  const SO::DrawLayer::DrawLayerRecord* records[] = {&background, &effects, &overlay};
  SO::DrawLayer::DrawLayerTable table{3, 0, records, nullptr, 0};
  SO::DrawLayer::DrawLayerManager worldLayers;
  worldLayers.Initialize(&table, nullptr);
  Graph graph;
  World world;
  world.graph = &graph;
  world.layers = &worldLayers;
  UV::UlkaManager engine;
  engine.InitializeAfterWorld(&world);
  UV::UlkaContext* context = engine.GetContext();
  ASSERT_NE(context, nullptr);
  const VV::DrawLayer::DrawLayerManager& layers = context->GetDrawLayers();
  ASSERT_EQ(layers.GetLayerCount(), 3);
  for (std::int8_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const VV::DrawLayer::DrawLayerRecord* layer = layers.GetLayer(i);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->index, i);
    EXPECT_EQ(layer->isDefault, 0);
    EXPECT_EQ(layer->priorityBit, 8);
    EXPECT_EQ(layer->counts[1], 1u);
    EXPECT_EQ(layer->width, 1280u);
  }
  const VV::DrawLayer::DrawLayerRecord* fallback = layers.GetLayer(-1);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->index, 255);
  EXPECT_EQ(fallback->isDefault, 1);

  world.layers = nullptr;
  EXPECT_TRUE(context->InitializeDrawLayers(nullptr));
  EXPECT_EQ(layers.GetLayerCount(), 0);
  engine.Finalize();
}

class UlkaContextDraw : public Engine::Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    draws.AddLayer("", draws.CreateBucketSet(4, 4, 0, 0));
    world.draws = &worldDraws;
  }
  // Pushes n casters for this frame; answers how many the pool gave.
  static int Push(UV::UlkaContext& context, int n) {
    int given = 0;
    for (int i = 0; i < n; ++i)
      if (context.GetProjectionCollector().Push(nullptr, {}) != nullptr) ++given;
    return given;
  }

  DwR::DrawManager draws;
  Engine::Fw::Framework::Draw::WorldDrawManager worldDraws{draws};
  World world;
};

// The world's draw manager releases the frame's casters after its layers
// (the pool grows to the frame's demand) until the engine lets go of the
// world; after that its draws never reach the context, not even once the
// engine is gone.
TEST_F(UlkaContextDraw, TheDrawManagerReleasesTheFramesCastersUntilTheEngineLetsGo) {
  auto engine = std::make_unique<UV::UlkaManager>();
  engine->InitializeAfterWorld(&world);
  UV::UlkaContext* context = engine->GetContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->GetRendererDrawManager(), &draws);
  EXPECT_EQ(context->GetProjectionListener().GetDrawManager(), &draws);
  // What control modules reach through the context: the draw manager and
  // the light environment of its draw environment.
  EXPECT_EQ(context->GetLightEnvironment(), draws.GetDefaultDrawEnvHolder().GetLightEnv());
  EXPECT_EQ(UV::GetDrawManager(nullptr), nullptr);
  EXPECT_EQ(UV::GetLightEnvironment(nullptr), nullptr);
  Engine::Vfx::Vek::Context* base = context;
  EXPECT_EQ(base->GetManager(), &engine->GetVekManager());

  const std::uint32_t pool = context->GetProjectionCollector().GetPoolSize();
  EXPECT_EQ(Push(*context, static_cast<int>(pool) + 6), static_cast<int>(pool));
  draws.Draw();
  EXPECT_EQ(context->GetProjectionCollector().GetUsedCount(), 0u);
  EXPECT_EQ(context->GetProjectionCollector().GetPoolSize(), pool + 6);

  // Binding the same world again keeps one registration: one draw, one reset.
  context->SetCommonWorld(&world);
  EXPECT_EQ(Push(*context, 2), 2);
  draws.Draw();
  EXPECT_EQ(context->GetProjectionCollector().GetUsedCount(), 0u);

  engine->Finalize();
  EXPECT_EQ(context->GetProjectionListener().GetDrawManager(), nullptr);
  EXPECT_EQ(Push(*context, 1), 1);
  draws.Draw();
  EXPECT_EQ(context->GetProjectionCollector().GetUsedCount(), 1u);  // not told any more
  engine.reset();
  draws.Draw();  // the context is gone; the draw manager holds nothing of it
}

}  // namespace

namespace {

// Each draw construction hands the world draw manager's latitude to the
// effect model drawing; without a renderer draw manager the last value stays.
TEST_F(UlkaContextDraw, DrawConstructionHandsTheDrawManagersLatitudeToTheModelDrawing) {
  Engine::UlkaVfx::Draw::VfxDrawState::Instance().Reset();
  auto engine = std::make_unique<UV::UlkaManager>();
  engine->InitializeAfterWorld(&world);
  ASSERT_NE(engine->GetContext(), nullptr);
  const struct {
    const char* name;
    float latitude;
  } cases[] = {
      {"the draw context's default", 1.0f},
      {"a glare latitude", 4.0f},
      {"a small latitude", 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    draws.GetContext().latitudeBase = c.latitude;
    engine->ConstructDrawData();
    EXPECT_EQ(Engine::UlkaVfx::Draw::VfxDrawState::Instance().latitude, c.latitude);
  }
  engine->Finalize();
  draws.GetContext().latitudeBase = 8.0f;
  engine->ConstructDrawData();
  EXPECT_EQ(Engine::UlkaVfx::Draw::VfxDrawState::Instance().latitude, 0.25f);
  engine.reset();
  Engine::UlkaVfx::Draw::VfxDrawState::Instance().Reset();
}

}  // namespace
