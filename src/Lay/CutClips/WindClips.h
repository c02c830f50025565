#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Lay/Interfaces/ILayoutManagerListener.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

using Cut::Scheduler::BaseClipImpl;
using Cut::Scheduler::ClipParameter;

struct WIND_CLIP_DATA {
  std::uint8_t bytes[24];
};
// A name and keys follow; the size is the header's.
struct WINDPARAM_CLIP_DATA {
  std::uint8_t bytes[24];
};
struct ENVMAP_CLIP_DATA {
  std::uint8_t bytes[24];
};

// Keeps itself running for an actor the character listener serves.
class WindClip : public BaseClipImpl<WIND_CLIP_DATA> {
 public:
  static constexpr const char* kName = "WindClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

// Over time, switches which wind source of the layout system (a wind object,
// kind 19, found by name over every block) receives the items of the
// draw-environment object whose wind parameter carries the record's name;
// puts that wind parameter back when it is destroyed (it holds a reference
// on each target until then). The draw-environment
// objects are those of the layout under set-up when the clip was built; a
// clip built with no layout under set-up (a cut's own) looks through every
// layout of the layout world. A program whose layouts live elsewhere finds
// sources and environments its own way (FindSource, FindTargets). When the
// keyed source changes, the items this
// clip fed the one before are taken back from it, so that exactly the
// selected source holds the environment's items.
class WindParamClip : public BaseClipImpl<WINDPARAM_CLIP_DATA> {
 public:
  static constexpr const char* kName = "WindParamClip";
  static constexpr std::size_t kNameLimit = 65;
  using WindSource = Lay::Parvel::LayoutInstanceObject;
  using LayoutObject = Lay::Parvel::LayoutDrawEnvObject;
  struct Key {
    const char* name = nullptr;  // in the record
    WindSource* source = nullptr;
  };
  WindParamClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type);
  ~WindParamClip() override;
  WindParamClip(const WindParamClip&) = delete;
  WindParamClip& operator=(const WindParamClip&) = delete;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;

  const std::map<std::int32_t, Key>& GetKeys() const { return keys_; }
  bool IsResolved() const { return resolved_; }
  // The source applied at the last step (null before one).
  WindSource* GetAppliedSource() const { return applied_; }
  const std::vector<LayoutObject*>& GetTargets() const { return targets_; }

 protected:
  // The wind source of that name (null when there is none yet).
  virtual WindSource* FindSource(const char* name, const ClipParameter& parameter) const;
  // Adds the first draw-environment object whose wind parameter carries the
  // record's name to the targets.
  virtual void FindTargets(const ClipParameter& parameter);
  // Whether `object` is one the clip feeds (its wind parameter's name is
  // the record's).
  bool IsTarget(const LayoutObject* object) const;
  void AddTarget(LayoutObject* object) { targets_.push_back(object); }

 private:
  bool AllSourcesReady(const ClipParameter& parameter) const;
  const Lay::Parvel::LayoutDrawEnvContainer* layoutObjects_ = nullptr;
  const char* targetName_ = nullptr;
  std::vector<LayoutObject*> targets_;
  Dw::Renderer::WindParameter savedParameter_{false};
  std::map<std::int32_t, Key> keys_;
  bool resolved_ = false;
  WindSource* applied_ = nullptr;
};

// Chooses and blends environment maps over time: the instances of the
// cube-map objects (kind 20) of the layout under set-up when the clip was
// built, found by name, each usable once its resource is bound.
class EnvMapClip : public BaseClipImpl<ENVMAP_CLIP_DATA> {
 public:
  static constexpr const char* kName = "EnvMapClip";
  using List = std::vector<const Lay::Parvel::LayoutInstanceObject*>;
  EnvMapClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type);
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;

  float GetBlend() const { return blend_; }
  // The cube-map object the clip's maps stand for (its texture-set name).
  const std::string& GetBaseName() const { return baseName_; }
  const List* GetBaseList() const { return baseList_; }
  const List* GetFromList() const { return fromList_; }
  const List* GetToList() const { return toList_; }
  const std::map<std::int32_t, std::string>& GetKeys() const { return keys_; }
  Lay::Parvel::LayoutManager* GetLayoutObjectManager() const { return objects_; }

 protected:
  // Resolve the maps again (the lists found so far are dropped); with
  // `forgetLayout` the layout goes too (it is being torn down).
  void SetPending(bool forgetLayout);

 private:
  bool Resolve();
  bool ResolveName(const char* name, List& out) const;
  Lay::Parvel::LayoutManager* objects_ = nullptr;
  float blend_ = 0.0f;
  const List* baseList_ = nullptr;
  const List* fromList_ = nullptr;
  const List* toList_ = nullptr;
  bool resolved_ = false;
  std::map<std::int32_t, std::string> keys_;
  std::string baseName_;
  List base_;
  std::map<std::string, List> lists_;
};

}  // namespace YORB::Ulka::Engine::Lay::CutClips
