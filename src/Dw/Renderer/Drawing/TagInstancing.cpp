#include "src/Dw/Renderer/Drawing/TagInstancing.h"

#include <algorithm>

#include "src/Dw/Renderer/Drawing/Instancing.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

TagInstancing::TagInstancing() {
  streams_.Clear();
}

TagInstancing::~TagInstancing() {
  source_ = nullptr;
  // The slots own their buffers: nothing else frees them.
  for (PRTDataBuffer* b : prtBuffers_) delete b;
  prtBuffers_.clear();
  streams_.Release();
}

void TagInstancing::Build(GeometryInstancing* source, Mesh* mesh) {
  source_ = source;
  ready_ = false;
  if (mesh == nullptr || source == nullptr || !mesh->flag2) return;
  std::uint32_t s = 0;
  for (StreamDescription* d : mesh->streams.streamInfos) {
    for (const StreamInfo& e : d->elements) s = std::max(s, e.stream);
    streams_.AddSharedStream(d);
  }
  instanceDescription_.elements.clear();
  for (std::uint32_t row = 0; row < 3; ++row) {
    StreamInfo e;
    e.stream = s + 1;
    e.offset = row * kRowComponents * sizeof(float);
    e.stride = kRowStride;
    e.count = kRowComponents;
    e.type = kFloatType;
    e.usage = kRowUsages[row];
    e.usageIndex = 0;
    e.buffer = source->GetVertexBuffer();
    e.slot = s + 1;
    instanceDescription_.elements.push_back(e);
  }
  instanceDescription_.instancing |= StreamDescription::kInstancingOn;
  instanceDescription_.instanceStreamIndex = s + 1;
  instanceDescription_.instanceCount = static_cast<std::uint32_t>(std::max(source->GetCount(), 0));
  instanceDescription_.instanceVertexCount = mesh->streams.vertexCount;
  streams_.AddStream(&instanceDescription_, nullptr, true);
  ready_ = true;
}

PRTDataBuffer* TagInstancing::GetPrtBuffer(std::uint32_t index) const {
  if (source_ == nullptr || prtBuffers_.empty() || index >= prtBuffers_.size()) return nullptr;
  return prtBuffers_[index];
}

void TagInstancing::SetPrtBuffer(std::uint32_t index, PRTDataBuffer* buffer, Mesh* mesh, bool force) {
  if (source_ == nullptr) {
    delete buffer;
    return;
  }
  if (prtBuffers_.empty())
    prtBuffers_.assign(static_cast<std::size_t>(std::max(source_->GetCount(), 0)), nullptr);
  if (index >= prtBuffers_.size()) {
    delete buffer;
    return;
  }
  PRTDataBuffer*& slot = prtBuffers_[index];
  if (slot != nullptr && buffer != nullptr) {
    if (slot->blockIndex == buffer->blockIndex && !force) {
      delete buffer;
      return;
    }
  }
  if (slot != buffer) delete slot;
  slot = buffer;
  if (ready_) {
    ready_ = false;
    if (mesh != nullptr) mesh->streams.RemoveInstanceStream();
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
