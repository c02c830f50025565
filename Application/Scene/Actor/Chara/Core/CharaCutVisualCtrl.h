#pragma once

// The character's cut data-set loader: it reads a data set's motion list and
// hands the data set to a new cut visual, replacing the one before. The
// character's cut-data-ready switch is set when the visual has loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutVisual.h"

namespace Application::Scene {
class TalmereResourceContext;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// Where the controller finds files and makes the visuals' resource events.
class CharaCutVisualServices {
 public:
  virtual ~CharaCutVisualServices() = default;
  virtual bool ResolvePath(const std::string& base, const char* extension, std::string& out) = 0;
  // The whole data file at a resolved path below the data root.
  virtual bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& out) = 0;
  virtual std::unique_ptr<Chara::Visual::CharaVisualHost> CreateHost(std::int32_t slotCount) = 0;
};

class CharaCutVisualCtrl {
 public:
  CharaCutVisualCtrl(CharaActor* owner, TalmereResourceContext* resources);
  // Over the given services and owner (not owned), for tests and tools.
  CharaCutVisualCtrl(CharaCutVisualServices* services, Chara::Visual::CharaCutVisualOwner* owner);
  ~CharaCutVisualCtrl();
  CharaCutVisualCtrl(const CharaCutVisualCtrl&) = delete;
  CharaCutVisualCtrl& operator=(const CharaCutVisualCtrl&) = delete;

  // Loads data set `dataSet` with list `list`; false when no visual was made
  // (an empty data-set name, or a name that is not a single plain path
  // component).
  bool LoadCutDataSet(const char* dataSet, const char* list);
  bool Load(const char* name, const char* text) { return LoadCutDataSet(name, text); }
  // The character leaves its cut: the data set's name is forgotten; the
  // visual and its files stay until the next load or the controller goes.
  void Reset();
  // The current data set's name; null without a cut visual or after Reset.
  const char* GetName() const {
    return visual_ != nullptr && !detached_ ? visual_->GetDataSet().dataSet.c_str() : nullptr;
  }
  Chara::Visual::CharaCutVisual* GetCutVisual() const { return visual_.get(); }
  TalmereResourceContext* GetResourceContext() const { return resources_; }

 private:
  // The current visual goes, its owner told first of each node it loaded.
  void ReleaseVisual();

  CharaActor* actor_ = nullptr;
  TalmereResourceContext* resources_ = nullptr;
  std::unique_ptr<CharaCutVisualServices> ownedServices_;
  std::unique_ptr<Chara::Visual::CharaCutVisualOwner> ownedOwner_;
  CharaCutVisualServices* services_;
  Chara::Visual::CharaCutVisualOwner* owner_;
  std::unique_ptr<Chara::Visual::CharaCutVisual> visual_;
  bool detached_ = false;
};

}  // namespace Application::Scene::Actor::Chara::Core
