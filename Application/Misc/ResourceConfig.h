#pragma once

// A configuration table kept as one user file through the resource module:
// the table's text form, scrambled with SimpleString. At most one read or
// write is in flight; completions arrive on the main thread from the resource
// module's update.

#include <cstdint>

#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Misc/Config.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Application::Misc {

class ResourceConfig : public Yorb::Misc::Config, public Component::Resource::ResourceEvent {
 public:
  // Told when a read has filled the table.
  class ConfigChangeEvent {
   public:
    virtual ~ConfigChangeEvent() = default;
    virtual void OnConfigLoaded(ResourceConfig* config) = 0;
  };

  ResourceConfig(Component::Resource::ResourceModuleInterface* resources, std::uint32_t categoryCount,
                 ConfigChangeEvent* listener);
  ~ResourceConfig() override;
  ResourceConfig(const ResourceConfig&) = delete;
  ResourceConfig& operator=(const ResourceConfig&) = delete;

  // Reads the user file `name` of user `id`; false while a request is
  // pending.
  bool Load(std::uint32_t id, const Yorb::Misc::Utf8String& name);
  // Writes the table's text; false while a request is pending.
  bool Save(std::uint32_t id, const Yorb::Misc::Utf8String& name);

  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override;
  bool OnWrite(bool success, Component::Resource::Resource* resource, std::int32_t argument) override;

  bool IsLoaded() const { return loaded_; }
  bool IsPending() const { return pending_ != nullptr; }

 private:
  void ReleasePending();

  bool loaded_ = false;
  Component::Resource::ResourceModuleInterface* resources_;
  Component::Resource::Resource* pending_ = nullptr;
  ConfigChangeEvent* listener_;
};

}  // namespace Application::Misc
