#pragma once

#include <cstdint>
#include <map>

#include "Component/source/Font/FontSource.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "Component/source/Resource/ResourceModuleInterface.h"

namespace Component::Font {

// Font files through the resource module: each font data's file is read by
// id on the priority queue; the answer comes on the main thread's resource
// update, which hands the loaded bytes to the font data.
class ResourceFontSource : public FontSource, public Resource::ResourceEvent {
 public:
  explicit ResourceFontSource(Resource::ResourceModuleInterface* resources);
  ~ResourceFontSource() override;
  ResourceFontSource(const ResourceFontSource&) = delete;
  ResourceFontSource& operator=(const ResourceFontSource&) = delete;

  bool RequestFile(std::uint32_t fileId, FontData* listener) override;
  void ReleaseFile(std::uint32_t fileId, FontData* listener) override;
  bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;

 private:
  struct Request {
    Resource::Resource* resource;
    std::int32_t argument;  // tells apart font data sharing one file's request
  };
  Resource::ResourceModuleInterface* resources_;
  std::map<FontData*, Request> requests_;
  std::int32_t nextArgument_ = 0;
};

}  // namespace Component::Font
