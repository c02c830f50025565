#include "tools/RendererData/RendererDataFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/PrtDecode.h"
#include "tools/Image/ImageFiles.h"

namespace RendererData {

namespace Dw = YORB::Ulka::Engine::Dw::Renderer;
using Dw::resource::RecordBuilder;
using Dw::resource::RecordFolderBuilder;

namespace {

constexpr std::uint32_t kMdlHeadNameSize = 20;
constexpr std::uint16_t kUsageIndex = 0;
constexpr std::uint16_t kUsagePosition = 0;
constexpr std::uint16_t kUsageNormal = 3;
constexpr std::uint32_t kTypeShort = 0;
constexpr std::uint32_t kTypeFloat = 1;
constexpr std::uint32_t kOldHeadVersion = 16;

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  Dw::StoreBigEndian32(b.data() + at, v);
}
void PutU32LE(Bytes& b, std::size_t at, std::uint32_t v) {
  Dw::StoreLittleEndian32(b.data() + at, v);
}

Bytes Record(const char* tag, const Bytes& payload) {
  return RecordBuilder(tag, payload.data(), payload.size()).Build();
}
Bytes Text(const char* tag, const std::string& text) {
  return RecordBuilder(tag, text.c_str(), text.size() + 1).Build();
}
Bytes U32Record(const char* tag, std::uint32_t value) {
  RecordBuilder r(tag);
  r.AppendU32(value);
  return r.Build();
}
Bytes IdRecord(const char* tag, const ResourceUid& id) {
  return RecordBuilder(tag, id.bytes, sizeof id.bytes).Build();
}

Bytes StreamRecord(const Stream& s, const char* tag = nullptr) {
  return Dw::resource::BuildStreamRecord(s.declarations, s.data.data(), s.vertexCount, s.stride, tag);
}

Bytes GroupRecord(const PolygonGroup& g) {
  const std::uint32_t count = static_cast<std::uint32_t>(g.triangles.size());
  Bytes b(12 + 2 * count + g.name.size() + 1, 0);
  PutU32(b, 0, count);
  PutU32(b, 4, 12);
  PutU32(b, 8, 12 + 2 * count);
  for (std::uint32_t i = 0; i < count; ++i) {
    b[12 + 2 * i] = static_cast<std::uint8_t>(g.triangles[i] >> 8);
    b[13 + 2 * i] = static_cast<std::uint8_t>(g.triangles[i]);
  }
  std::memcpy(b.data() + 12 + 2 * count, g.name.c_str(), g.name.size() + 1);
  return Record("PGRP", b);
}

Bytes PadTo(Bytes b, std::size_t alignment) {
  b.resize((b.size() + alignment - 1) / alignment * alignment, 0);
  return b;
}

}  // namespace

Bytes ContainerHeader(const char* type, std::uint32_t version, bool bigEndian, std::uint16_t rootOffset) {
  Bytes h(48, 0);
  std::memcpy(h.data(), "KVDB", 4);
  for (int i = 0; i < 4 && type[i] != '\0'; ++i) h[4 + i] = static_cast<std::uint8_t>(type[i]);
  h[12] = bigEndian ? 1 : 0;
  if (bigEndian) {
    PutU32(h, 8, version);
    h[14] = static_cast<std::uint8_t>(rootOffset >> 8);
    h[15] = static_cast<std::uint8_t>(rootOffset);
  } else {
    PutU32LE(h, 8, version);
    h[14] = static_cast<std::uint8_t>(rootOffset);
    h[15] = static_cast<std::uint8_t>(rootOffset >> 8);
  }
  return h;
}

Bytes WriteMesh(const Mesh& mesh, std::uint32_t version) {
  RecordFolderBuilder folder("MESH");
  Bytes head(16, 0);
  head[0] = mesh.flags;
  head[1] = static_cast<std::uint8_t>(mesh.groups.size());
  head[2] = static_cast<std::uint8_t>(1 + mesh.vertexStreams.size());
  head[3] = static_cast<std::uint8_t>(mesh.envelopes.size());
  const bool little = version < kOldHeadVersion;
  const std::uint16_t pair[2] = {mesh.vertexCount, mesh.secondValue};
  for (int i = 0; i < 2; ++i) {
    head[8 + 2 * i] = static_cast<std::uint8_t>(little ? pair[i] : pair[i] >> 8);
    head[9 + 2 * i] = static_cast<std::uint8_t>(little ? pair[i] >> 8 : pair[i]);
  }
  head[12] = static_cast<std::uint8_t>(mesh.shapes.size());
  head[13] = static_cast<std::uint8_t>(mesh.mimeKeys.size());
  head[14] = mesh.headValue;
  folder.AddChildren(Record("HEAD", head));
  folder.AddChildren(Text("STR", mesh.name));
  if (!mesh.materialId.IsNull()) {
    folder.AddChildren(IdRecord("RSID", mesh.materialId));
    folder.AddChildren(U32Record("RSTP", mesh.materialType));
  }
  if (!mesh.prtId.IsNull()) {
    folder.AddChildren(IdRecord("PRID", mesh.prtId));
    folder.AddChildren(U32Record("PRTP", mesh.prtType));
  }
  if (mesh.withBox) {
    RecordFolderBuilder box("AABB");
    box.AddChildren(Dw::resource::BuildBoxRecord("AABB", mesh.minimum, mesh.maximum));
    folder.AddChildren(box.Build());
  }
  Stream index;
  index.declarations.push_back({0, mesh.wideIndices ? kTypeFloat : kTypeShort, 1, kUsageIndex, 0});
  if (mesh.wideIndices) {
    index.stride = 4;
    index.vertexCount = static_cast<std::uint32_t>(mesh.indices32.size());
    index.data.resize(mesh.indices32.size() * 4);
    std::memcpy(index.data.data(), mesh.indices32.data(), index.data.size());
  } else {
    index.stride = 2;
    index.vertexCount = static_cast<std::uint32_t>(mesh.indices.size());
    index.data.resize(mesh.indices.size() * 2);
    std::memcpy(index.data.data(), mesh.indices.data(), index.data.size());
  }
  folder.AddChildren(StreamRecord(index));
  for (const Stream& s : mesh.vertexStreams) folder.AddChildren(StreamRecord(s));
  for (const Bytes& e : mesh.envelopes) folder.AddChildren(Record("ENVD", e));
  for (const PolygonGroup& g : mesh.groups) folder.AddChildren(GroupRecord(g));
  for (const Bytes& s : mesh.shapes) folder.AddChildren(Record("SHAP", s));
  for (const Stream& k : mesh.mimeKeys) folder.AddChildren(StreamRecord(k, "MIMS"));
  return folder.Build();
}

Bytes WriteModel(const ModelFile& file) {
  RecordFolderBuilder root("ROOT");
  if (!file.models.empty()) {
    RecordFolderBuilder mdlc("MDLC");
    Bytes head(28, 0);
    PutU32(head, 20, static_cast<std::uint32_t>(file.models.size()));
    head[24] = file.modelFlags;
    mdlc.AddChildren(Record("HEAD", head));
    for (const Model& model : file.models) {
      RecordFolderBuilder mdl("MDL");
      Bytes mdlHead(24, 0);
      std::memcpy(mdlHead.data(), model.name.c_str(),
                  std::min<std::size_t>(model.name.size(), kMdlHeadNameSize - 1));
      PutU32(mdlHead, 20, static_cast<std::uint32_t>(model.meshes.size()));
      mdl.AddChildren(Record("HEAD", mdlHead));
      mdl.AddChildren(Text("NAME", model.name));
      if (model.withBox) {
        RecordFolderBuilder box("AABB");
        box.AddChildren(Dw::resource::BuildBoxRecord("AABB", model.minimum, model.maximum));
        if (model.withCompressionBox)
          box.AddChildren(
              Dw::resource::BuildBoxRecord("COMP", model.compressionMinimum, model.compressionMaximum));
        mdl.AddChildren(box.Build());
      }
      for (const Mesh& mesh : model.meshes) mdl.AddChildren(WriteMesh(mesh, file.version));
      mdlc.AddChildren(mdl.Build());
    }
    root.AddChildren(mdlc.Build());
  }
  if (!file.instanceTable.empty() || !file.instances.empty()) {
    RecordFolderBuilder mict("MICT");
    if (!file.instances.empty()) {
      RecordBuilder head("HEAD");
      head.AppendU32(static_cast<std::uint32_t>(file.instances.size()));
      mict.AddChildren(head.Build());
      for (const ModelInstance& instance : file.instances) {
        RecordFolderBuilder mins("MINS");
        RecordBuilder record("HEAD");
        record.AppendU32(static_cast<std::uint32_t>(instance.joint));
        record.AppendU32(instance.model);
        const std::uint8_t bytes[8] = {instance.value,      instance.drawMask,  instance.groupBit,
                                       instance.lightCount, instance.lights[0], instance.lights[1],
                                       instance.lights[2],  instance.lights[3]};
        record.Append(bytes, sizeof(bytes));
        record.Append(&instance.scalar, sizeof(float));  // stored as is
        mins.AddChildren(record.Build());
        if (!instance.name.empty()) mins.AddChildren(Text("NAME", instance.name));
        mict.AddChildren(mins.Build());
      }
    } else {
      mict.AddChildren(Record("HEAD", file.instanceTable));
    }
    root.AddChildren(mict.Build());
  }
  if (!file.lights.empty() || !file.lightSets.empty()) {
    RecordFolderBuilder ltcd("LTCD");
    Bytes head(8, 0);
    PutU32(head, 0, static_cast<std::uint32_t>(file.lights.size()));
    PutU32(head, 4, static_cast<std::uint32_t>(file.lightSets.size()));
    ltcd.AddChildren(Record("HEAD", head));
    for (const Light& light : file.lights) {
      RecordFolderBuilder ligt("LIGT");
      RecordBuilder data("DATA");
      data.AppendU32(light.type);
      for (float c : light.color) data.AppendFloat(c);
      for (float v : {light.intensity, light.decayRate, light.coneAngle, light.penumbraAngle, light.radius})
        data.AppendFloat(v);
      data.AppendU32(static_cast<std::uint32_t>(light.priority));
      data.AppendFloat(light.minimumDistance);
      ligt.AddChildren(data.Build());
      if (!light.name.empty()) ligt.AddChildren(Text("NAME", light.name));
      ltcd.AddChildren(ligt.Build());
    }
    for (const LightSet& set : file.lightSets) {
      const std::uint32_t nameAt = 20;
      const std::uint32_t arrayAt = static_cast<std::uint32_t>((nameAt + set.name.size() + 1 + 3) / 4 * 4);
      Bytes b(arrayAt + 4 * set.lights.size(), 0);
      PutU32(b, 0, static_cast<std::uint32_t>(set.lights.size()));
      PutU32(b, 4, set.value);
      PutU32(b, 8, nameAt);
      PutU32(b, 16, arrayAt);
      std::memcpy(b.data() + nameAt, set.name.c_str(), set.name.size() + 1);
      for (std::size_t i = 0; i < set.lights.size(); ++i) PutU32(b, arrayAt + 4 * i, set.lights[i]);
      ltcd.AddChildren(Record("LSET", b));
    }
    root.AddChildren(ltcd.Build());
  }
  const Bytes header = ContainerHeader("wrb", file.version);
  return root.BuildWithPrefix(header.data(), header.size());
}

Stream QuantisedPositions(const std::vector<float>& xyz, const float (&minimum)[4],
                          const float (&maximum)[4]) {
  Stream s;
  s.declarations.push_back({0, kTypeShort, 3, kUsagePosition, 0});
  s.stride = 6;
  s.vertexCount = static_cast<std::uint32_t>(xyz.size() / 3);
  s.data.resize(std::size_t{s.vertexCount} * 6);
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    const int axis = static_cast<int>(i % 3);
    const float extent = maximum[axis] - minimum[axis];
    const float unit = extent > 0 ? (xyz[i] - minimum[axis]) / extent : 0.0f;
    const auto q = static_cast<std::int16_t>(std::lround(unit * 65535.0f - 32768.0f));
    std::memcpy(s.data.data() + 2 * i, &q, 2);
  }
  return s;
}

Bytes BoneEnvelope(const std::string& jointName) {
  Bytes record = {0, 2};
  record.insert(record.end(), jointName.begin(), jointName.end());
  record.push_back(0);
  return record;
}

std::vector<Bytes> BoneEnvelopes(const std::vector<std::string>& jointNames) {
  std::vector<Bytes> records;
  records.reserve(jointNames.size());
  for (const std::string& name : jointNames) records.push_back(BoneEnvelope(name));
  return records;
}

Declaration BlendWeightDeclaration(std::uint32_t offset, std::uint16_t usage) {
  return Declaration{offset, kTypeFloat, 4, usage, 0};
}

Stream FloatPositionsAndNormals(const std::vector<float>& xyz, const std::vector<float>& normals) {
  Stream s;
  s.declarations.push_back({0, kTypeFloat, 3, kUsagePosition, 0});
  s.declarations.push_back({12, kTypeFloat, 3, kUsageNormal, 0});
  s.stride = 24;
  s.vertexCount = static_cast<std::uint32_t>(xyz.size() / 3);
  s.data.resize(std::size_t{s.vertexCount} * 24);
  for (std::uint32_t v = 0; v < s.vertexCount; ++v) {
    std::memcpy(s.data.data() + 24 * v, &xyz[3 * v], 12);
    std::memcpy(s.data.data() + 24 * v + 12, &normals[3 * v], 12);
  }
  return s;
}

Bytes BuildParameterBlock(const MaterialFile& file) {
  Bytes b(32, 0);
  b[0] = static_cast<std::uint8_t>(file.renderState);
  b[1] = static_cast<std::uint8_t>(file.renderState >> 8);
  b[2] = file.headerA;
  b[3] = file.headerB;
  std::uint32_t bits;
  std::memcpy(&bits, &file.alphaTestThreshold, 4);
  PutU32LE(b, 4, bits);
  auto appendText = [&b](const std::string& text) {
    const std::uint32_t at = static_cast<std::uint32_t>(b.size());
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return at;
  };
  auto align = [&b] { b.resize((b.size() + 3) / 4 * 4, 0); };
  // Table 0.
  std::vector<std::uint32_t> records, names;
  for (const Parameter& p : file.parameters) {
    align();
    records.push_back(static_cast<std::uint32_t>(b.size()));
    Bytes r(32, 0);
    r[0] = p.kind;
    for (int i = 0; i < 4; ++i) {
      std::memcpy(&bits, &p.value[i], 4);
      Dw::StoreLittleEndian32(r.data() + 16 + 4 * i, bits);
    }
    b.insert(b.end(), r.begin(), r.end());
    names.push_back(appendText(p.name));
  }
  std::vector<std::uint32_t> samplerRecords, samplerNames;
  for (const Sampler& s : file.samplers) {
    align();
    samplerRecords.push_back(static_cast<std::uint32_t>(b.size()));
    const bool block = (s.flags & 0x20) != 0;
    Bytes r(block ? 32 : 16, 0);
    r[0] = s.kind;
    r[3] = s.flags;
    r[12] = 0xFF;
    r[13] = static_cast<std::uint8_t>(s.cubeSlot);
    r[14] = static_cast<std::uint8_t>(s.depthChannel);
    r[15] = s.depthValue;
    if (block) std::memcpy(r.data() + 16, s.settings, sizeof s.settings);
    r.insert(r.end(), s.textureName.begin(), s.textureName.end());
    r.push_back(0);
    if (!s.alias.empty()) {
      r.insert(r.end(), s.alias.begin(), s.alias.end());
      r.push_back(0);
    }
    // The length byte marks the end of the strings.
    r[2] = static_cast<std::uint8_t>(std::min<std::size_t>(r.size(), 255));
    if (s.withReferences) {
      r.insert(r.end(), s.idA.bytes, s.idA.bytes + 16);
      const std::size_t a = r.size();
      r.resize(a + 4);
      Dw::StoreLittleEndian32(r.data() + a, s.wordA);
      r.insert(r.end(), s.idB.bytes, s.idB.bytes + 16);
      const std::size_t c = r.size();
      r.resize(c + 4);
      Dw::StoreLittleEndian32(r.data() + c, s.wordB);
    }
    b.insert(b.end(), r.begin(), r.end());
    samplerNames.push_back(appendText(s.name));
  }
  auto table = [&](std::uint32_t base, const std::vector<std::uint32_t>& rec,
                   const std::vector<std::uint32_t>& nam) {
    align();
    PutU32LE(b, base, static_cast<std::uint32_t>(rec.size()));
    PutU32LE(b, base + 4, static_cast<std::uint32_t>(b.size()));
    for (std::uint32_t r : rec) {
      b.resize(b.size() + 4);
      PutU32LE(b, b.size() - 4, r);
    }
    PutU32LE(b, base + 8, static_cast<std::uint32_t>(b.size()));
    for (std::uint32_t n : nam) {
      b.resize(b.size() + 4);
      PutU32LE(b, b.size() - 4, n);
    }
  };
  table(8, records, names);
  table(20, samplerRecords, samplerNames);
  return b;
}

std::vector<std::uint32_t> AssembleProgram(bool vertex, const std::vector<std::string>& constants) {
  Platform::ShaderCode::ShaderDescription d;
  d.kind = vertex ? Platform::ShaderCode::ShaderKind::Vertex : Platform::ShaderCode::ShaderKind::Pixel;
  for (std::size_t i = 0; i < constants.size(); ++i)
    d.constants.push_back(Platform::ShaderCode::Float4Constant(constants[i], static_cast<std::uint16_t>(i)));
  return Platform::ShaderCode::WriteShader(d);
}

std::vector<std::uint32_t> AssembleProgramWith(bool vertex,
                                               const std::vector<Platform::ShaderCode::Constant>& constants) {
  Platform::ShaderCode::ShaderDescription d;
  d.kind = vertex ? Platform::ShaderCode::ShaderKind::Vertex : Platform::ShaderCode::ShaderKind::Pixel;
  d.constants = constants;
  return Platform::ShaderCode::WriteShader(d);
}

Platform::ShaderCode::Constant SamplerConstant(const std::string& name, std::uint16_t samplerRegister) {
  Platform::ShaderCode::Constant c;
  c.name = name;
  c.registerSet = Platform::ShaderCode::RegisterSet::Sampler;
  c.registerIndex = samplerRegister;
  c.parameterClass = Platform::ShaderCode::ParameterClass::Object;
  c.type = Platform::ShaderCode::ParameterType::Sampler2D;
  c.columns = 1;
  return c;
}

Platform::ShaderCode::Constant BoolConstant(const std::string& name, std::uint16_t boolRegister) {
  Platform::ShaderCode::Constant c;
  c.name = name;
  c.registerSet = Platform::ShaderCode::RegisterSet::Bool;
  c.registerIndex = boolRegister;
  c.parameterClass = Platform::ShaderCode::ParameterClass::Scalar;
  c.type = Platform::ShaderCode::ParameterType::Bool;
  c.columns = 1;
  return c;
}

Bytes WriteMaterial(const MaterialFile& file) {
  RecordFolderBuilder root("ROOT");
  root.AddChildren(Record("PRAM", BuildParameterBlock(file)));
  if (file.withCapabilityRecords) {
    Bytes vcap, pcap;
    for (const Program& p : file.programs) {
      Bytes& into = p.name.find(".vpo") != std::string::npos ? vcap : pcap;
      const std::size_t at = into.size();
      into.resize(at + 16);
      Dw::StoreLittleEndian32(into.data() + at, p.caps.mask0);
      Dw::StoreLittleEndian32(into.data() + at + 4, p.caps.mask1);
      Dw::StoreLittleEndian32(into.data() + at + 8, p.caps.reserved);
      Dw::StoreLittleEndian32(into.data() + at + 12, static_cast<std::uint32_t>(p.caps.cost));
    }
    root.AddChildren(Record("VCAP", vcap));
    root.AddChildren(Record("PCAP", pcap));
  }
  for (const Program& p : file.programs) {
    const std::uint32_t nameAt = 16;
    const std::uint32_t dataAt = static_cast<std::uint32_t>((nameAt + p.name.size() + 1 + 15) / 16 * 16);
    Bytes payload(dataAt + 32 + p.byteCode.size() * 4, 0);
    PutU32(payload, 4, nameAt);
    PutU32(payload, 8, dataAt);
    std::memcpy(payload.data() + nameAt, p.name.c_str(), p.name.size() + 1);
    std::memcpy(payload.data() + dataAt, p.identity.bytes, 16);
    PutU32(payload, dataAt + 16, static_cast<std::uint32_t>(p.byteCode.size() * 4));
    for (std::size_t i = 0; i < p.byteCode.size(); ++i) PutU32LE(payload, dataAt + 32 + 4 * i, p.byteCode[i]);
    root.AddChildren(Record("FILE", payload));
  }
  Bytes header = ContainerHeader("shd", file.version, file.bigEndianHeader, file.rootOffset);
  header.resize(std::max<std::size_t>(file.rootOffset, header.size()), 0);
  return root.BuildWithPrefix(header.data(), header.size());
}

Bytes WriteTexture(const Bytes& ddsImage, std::uint16_t headerOffset, std::uint32_t imageOffset) {
  Bytes h = ContainerHeader("txb", 1, false, headerOffset);
  std::size_t at = std::size_t{headerOffset} + 48;
  if (headerOffset > 48) {
    h.resize(52, 0);
    PutU32LE(h, 48, imageOffset);
    at = imageOffset;
  }
  h.resize(std::max(h.size(), at), 0);
  h.resize(at);
  h.insert(h.end(), ddsImage.begin(), ddsImage.end());
  return h;
}

Bytes MakeDds(std::uint32_t width, std::uint32_t height, std::uint8_t seed, std::uint32_t levels) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(width, height, levels);
  ImageFiles::FillDdsPayload(d, 1, levels, seed);
  return ImageFiles::WriteDds(d);
}

Bytes PrtHuffmanEncode(const Bytes& data) {
  std::uint64_t counts[256] = {};
  for (std::uint8_t b : data) ++counts[b];
  const std::uint64_t total = std::max<std::uint64_t>(data.size(), 1);
  std::uint16_t weights[256] = {};
  for (int i = 0; i < 256; ++i) {
    if (counts[i] != 0)
      weights[i] = static_cast<std::uint16_t>(std::max<std::uint64_t>(1, counts[i] * 60000 / total));
  }
  Dw::PrtHuffmanTree tree;
  tree.Build(weights);
  Bytes out(Dw::PrtHuffmanTree::kWeightTableSize, 0);
  for (int i = 0; i < 256; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(weights[i] >> 8);
    out[2 * i + 1] = static_cast<std::uint8_t>(weights[i]);
  }
  std::uint8_t current = 0;
  int filled = 0;
  auto emit = [&](int symbol) {
    std::vector<int> bits;
    for (int node = symbol; tree.parent[node] >= 0; node = tree.parent[node])
      bits.push_back(tree.child[tree.parent[node]][1] == node ? 1 : 0);
    for (auto it = bits.rbegin(); it != bits.rend(); ++it) {
      current = static_cast<std::uint8_t>(current | (*it << (7 - filled)));
      if (++filled == 8) {
        out.push_back(current);
        current = 0;
        filled = 0;
      }
    }
  };
  for (std::uint8_t b : data) emit(b);
  emit(Dw::PrtHuffmanTree::kEndSymbol);
  if (filled > 0) out.push_back(current);
  return out;
}

bool PrtWordLzEncode(const Bytes& data, Bytes* out) {
  if (data.size() % 4 != 0) return false;
  std::vector<std::uint32_t> words(data.size() / 4);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = Dw::LoadLittleEndian32(data.data() + 4 * i);
  constexpr std::size_t kMaxLength = (1u << Dw::kPrtWordLengthBits) - 1;
  constexpr std::size_t kMaxDistance = 16;  // short searches are enough for the fixtures
  out->clear();
  auto put = [out](std::uint32_t w) {
    const std::size_t at = out->size();
    out->resize(at + 4);
    Dw::StoreLittleEndian32(out->data() + at, w);
  };
  for (std::size_t i = 0; i < words.size();) {
    std::size_t bestLength = 0, bestDistance = 0;
    for (std::size_t d = 1; d <= std::min(i, kMaxDistance); ++d) {
      std::size_t n = 0;
      while (i + n < words.size() && n < kMaxLength && words[i + n] == words[i - d + (n % d)]) ++n;
      if (n > bestLength) {
        bestLength = n;
        bestDistance = d;
      }
    }
    if (bestLength >= 2) {
      put(1u | static_cast<std::uint32_t>(bestLength << 1) | static_cast<std::uint32_t>(bestDistance << 11));
      i += bestLength;
      continue;
    }
    const std::uint32_t v = words[i];
    if ((v >> 24) != 0 || (v & 3u) != 0 || ((v >> 8) & 1u) != 0) return false;
    put(((v & 0xFFu) / 2) | ((((v >> 8) & 0xFFu) / 2) << 8) | (v & 0xFF0000u));
    ++i;
  }
  return true;
}

bool WritePrtStream(const PrtStreamFile& file, Bytes* out) {
  Bytes block;
  RecordFolderBuilder prtc("PRTC");
  std::vector<Bytes> setFolders;
  for (const PrtSet& set : file.sets) {
    RecordFolderBuilder pmsc("PMSC");
    Bytes head(24, 0);
    PutU32(head, 20, static_cast<std::uint32_t>(set.lists.size()));
    pmsc.AddChildren(Record("HEAD", head));
    pmsc.AddChildren(Text("NAME", set.name));
    for (const PrtList& list : set.lists) {
      RecordFolderBuilder pms("PMS");
      Bytes listHead(8, 0);
      PutU32(listHead, 4, static_cast<std::uint32_t>(list.entries.size()));
      pms.AddChildren(Record("HEAD", listHead));
      for (const PrtEntry& e : list.entries) {
        Bytes psi(12, 0);
        PutU32(psi, 0, static_cast<std::uint32_t>(block.size()));
        PutU32(psi, 4, static_cast<std::uint32_t>(e.bytes.size()));
        PutU32(psi, 8, e.value);
        block.insert(block.end(), e.bytes.begin(), e.bytes.end());
        pms.AddChildren(Record("PSI", psi));
      }
      pmsc.AddChildren(pms.Build());
    }
    setFolders.push_back(pmsc.Build());
  }
  Bytes coded = block;
  if ((file.flags & 0x1u) != 0) {
    Bytes words;
    if (!PrtWordLzEncode(PadTo(coded, 4), &words)) return false;
    coded = words;
  }
  if ((file.flags & 0x100u) != 0) coded = PrtHuffmanEncode(coded);
  Bytes head(16, 0);
  PutU32(head, 4, static_cast<std::uint32_t>(file.sets.size()));
  PutU32(head, 8, file.flags);
  PutU32(head, 12, static_cast<std::uint32_t>(coded.size()));
  prtc.AddChildren(Record("HEAD", head));
  prtc.AddChildren(Record("PSB", coded));
  for (const Bytes& set : setFolders) prtc.AddChildren(set);
  RecordFolderBuilder root("ROOT");
  root.AddChildren(prtc.Build());
  const Bytes header = ContainerHeader("prt", 2);
  *out = root.BuildWithPrefix(header.data(), header.size());
  return true;
}

Bytes WritePrtBlockSet(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& second) {
  Bytes head(144, 0);
  const std::size_t n = std::min(first.size(), second.size());
  PutU32(head, 0, static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n && i < 16; ++i) {
    PutU32(head, 80 + 4 * i, first[i]);
    PutU32(head, 16 + 4 * i, second[i]);
  }
  RecordFolderBuilder root("ROOT");
  root.AddChildren(Record("HEAD", head));
  const Bytes header = ContainerHeader("pbs", 1);
  return root.BuildWithPrefix(header.data(), header.size());
}

}  // namespace RendererData
