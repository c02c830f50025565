#pragma once

#include <cstddef>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// Where ResourceManager::LoadTree gets a whole file from (the resource
// module's file thread in the program, a buffer in tests).
class IResourceFileSource {
 public:
  virtual ~IResourceFileSource() = default;
  // Starts reading the file; false when it cannot be asked for at all.
  virtual bool Request(const ResourceUid& fileId) = 0;
  // True once the read has ended, whether it brought bytes or not.
  virtual bool IsLoaded() = 0;
  // The bytes read (writable: files are prepared in place); null after a failed read.
  virtual void* GetData() = 0;
  virtual std::size_t GetSize() = 0;
  // Lets the bytes go.
  virtual void Free() = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
