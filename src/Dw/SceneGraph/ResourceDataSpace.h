#pragma once

#include <cstddef>

#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// The relocatable space that holds the copies resource nodes make of their
// bytes: the process-wide system heap space unless another one is set
// (tests set spaces whose blocks move).
Memory::Alternative::ISpace* GetResourceDataSpace();
// Null goes back to the system heap space.
void SetResourceDataSpace(Memory::Alternative::ISpace* space);

// A new block of the resource data space (alignment 16) holding a copy of
// the bytes; null for size 0 or when the space cannot serve.
Memory::Alternative::IHandle* CopyIntoDataBlock(const void* data, std::size_t size, const char* category);
// Frees a block made by CopyIntoDataBlock (null is ignored).
void FreeDataBlock(Memory::Alternative::IHandle* handle);

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
