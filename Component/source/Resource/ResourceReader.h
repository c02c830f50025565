#pragma once

#include <cstdint>

namespace Yorb::File {
class LocalFile;
}

namespace Component::Resource {

class Resource;

// A requester's own reading of an open file, used instead of the plain read.
// `buffer` is the address of the request's buffer pointer: a reader that
// stores a block there must take it from Resource::AllocateBuffer (the request
// frees it) and should give its size through Resource::AdoptBuffer instead
// when it knows the request. `flag` points to a byte that starts at 0.
class ResourceReader {
 public:
  virtual ~ResourceReader() = default;
  virtual bool Read(Yorb::File::LocalFile& file, std::int32_t argument, std::uint8_t** buffer,
                    std::uint8_t* flag) = 0;
};

// The process-wide read hook: when set, it replaces the reader's Read for
// every request that carries a reader. It runs on the file thread.
using ResourceReadHook = bool (*)(Yorb::File::LocalFile& file, Resource& resource);

void SetResourceReadHook(ResourceReadHook hook);
ResourceReadHook GetResourceReadHook();

}  // namespace Component::Resource
