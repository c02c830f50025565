#include "src/Dw/Renderer/Resources/ModelMeshFactory.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Renderer/Resources/ModelStreams.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using RenderInterface::IndexBuffer;
using RenderInterface::VertexBuffer;

namespace {

constexpr std::uint32_t kModelMeshCountOffset = 20;
constexpr std::uint32_t kBoxRecordSize = 24;
constexpr std::uint8_t kFlagStrip = 1u << 0;
constexpr std::uint8_t kFlagMesh1 = 1u << 1;
constexpr std::uint8_t kFlagMesh2 = 1u << 2;
constexpr std::uint32_t kQuantisedType0 = 0;
constexpr std::uint32_t kQuantisedType4 = 4;
constexpr int kDefaultPool = 0;
constexpr int kIndex16 = 0;
constexpr int kIndex32 = 1;

bool ReadBox(const Chunk& record, Box* box) {
  if (!record.PayloadHas(0, kBoxRecordSize)) return false;
  for (int i = 0; i < 3; ++i) {
    record.ReadFloat(4 * i, &box->minimum[i]);
    record.ReadFloat(12 + 4 * i, &box->maximum[i]);
  }
  box->minimum[3] = 1.0f;
  box->maximum[3] = 1.0f;
  return true;
}

// The first `count` children with the tag, in file order; false when fewer exist.
bool Collect(const Chunk& folder, const char* tag, std::uint32_t count, std::vector<Chunk>* out) {
  out->clear();
  for (Chunk c = folder.FirstChild(); c && out->size() < count; c = c.NextSibling()) {
    if (c.TagEquals(tag)) out->push_back(c);
  }
  return out->size() == count;
}

bool CopyRecords(const std::vector<Chunk>& chunks, std::vector<Mesh::Record>* out) {
  for (const Chunk& c : chunks) {
    Mesh::Record r;
    r.size = c.PayloadSize();
    if (r.size > 0) {
      r.data = static_cast<std::uint8_t*>(DwAllocate(r.size, kCategoryRenderer));
      if (r.data == nullptr) return false;
      std::memcpy(r.data, c.Payload(), r.size);
    }
    out->push_back(r);
  }
  return true;
}

VertexBuffer* MakeVertexBuffer(const StreamView& view) {
  if (view.DataSize() == 0) return nullptr;
  return VertexBuffer::Create(view.DataSize(), 0, kDefaultPool, view.VertexData());
}

}  // namespace

bool MeshHead::Read(const Chunk& head, MeshHead* out, bool littleEndianPair) {
  if (!head.PayloadHas(0, kSize)) return false;
  const std::uint8_t* p = head.Payload();
  MeshHead h;
  h.flags = p[0];
  h.groupCount = p[1];
  h.streamCount = p[2];
  h.envelopeCount = p[3];
  if (littleEndianPair) {
    h.vertexCount = static_cast<std::uint16_t>(p[kVertexCountOffset] | (p[kVertexCountOffset + 1] << 8));
    h.secondValue = static_cast<std::uint16_t>(p[kSecondValueOffset] | (p[kSecondValueOffset + 1] << 8));
  } else {
    h.vertexCount = LoadBigEndian16(p + kVertexCountOffset);
    h.secondValue = LoadBigEndian16(p + kSecondValueOffset);
  }
  h.shapeCount = p[12];
  h.mimeCount = p[13];
  h.value = p[14];
  *out = h;
  return true;
}

bool ReadModelMeshCount(const Chunk& mdl, std::uint32_t* count) {
  return mdl.Find("HEAD").ReadU32(kModelMeshCountOffset, count);
}

MeshContainer* MeshFactory::Create(const Chunk& mdl) {
  const Chunk head = mdl.Find("HEAD");
  if (!head) return nullptr;
  auto* container = new (kCategoryRenderer) MeshContainer;
  const char* name = mdl.ReadText("NAME");
  if (name == nullptr) name = head.TextAt(0);
  if (name != nullptr) container->name = name;
  if (const Chunk boxes = mdl.Find("AABB")) {
    ReadBox(boxes.Find("AABB"), &container->box);
    ReadBox(boxes.Find("COMP"), &container->compressionBox);
  }
  return container;
}

bool MeshFactory::BuildMesh(MeshContainer* container, const Chunk& mdl, std::uint32_t n,
                            bool littleEndianHeadPair) {
  if (container == nullptr) return false;
  const Chunk chunk = mdl.FindNth("MESH", n);
  MeshHead head;
  if (!MeshHead::Read(chunk.Find("HEAD"), &head, littleEndianHeadPair)) return false;

  // Everything the head promises must be present and readable before any
  // buffer is made or any byte is converted.
  std::vector<Chunk> streams, envelopes, groups, shapes, mimes;
  if (!Collect(chunk, "STMS", head.streamCount, &streams) ||
      !Collect(chunk, "ENVD", head.envelopeCount, &envelopes) ||
      !Collect(chunk, "PGRP", head.groupCount, &groups) ||
      !Collect(chunk, "SHAP", head.shapeCount, &shapes) || !Collect(chunk, "MIMS", head.mimeCount, &mimes))
    return false;
  std::vector<StreamView> views;
  for (const std::vector<Chunk>* list : {&streams, &mimes}) {
    for (const Chunk& c : *list) {
      StreamView view;
      if (!StreamView::Read(c.Payload(), c.PayloadSize(), &view)) return false;
      views.push_back(view);
    }
  }

  auto* mesh = new (kCategoryRenderer) Mesh;
  mesh->streams.stripFlag = head.flags & kFlagStrip;
  mesh->streams.vertexCount = head.vertexCount;
  mesh->streams.secondValue = head.secondValue;
  if (const char* name = chunk.ReadText("STR")) mesh->name = name;
  mesh->materialId = chunk.ReadId("RSID");
  mesh->materialType = chunk.ReadValue("RSTP");
  mesh->prtId = chunk.ReadId("PRID");
  mesh->prtType = chunk.ReadValue("PRTP");
  if (const Chunk boxes = chunk.Find("AABB")) ReadBox(boxes.Find("AABB"), &mesh->box);
  mesh->headValue = head.value;
  mesh->flag1 = (head.flags & kFlagMesh1) != 0;
  mesh->flag2 = (head.flags & kFlagMesh2) != 0;

  // Index stream: converted to little-endian; one declaration makes an index buffer.
  for (std::size_t i = 0; i < views.size(); ++i) {
    const Chunk& c = i < streams.size() ? streams[i] : mimes[i - streams.size()];
    StreamByteOrder(c.Payload(), c.PayloadSize(), kByteOrderLittle);
    views[i].byteOrder = kByteOrderLittle;
  }
  if (!views.empty() && head.streamCount > 0 && views[0].declarationCount == 1 && views[0].DataSize() > 0) {
    const StreamView& index = views[0];
    mesh->indexBuffer = IndexBuffer::Create(index.DataSize(), 0, kDefaultPool,
                                            index.stride == 4 ? kIndex32 : kIndex16, index.VertexData());
  }

  // Vertex streams 1 .. n-1 become streams 0 .. n-2.
  for (std::uint32_t i = 1; i < head.streamCount; ++i) {
    const StreamView& view = views[i];
    const std::uint32_t v = i - 1;
    VertexBuffer* buffer = MakeVertexBuffer(view);
    mesh->vertexBuffers.push_back(buffer);
    auto* description = new (kCategoryStreamInfo) StreamDescription;
    std::uint32_t flags = 0;
    bool prtStream = false;
    if (view.declarationCount == 1 && view.Declaration(0).usage == kUsageDataOnly) {
      // Data without a declaration.
    } else if (view.declarationCount == 1 && view.Declaration(0).usage == kUsagePrtData) {
      const StreamDeclaration d = view.Declaration(0);
      description->elements.push_back(
          {v, d.offset, view.stride, d.count, d.type, kUsagePrtData, d.usageIndex, buffer, v});
      prtStream = true;
      flags |= kStreamPrtData;
    } else {
      bool position = false;
      for (std::uint32_t k = 0; k < view.declarationCount; ++k) {
        const StreamDeclaration d = view.Declaration(k);
        description->elements.push_back(
            {v, d.offset, view.stride, d.count, d.type, d.usage, d.usageIndex, buffer, v});
        if (d.usage == kUsagePosition) {
          position = true;
          if (d.type == kQuantisedType0 || d.type == kQuantisedType4) {
            mesh->quantised = true;
            mesh->quantisedType = static_cast<std::int32_t>(d.type);
          }
        }
      }
      flags |= position ? kStreamHoldsPositions : kStreamNoPosition;
    }
    mesh->prt = prtStream;
    if (description->elements.empty()) {
      delete description;
      continue;
    }
    mesh->streams.AddStream(description, buffer, false);
    mesh->streams.streamFlags.push_back(flags);
  }

  bool copied = CopyRecords(envelopes, &mesh->envelopes);
  mesh->ownsEnvelopes = true;
  copied = CopyRecords(groups, &mesh->groups) && copied;
  mesh->ownsGroups = true;
  copied = CopyRecords(shapes, &mesh->shapes) && copied;
  mesh->ownsShapes = true;
  if (!copied) {
    delete mesh;
    return false;
  }

  if (head.mimeCount > 0) {
    std::uint32_t keyStride = 0;
    std::uint32_t normalOffset = 0;
    bool keyNormals = false;
    for (std::uint32_t k = 0; k < head.mimeCount; ++k) {
      const StreamView& view = views[head.streamCount + k];
      keyStride = view.stride;
      for (std::uint32_t d = 0; d < view.declarationCount; ++d) {
        if (view.Declaration(d).usage == kUsageNormal) {
          normalOffset = view.Declaration(d).offset;
          keyNormals = true;
        }
      }
      mesh->instanceBuffers.push_back(MakeVertexBuffer(view));
    }
    std::uint32_t s = 0;
    for (const StreamDescription* d : mesh->streams.streamInfos) {
      for (const StreamInfo& e : d->elements) s = std::max(s, e.stream + 1);
    }
    mesh->instanceStream = static_cast<std::int32_t>(s);
    for (StreamDescription* d : mesh->streams.streamInfos) {
      const std::size_t original = d->elements.size();
      for (std::size_t k = 0; k < original; ++k) {
        StreamInfo& e = d->elements[k];
        if (e.usage == kUsagePosition) {
          StreamInfo next{s + 1,        0,       keyStride, e.count, e.type, kUsageMimePosition,
                          e.usageIndex, nullptr, s + 1};
          e.stream = s;
          e.offset = 0;
          e.stride = keyStride;
          e.buffer = nullptr;
          e.slot = s;
          d->elements.push_back(next);
        } else if (e.usage == kUsageNormal && keyNormals) {
          e.stream = s;
          e.offset = normalOffset;
          e.stride = keyStride;
          e.buffer = nullptr;
          e.slot = s;
          StreamInfo next = e;
          next.stream = s + 1;
          next.usage = kUsageMimeNormal;
          next.slot = s + 1;
          d->elements.push_back(next);
        }
      }
    }
    mesh->streams.RebuildDeclaration();
  }

  container->meshes.push_back(mesh);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
