// The drawing device's draws: vertex layouts into vertex attributes (kept
// from draw to draw while the layout, program and streams stay), buffers
// uploaded when their bytes changed, instancing, and the draw calls.

#include <bit>

#include "platform/D3D9/FlexibleVertexFormat.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"
#include "platform/D3D9/NotImplemented.h"

namespace Platform::D3D9 {

using namespace GlParts;

HRESULT GlDevice::DrawFailed(const char* reason, HRESULT hr) {
  ++impl_->skipped;
  std::string what = std::string("drawing device: ") + reason;
  ReportNotImplemented(what.c_str());
  // A texture GL refused is no success, whatever the recording device said.
  if (impl_->uploadFailed) {
    impl_->uploadFailed = false;
    return D3DERR_DRIVERINTERNALERROR;
  }
  return hr;
}

const std::vector<D3DVERTEXELEMENT9>* GlDevice::CurrentElements() {
  Impl& m = *impl_;
  const DeviceState& s = State();
  if (auto* declaration = AsRecording(s.declaration)) return &declaration->Elements();
  if (!s.fvf) return nullptr;
  if (m.fvfLaidOut != s.fvf) {
    m.fvfLaidOut = s.fvf;
    UINT stride = 0;
    if (!ElementsFromFvf(s.fvf, &m.fvfElements, &stride)) {
      m.fvfElements.clear();
      ReportNotImplemented("drawing device: flexible vertex formats with blended positions: not drawn");
    }
  }
  return m.fvfElements.empty() ? nullptr : &m.fvfElements;
}

BufferMirror& GlDevice::SyncBuffer(RecordingResource* buffer, const BufferStorage& storage,
                                   GLenum bindTarget) {
  // Most draws find the buffer's GL copy holding its bytes already.
  if (auto* copy = static_cast<Impl::Buffer*>(buffer->Copy());
      copy && copy->name && copy->uploaded == storage.LockCount())
    return *copy;
  return UploadBuffer(buffer, storage, bindTarget);
}

BufferMirror& GlDevice::UploadBuffer(RecordingResource* buffer, const BufferStorage& storage,
                                     GLenum bindTarget) {
  Impl& m = *impl_;
  auto* copy = static_cast<Impl::Buffer*>(buffer->Copy());
  if (!copy) {
    copy = &m.buffers[buffer];
    buffer->SetCopy(copy);
  }
  Impl::Buffer& mirror = *copy;
  if (!mirror.name) glGenBuffers(1, &mirror.name);
  const std::uint64_t version = storage.LockCount();
  if (mirror.uploaded != version) {
    const auto& bytes = storage.Bytes();
    if (bindTarget == GL_ARRAY_BUFFER)
      m.BindArrayBuffer(mirror.name);
    else
      glBindBuffer(bindTarget, mirror.name);
    glBufferData(bindTarget, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
    mirror.uploaded = version;
    if (bindTarget == GL_ELEMENT_ARRAY_BUFFER) m.boundIndexBuffer = &mirror;
  }
  return mirror;
}

UINT GlDevice::InstanceCount(const char** reason) {
  const DeviceState& s = State();
  UINT instances = 1;
  bool instancing = false;
  for (const UINT setting : s.streamFrequencies)
    if (setting & D3DSTREAMSOURCE_INDEXEDDATA) {
      instances = std::max<UINT>(setting & ~kFrequencyFlags, 1);
      instancing = true;
    }
  if (!instancing) return 1;
  // Each instance stream must hold the instances it is stepped through:
  // GL would read past the buffer's end otherwise.
  const std::vector<D3DVERTEXELEMENT9>* elements = CurrentElements();
  if (!elements) return 1;
  for (const D3DVERTEXELEMENT9& e : *elements) {
    if (e.Stream == 0xFF) break;
    if (e.Stream >= kStreams || !(s.streamFrequencies[e.Stream] & D3DSTREAMSOURCE_INSTANCEDATA)) continue;
    const StreamBinding& binding = s.streams[e.Stream];
    auto* vb = AsRecording(binding.buffer);
    if (!vb) continue;
    const UINT step = std::max<UINT>(s.streamFrequencies[e.Stream] & ~kFrequencyFlags, 1);
    const std::uint64_t last = (instances - 1) / step;
    const std::uint64_t end = binding.offset + last * binding.stride + e.Offset + ElementLayout(e.Type).bytes;
    if (end > vb->Storage().Bytes().size()) {
      *reason = "instanced draw past the end of an instance stream";
      return 0;
    }
  }
  return instances;
}

const std::vector<AttributeFeed>& GlDevice::Impl::FeedsOf(Program& program,
                                                          const std::vector<D3DVERTEXELEMENT9>& elements) {
  const DWORD fvf = &elements == &fvfElements ? fvfLaidOut : 0;
  for (const AttributeFeeds& known : program.feeds)
    if (known.elements == &elements && known.fvf == fvf) return known.feeds;
  // Each element feeds the program's input of the same usage and index.
  AttributeFeeds& made = program.feeds.emplace_back();
  made.elements = &elements;
  made.fvf = fvf;
  const auto& inputs = program.inputs;
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (e.Stream == 0xFF) break;
    GLuint location = 0;
    for (; location < inputs.size(); ++location)
      if (inputs[location].first == e.Usage && inputs[location].second == e.UsageIndex) break;
    if (location >= inputs.size() || location >= Impl::kAttributes) continue;
    const AttributeLayout layout = ElementLayout(e.Type);
    if (!layout.size) continue;
    made.feeds.push_back(AttributeFeed{location, e.Stream, e.Offset, layout});
  }
  return made.feeds;
}

bool GlDevice::SetupAttributes(GLuint upBuffer, UINT upStride, bool instanced, const char** reason) {
  Impl& m = *impl_;
  const DeviceState& s = State();
  // The layout's elements matched to the program's inputs are kept while
  // neither changes (the layout is then laid out as it was).
  const bool feedsKnown =
      !m.pending.layout && m.currentProgram && m.currentFeeds && m.feedsProgram == m.currentProgram;
  const bool sameAttributes =
      !upBuffer && m.attributesValid && !m.pending.vertexInput && m.attributesInstanced == instanced;
  const std::vector<D3DVERTEXELEMENT9>* elements =
      feedsKnown && !sameAttributes ? nullptr : CurrentElements();
  if (!elements && (!feedsKnown || sameAttributes)) {
    *reason = s.fvf ? "draw with a flexible vertex format that is not laid out (blended positions)"
                    : "draw without a vertex declaration or format";
    return false;
  }
  if (!m.currentProgram) {
    *reason = "draw without a program";
    return false;
  }
  // The layout, program and streams as they were: only the streams' bytes
  // may have moved (the attributes name the buffers, not their contents).
  if (sameAttributes) {
    for (const D3DVERTEXELEMENT9& e : *elements) {
      if (e.Stream == 0xFF) break;
      if (e.Stream >= kStreams) continue;
      if (auto* vb = AsRecording(s.streams[e.Stream].buffer)) SyncBuffer(vb, vb->Storage(), GL_ARRAY_BUFFER);
    }
    return true;
  }
  const auto& inputs = m.currentProgram->inputs;
  if (!feedsKnown) {
    m.currentFeeds = &m.FeedsOf(*m.currentProgram, *elements);
    m.feedsProgram = m.currentProgram;
    m.pending.layout = false;
  }
  std::uint32_t fed = 0;
  // Elements of one stream follow each other: its buffer is found once.
  UINT lastStream = ~0u;
  GLuint lastBuffer = 0;
  for (const AttributeFeed& feed : *m.currentFeeds) {
    const GLuint location = feed.location;
    const AttributeLayout& layout = feed.layout;
    GLuint buffer;
    std::size_t offset = feed.offset;
    GLsizei stride;
    GLuint divisor = 0;
    if (upBuffer) {
      if (feed.stream != 0) continue;
      buffer = upBuffer;
      stride = static_cast<GLsizei>(upStride);
    } else {
      if (feed.stream >= kStreams) continue;
      const StreamBinding& binding = s.streams[feed.stream];
      if (feed.stream != lastStream) {
        auto* vb = AsRecording(binding.buffer);
        lastStream = feed.stream;
        lastBuffer = vb ? SyncBuffer(vb, vb->Storage(), GL_ARRAY_BUFFER).name : 0;
      }
      if (!lastBuffer) continue;  // no buffer on the stream (GL names are never 0)
      buffer = lastBuffer;
      offset += binding.offset;
      stride = static_cast<GLsizei>(binding.stride);
    }
    // Instance data steps once per 'rate' instances; everything else per vertex.
    if (instanced && !upBuffer && feed.stream < kStreams &&
        (s.streamFrequencies[feed.stream] & D3DSTREAMSOURCE_INSTANCEDATA))
      divisor = std::max<UINT>(s.streamFrequencies[feed.stream] & ~kFrequencyFlags, 1);
    // Each part goes to GL when it differs from what the vertex array holds
    // (and is then recorded as given).
    AttributeBinding& given = m.attributes[location];
    const bool known = m.attributesKnown[location];
    if (!known || !given.enabled) glEnableVertexAttribArray(location);
    if (!known || given.buffer != buffer || given.size != layout.size || given.type != layout.type ||
        given.normalized != layout.normalized || given.stride != stride || given.offset != offset) {
      m.BindArrayBuffer(buffer);
      glVertexAttribPointer(location, layout.size, layout.type, layout.normalized, stride,
                            reinterpret_cast<const void*>(offset));
      given.buffer = buffer;
      given.size = layout.size;
      given.type = layout.type;
      given.normalized = layout.normalized;
      given.stride = stride;
      given.offset = offset;
    }
    if (!known || given.divisor != divisor) {
      glVertexAttribDivisor(location, divisor);
      given.divisor = divisor;
    }
    given.enabled = true;
    given.defaultValue = known && given.defaultValue;
    m.attributesKnown[location] = true;
    fed |= 1u << location;
  }
  // Locations left unfed as they were for a program of as many inputs need
  // nothing; the others are disabled (and given their default value).
  if (m.settledInputs != inputs.size()) {
    m.settledUnfed = 0;
    m.settledInputs = inputs.size();
  }
  m.settledUnfed &= ~fed;
  constexpr std::uint32_t kAllLocations = (1u << Impl::kAttributes) - 1;
  for (std::uint32_t open = kAllLocations & ~fed & ~m.settledUnfed; open != 0; open &= open - 1) {
    const GLuint location = static_cast<GLuint>(std::countr_zero(open));
    AttributeBinding& given = m.attributes[location];
    const bool known = m.attributesKnown[location];
    if (!known || given.enabled) glDisableVertexAttribArray(location);
    given.enabled = false;
    if (location < inputs.size()) {
      // Inputs the declaration does not feed read (0, 0, 0, 1), as in Direct3D.
      if (!known || given.divisor != 0) glVertexAttribDivisor(location, 0);
      given.divisor = 0;
      if (!known || !given.defaultValue) glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
      given.defaultValue = true;
    } else if (!known) {
      // Unknown beyond being disabled: the rest is given when it is fed.
      given = AttributeBinding{};
      given.divisor = ~0u;
    }
    m.attributesKnown[location] = true;
    m.settledUnfed |= 1u << location;
  }
  // Arrays of user pointers are set again by the next draw.
  m.attributesValid = upBuffer == 0;
  m.attributesInstanced = instanced;
  m.pending.vertexInput = false;
  return true;
}

// ---- Scenes and draws ----

HRESULT GlDevice::BeginScene() {
  return inner_->BeginScene();
}

HRESULT GlDevice::EndScene() {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->EndScene();
  // The scene's drawing is done: the next thread to call may need the context.
  GiveContextUp();
  return hr;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawPrimitive(type, startVertex, primitiveCount);
  if (FAILED(hr) || !Enter(true, CallTiming::Sampled) || primitiveCount == 0) return hr;
  const char* reason = nullptr;
  // Direct3D instances indexed draws only; other draws ignore the frequencies.
  if (!PrepareDraw(type, &reason) || !SetupAttributes(0, 0, false, &reason)) {
    return DrawFailed(reason, hr);
  }
  glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex),
               static_cast<GLsizei>(VertexCount(type, primitiveCount)));
  ++impl_->drawn;
  return hr;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                       UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawIndexedPrimitive(type, baseVertexIndex, minVertexIndex, numVertices,
                                                  startIndex, primitiveCount);
  if (FAILED(hr) || !Enter(true, CallTiming::Sampled) || primitiveCount == 0) return hr;
  Impl& m = *impl_;
  const DeviceState& s = State();
  const char* reason = nullptr;
  if (m.pending.frequencies) {
    m.instancing = std::any_of(std::begin(s.streamFrequencies), std::end(s.streamFrequencies),
                               [](UINT f) { return (f & D3DSTREAMSOURCE_INDEXEDDATA) != 0; });
    m.pending.frequencies = false;
  }
  const bool instanced = m.instancing;
  const UINT instances = instanced ? InstanceCount(&reason) : 1;
  if (instances == 0 || !PrepareDraw(type, &reason) || !SetupAttributes(0, 0, instanced, &reason)) {
    return DrawFailed(reason, hr);
  }
  auto* ib = AsRecording(s.indices);
  if (!ib) {
    DrawFailed("indexed draw without an index buffer");
    return hr;
  }
  const UINT indexSize = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
  const UINT indices = VertexCount(type, primitiveCount);
  // Indices past the buffer's end are refused here rather than read by GL.
  if ((std::uint64_t{startIndex} + indices) * indexSize > ib->Storage().Bytes().size()) {
    DrawFailed("indexed draw past the end of its index buffer");
    return hr;
  }
  Impl::Buffer* mirror = &SyncBuffer(ib, ib->Storage(), GL_ELEMENT_ARRAY_BUFFER);
  if (m.boundIndexBuffer != mirror) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mirror->name);
    m.boundIndexBuffer = mirror;
  }
  glDrawElementsInstancedBaseVertex(
      PrimitiveMode(type), static_cast<GLsizei>(indices),
      indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indexSize),
      static_cast<GLsizei>(instances), baseVertexIndex);
  ++m.drawn;
  return hr;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                  UINT stride) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawPrimitiveUP(type, primitiveCount, vertexData, stride);
  if (FAILED(hr) || !Enter(true, CallTiming::Sampled) || primitiveCount == 0) return hr;
  Impl& m = *impl_;
  const UINT vertices = VertexCount(type, primitiveCount);
  m.BindArrayBuffer(m.streamBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{vertices} * stride), vertexData,
               GL_STREAM_DRAW);
  const char* reason = nullptr;
  if (!PrepareDraw(type, &reason) || !SetupAttributes(m.streamBuffer, stride, false, &reason)) {
    return DrawFailed(reason, hr);
  }
  glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(vertices));
  ++m.drawn;
  return hr;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                         const void* vertexData, UINT stride) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertices, primitiveCount,
                                                    indexData, indexFormat, vertexData, stride);
  if (FAILED(hr) || !Enter(true, CallTiming::Sampled) || primitiveCount == 0) return hr;
  Impl& m = *impl_;
  const UINT indices = VertexCount(type, primitiveCount);
  const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  m.BindArrayBuffer(m.streamBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((std::size_t{minVertexIndex} + numVertices) * stride),
               vertexData, GL_STREAM_DRAW);
  const char* reason = nullptr;
  if (!PrepareDraw(type, &reason) || !SetupAttributes(m.streamBuffer, stride, false, &reason)) {
    return DrawFailed(reason, hr);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.streamIndexBuffer);
  m.boundIndexBuffer = nullptr;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{indices} * indexSize), indexData,
               GL_STREAM_DRAW);
  glDrawElements(PrimitiveMode(type), static_cast<GLsizei>(indices),
                 indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
  ++m.drawn;
  return hr;
}

}  // namespace Platform::D3D9
