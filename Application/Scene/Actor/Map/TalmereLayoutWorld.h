#pragma once

// The container of the map's loaded layouts: owns the map resource loader,
// creates application layouts by file key and kind, keeps the material
// reference counts of the material-animation clips.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutManagerFactory.h"
#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor::Map::Listener {
class LayoutWorldListener;
}

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutWorld {
 public:
  // Makes the layout of a kind that has a class of its own (the weather and
  // sky layouts); null leaves it to a plain TalmereLayoutManager.
  using LayoutMaker = std::function<std::unique_ptr<TalmereLayoutManager>(
      const LayoutServices& services, std::int32_t layoutId, std::int32_t kind)>;

  // services.loader is ignored: the world's own loader is used.
  explicit TalmereLayoutWorld(const LayoutServices& services);
  virtual ~TalmereLayoutWorld();

  // Creates the loader over the resource module and the scene graph.
  bool Initialize(Resource::IMapFileSource& files, Resource::IMapResourceGraph& graph);
  void Finalize();
  Resource::ResourceLoader* GetResourceLoader() { return loader_.get(); }
  // The map actor the layouts created from now on report to.
  void SetActorView(IMapActorView* actor) { services_.actor = actor; }
  // The maker of the kinds with a class of their own (empty: none).
  void SetLayoutMaker(LayoutMaker maker) { maker_ = std::move(maker); }
  // The weather or sky layout of the maker; null without a maker, for
  // another kind or when it makes none.
  TalmereLayoutManager* MakeOwnKindLayout(const LayoutServices& services, std::int32_t layoutId,
                                          std::int32_t kind) const;
  // Finds the object factory that makes and destroys the layouts, asked at
  // each creation and destruction (it may go before the world); without one,
  // or when it answers null, the world makes them itself: the maker's class
  // for weather and sky, otherwise a plain TalmereLayoutManager.
  using FactoryLookup = ILayoutManagerFactory* (*)();
  void SetObjectFactory(FactoryLookup lookup) { factory_ = lookup; }

  // Null while closing or when the creation fails.
  TalmereLayoutManager* CreateLayout(std::uint32_t fileKey, std::int32_t kind);
  // The same, starting from a node another part built and keeps (its image
  // and name given); the layout does not load its file.
  TalmereLayoutManager* CreateLayoutWithNode(std::uint32_t fileKey, std::int32_t kind,
                                             Resource::IMapResourceNode* node, const std::uint8_t* image,
                                             std::uint32_t imageSize, const std::string& name);
  bool DestroyLayoutManager(TalmereLayoutManager* layout);
  void DestroyAllLayouts();
  // Destroys every layout made while the actor view was set (also while
  // closing): the actor goes, and they report to it. The number destroyed.
  std::size_t DestroyLayoutsOf(const IMapActorView* actor);
  const std::vector<TalmereLayoutManager*>& Layouts() const { return layouts_; }
  void SetClosing(bool closing) { closing_ = closing; }
  bool IsInitialized() const { return loader_ != nullptr; }

  const std::string& EnsureMaterialEntry(const std::string& name);
  // slot: the clip's kind (0 or 1).
  const std::string& AddMaterialReference(const std::string& name, std::int32_t slot);
  void ReleaseMaterialReference(const std::string& name, std::int32_t slot);
  bool HasMaterialEntry(const std::string& name) const { return materials_.count(name) != 0; }
  // Material name to its references by clips of kind 0 and kind 1, in name order.
  const std::map<std::string, std::array<std::int32_t, 2>>& MaterialEntries() const { return materials_; }
  // Listeners told before and after the map's per-frame update (not owned;
  // a listener removes itself before it goes).
  void AddListener(Listener::LayoutWorldListener* listener);
  void RemoveListener(Listener::LayoutWorldListener* listener);
  void NotifyListenersPreUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) const;
  void NotifyListenersPostUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) const;
  void NotifyLayoutReleased(std::int32_t layoutId) const;
  // A copy of the text that stays valid as long as the world.
  const std::string& InternName(const std::string& text) { return *names_.insert(text).first; }

 private:
  // A new layout of the kind with its content, not started or listed.
  TalmereLayoutManager* MakeLayout(std::uint32_t fileKey, std::int32_t kind);
  void DeleteLayout(TalmereLayoutManager* layout);
  ILayoutManagerFactory* Factory() const { return factory_ != nullptr ? factory_() : nullptr; }

  LayoutServices services_;
  std::unique_ptr<Resource::ResourceLoader> loader_;
  std::vector<TalmereLayoutManager*> layouts_;
  std::map<const TalmereLayoutManager*, std::unique_ptr<IMapLayoutContent>> contents_;
  std::map<std::string, std::array<std::int32_t, 2>> materials_;
  std::set<std::string> names_;
  std::vector<Listener::LayoutWorldListener*> listeners_;
  LayoutMaker maker_;
  FactoryLookup factory_ = nullptr;
  std::int32_t nextLayoutId_ = 1;
  bool closing_ = false;
};

}  // namespace Application::Scene::Actor::Map::Layout
