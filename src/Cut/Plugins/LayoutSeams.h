#pragma once

// What the environment-map and wind-parameter clips need of the layout
// system, which installs these views of its global object manager and
// object container. Without them the clips wait (they resolve nothing).

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Cut::Plugins {

class ILayoutManagerListener {
 public:
  virtual void OnLayoutChanged() = 0;
  virtual ~ILayoutManagerListener() = default;
};

// The layout object manager as the environment-map clip uses it.
class IEnvMapObjects {
 public:
  // The instance objects of the environment-map base object (kind 20) of
  // that name; false when there is no such object or an instance's
  // resource is neither held nor bindable now.
  virtual bool ResolveEnvMap(const char* name, std::vector<const void*>& instances) = 0;
  virtual void AddListener(ILayoutManagerListener* listener) = 0;
  virtual void RemoveListener(ILayoutManagerListener* listener) = 0;
  virtual ~IEnvMapObjects() = default;
};

// A wind source of the layout (a layout object of kind 19).
class IWindSource {
 public:
  // Every item of the source is ready.
  virtual bool IsReady() const = 0;
  virtual void Clear() = 0;
  virtual void AddItem(const std::uint8_t* item, const void* owner) = 0;
  virtual ~IWindSource() = default;
};

// A layout object with a draw environment whose wind parameter clips target.
class IWindTarget {
 public:
  // The name of the draw environment's wind parameter; null without one.
  virtual const char* GetWindParameterName() const = 0;
  virtual std::int32_t GetItemCount() const = 0;
  // Item i (16 bytes); null outside the items.
  virtual const std::uint8_t* GetItem(std::int32_t index) const = 0;
  // A copy of the wind parameter that Restore puts back and Discard frees.
  virtual void* SaveWindParameter() = 0;
  virtual void RestoreWindParameter(const void* saved) = 0;
  virtual void DiscardWindParameter(void* saved) = 0;
  virtual ~IWindTarget() = default;
};

// The layout object container and wind-source lookup.
class IWindLayout {
 public:
  virtual std::int32_t GetObjectCount() const = 0;
  virtual IWindTarget* GetObject(std::int32_t index) const = 0;
  // The wind source of that name over all layout blocks, or null.
  virtual IWindSource* FindWindSource(const char* name) const = 0;
  virtual ~IWindLayout() = default;
};

// The layout system's global views (null when no layout is active).
void SetEnvMapObjects(IEnvMapObjects* objects);
IEnvMapObjects* GetEnvMapObjects();
void SetWindLayout(IWindLayout* layout);
IWindLayout* GetWindLayout();

}  // namespace YORB::Ulka::Engine::Cut::Plugins
