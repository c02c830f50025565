#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {

class Resource;
class ResourceEvent;
class ResourceReader;

// The file service as requesters see it. Every request answers a Resource
// holding one reference for the caller, who gives it back with
// Resource::Release (passing its listener and argument). Listeners are called
// on the thread that owns the module, from its Update.
class ResourceModuleInterface {
 public:
  virtual ~ResourceModuleInterface() = default;

  // A data file by id (its path from Yorb::File::GetDataFilePath). size 0
  // asks for the whole file from offset. An equal request still alive is
  // shared unless forceNew.
  virtual Resource* ReadById(std::uint32_t fileId, std::uint32_t size, std::uint32_t offset, bool priority,
                             ResourceEvent* listener, std::int32_t argument, ResourceReader* reader = nullptr,
                             std::int32_t readerArgument = 0, bool forceNew = false) = 0;
  // A file under the data root (the path is appended to the root unchanged).
  virtual Resource* ReadByPath(const Yorb::Misc::Utf8String& path, std::uint32_t size, std::uint32_t offset,
                               bool priority, ResourceEvent* listener, std::int32_t argument,
                               ResourceReader* reader = nullptr, std::int32_t readerArgument = 0,
                               bool forceNew = false) = 0;
  // user root + "\user\%08X\" + path, always shared, on the priority queue.
  virtual Resource* ReadUserFile(std::uint32_t userId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
                                 std::uint32_t offset, ResourceEvent* listener, std::int32_t argument) = 0;
  // Writes the request's buffer to its own path (missing folders are
  // created). False when the request holds no data (not state 7 or no buffer).
  virtual bool WriteUserFile(Resource* resource, ResourceEvent* listener, std::int32_t argument) = 0;
  // A request for a user file whose buffer is a fresh block of size bytes in
  // state 8; nothing is read. With shared, an equal live one is answered.
  virtual Resource* CreateUserBuffer(std::uint32_t userId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
                                     bool shared) = 0;
  // A file by a path used unchanged; always shared; normal queue.
  virtual Resource* ReadFile(const Yorb::Misc::Utf8String& path, std::uint32_t size, std::uint32_t offset,
                             ResourceEvent* listener, std::int32_t argument) = 0;
  virtual bool WriteFile(Resource* resource, ResourceEvent* listener, std::int32_t argument) = 0;
  virtual Resource* CreateBuffer(const Yorb::Misc::Utf8String& path, std::uint32_t size, bool shared) = 0;
  // Reads the request again into its buffer.
  virtual bool Reload(Resource* resource, bool priority) = 0;
};

}  // namespace Component::Resource
