#include "tools/DrfData/DrfWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace DrfFiles {
namespace {

constexpr std::size_t kHeaderSize = 68;
constexpr std::size_t kMeshHeader = 128;
constexpr std::size_t kCollectionHeader = 80;
constexpr std::size_t kTreeHeader = 80;
constexpr std::uint16_t kCollectionVersion = 256;
constexpr std::uint16_t kQuantisedLow = 16384;
constexpr std::uint16_t kQuantisedHigh = 49152;
constexpr std::size_t kTrianglesPerLeaf = 4;
constexpr std::uint16_t kLeafCountShift = 14;
constexpr std::uint16_t kListEnd = 0xFFFF;
// A collision mesh block starts where its chunks' 16-byte alignment holds.
constexpr std::size_t kMeshBlockAlignment = 16;

// The image under construction: bytes and the typed fields written into it.
class Image {
 public:
  std::size_t Alloc(std::size_t bytes, std::size_t align = 4) {
    std::size_t at = (data_.size() + align - 1) / align * align;
    data_.resize(at + bytes, 0);
    return at;
  }
  void U32(std::size_t at, std::uint32_t v) { Put(at, v); }
  void I32(std::size_t at, std::int32_t v) { Put(at, static_cast<std::uint32_t>(v)); }
  void F32(std::size_t at, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put(at, bits);
  }
  void U16(std::size_t at, std::uint16_t v) { Put(at, v); }
  void U64(std::size_t at, std::uint64_t v) { Put(at, v); }
  void Byte(std::size_t at, std::uint8_t v) { data_[at] = v; }
  void Raw(std::size_t at, const void* p, std::size_t n) { std::memcpy(data_.data() + at, p, n); }
  // A self-relative offset; target 0 writes none.
  void Link(std::size_t field, std::size_t target) {
    I32(field, target == 0 ? 0
                           : static_cast<std::int32_t>(static_cast<std::int64_t>(target) -
                                                       static_cast<std::int64_t>(field)));
  }
  void String(std::size_t field, const std::string& text) {
    if (text.empty()) {
      Link(field, 0);
      return;
    }
    const std::size_t at = Alloc(text.size() + 1, 1);
    Raw(at, text.data(), text.size());
    Link(field, at);
  }
  // {offset, count}: count elements of stride bytes; answers the first.
  std::size_t Array(std::size_t field, std::size_t stride, std::size_t count, std::size_t align = 4) {
    const std::size_t first = count == 0 ? 0 : Alloc(stride * count, align);
    Link(field, first);
    U32(field + 4, static_cast<std::uint32_t>(count));
    return first;
  }
  // {offset, count} of count offset slots; answers the first slot.
  std::size_t Table(std::size_t field, std::size_t count) { return Array(field, 4, count); }
  void Flag(std::size_t at) { flags_.push_back(at); }

  Bytes Finish(bool foreign) {
    if (foreign) {
      for (const auto& [at, bytes] : fields_) std::reverse(data_.begin() + at, data_.begin() + at + bytes);
      for (std::size_t at : flags_) data_[at] = 1;
    }
    return std::move(data_);
  }

 private:
  template <typename T>
  void Put(std::size_t at, T v) {
    std::memcpy(data_.data() + at, &v, sizeof(T));
    fields_.emplace_back(at, sizeof(T));
  }

  Bytes data_;
  std::vector<std::pair<std::size_t, std::size_t>> fields_;
  std::vector<std::size_t> flags_;
};

void Floats(Image& image, std::size_t at, const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) image.F32(at + 4 * i, values[i]);
}

std::size_t WriteMesh(Image& image, const MeshDesc& mesh) {
  const std::size_t m = image.Alloc(kMeshHeader, 16);
  const auto rel = [m](std::size_t at) { return static_cast<std::uint32_t>(at - m); };
  image.U32(m + 8, 0);
  image.U16(m + 12, mesh.version);
  image.Flag(m + 14);
  // Grid of one cell listing the one item.
  image.U32(m + 16, 1);
  const std::size_t cells = image.Alloc(4);
  image.U32(cells, 0);
  image.U32(m + 20, rel(cells));
  image.U32(m + 24, 4);
  const std::size_t lists = image.Alloc(4);
  image.U16(lists, 0);
  image.U16(lists + 2, kListEnd);
  image.U32(m + 28, rel(lists));
  image.U32(m + 32, 4);
  const std::size_t items = image.Alloc(16);
  image.U32(m + 36, rel(items));
  image.U32(m + 40, 16);
  image.U32(m + 44, 0);
  image.U32(m + 48, 0);
  image.U32(m + 52, 1);
  const std::size_t vertices = image.Alloc(12 * mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    Floats(image, vertices + 12 * i, mesh.vertices[i].data(), 3);
  image.U32(m + 56, rel(vertices));
  image.U32(m + 60, static_cast<std::uint32_t>(mesh.vertices.size()));
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
  if (!mesh.vertices.empty()) {
    lo = hi = mesh.vertices[0];
    for (const Vec3& v : mesh.vertices) {
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], v[a]);
        hi[a] = std::max(hi[a], v[a]);
      }
    }
  }
  const float box[8] = {lo[0], lo[1], lo[2], 1.0f, hi[0], hi[1], hi[2], 1.0f};
  Floats(image, m + 64, box, 8);
  const std::size_t triangles = image.Alloc(8 * mesh.triangles.size());
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    for (int k = 0; k < 4; ++k) image.U16(triangles + 8 * i + 2 * k, mesh.triangles[i][k]);
  }
  image.U32(m + 96, rel(triangles));
  image.U32(m + 100, static_cast<std::uint32_t>(mesh.triangles.size()));
  image.U16(m + 104, 0);
  image.U16(m + 106, 0);
  const bool extra = mesh.version >= 529;
  const std::size_t extraCount = extra ? mesh.extraWords.size() : 0;
  image.U16(m + 108, static_cast<std::uint16_t>(extraCount));
  const std::size_t words16 = image.Alloc(2 * extraCount);
  const std::size_t words32 = image.Alloc(4 * extraCount);
  for (std::size_t i = 0; i < extraCount; ++i) {
    image.U16(words16 + 2 * i, mesh.extraWords[i]);
    image.U32(words32 + 4 * i, mesh.extraWords[i]);
  }
  image.U32(m + 112, rel(words16));
  image.U32(m + 120, rel(words32));

  // One collection with one tree whose leaves hold up to four triangles each.
  const std::size_t c = image.Alloc(kCollectionHeader, 16);
  image.U32(items, rel(c));
  image.Raw(c, "DRF.TBC", 7);
  image.U16(c + 8, kCollectionVersion);
  image.Flag(c + 10);
  image.U32(c + 12, 0);
  Floats(image, c + 16, box, 8);
  image.U32(c + 48, 1);
  const std::size_t treeTable = image.Alloc(4);
  const std::size_t secondTable = image.Alloc(4);
  image.U32(c + 52, static_cast<std::uint32_t>(treeTable - c));
  image.U32(c + 56, static_cast<std::uint32_t>(secondTable - c));
  image.U16(c + 60, 0);
  image.U16(c + 62, 0);
  const std::size_t t = image.Alloc(kTreeHeader, 16);
  image.U32(treeTable, static_cast<std::uint32_t>(t - c));
  image.U32(secondTable, static_cast<std::uint32_t>(t - c));
  const std::size_t leaves = (mesh.triangles.size() + kTrianglesPerLeaf - 1) / kTrianglesPerLeaf;
  const std::size_t nodes = image.Alloc(16 * leaves);
  for (std::size_t n = 0; n < leaves; ++n) {
    const std::size_t first = n * kTrianglesPerLeaf;
    const std::size_t count = std::min(kTrianglesPerLeaf, mesh.triangles.size() - first);
    const std::uint16_t node[8] = {
        kQuantisedLow,  kQuantisedLow,
        kQuantisedLow,  static_cast<std::uint16_t>(n + 1),
        kQuantisedHigh, kQuantisedHigh,
        kQuantisedHigh, static_cast<std::uint16_t>(first | ((count - 1) << kLeafCountShift))};
    for (int k = 0; k < 8; ++k) image.U16(nodes + 16 * n + 2 * k, node[k]);
  }
  const std::size_t indices = image.Alloc(2 * mesh.triangles.size());
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i)
    image.U16(indices + 2 * i, static_cast<std::uint16_t>(i));
  image.U32(t + 8, 0);
  image.U32(t + 12, static_cast<std::uint32_t>(leaves));
  image.U32(t + 16, static_cast<std::uint32_t>(nodes - t));
  image.U32(t + 20, static_cast<std::uint32_t>(mesh.triangles.size()));
  image.U32(t + 24, static_cast<std::uint32_t>(indices - t));
  image.Flag(t + 28);
  Floats(image, t + 32, box, 8);
  image.U16(t + 64, 0);
  image.U16(t + 66, 0);
  return m;
}

std::size_t ShapeSize(std::uint32_t type) {
  switch (type) {
    case 1:
      return 60;
    case 2:
    case 6:
      return 52;
    case 3:
      return 64;
    case 4:
      return 48;
    case 5:
      return 68;
    case 7:
      return 60;
    case 10:
      return 44;
    case 11:
      return 76;
    case 12:
      return 88;
    default:
      return 40;
  }
}

std::size_t WriteShape(Image& image, const ShapeDesc& shape) {
  const std::size_t s = image.Alloc(ShapeSize(shape.type));
  image.U32(s, shape.type);
  image.U32(s + 4, 0);
  image.String(s + 8, shape.bone);
  image.U32(s + 12, 0);
  Floats(image, s + 16, shape.position.data(), 3);
  Floats(image, s + 28, shape.rotation.data(), 3);
  const auto paramsAt = [&](std::size_t at) {
    image.F32(s + at, shape.paramA);
    image.F32(s + at + 4, shape.paramB);
    image.U32(s + at + 8, shape.word);
  };
  switch (shape.type) {
    case 1:
      image.F32(s + 40, shape.size[0]);
      paramsAt(44);
      image.Byte(s + 56, shape.flags);
      break;
    case 2:
    case 6:
      Floats(image, s + 40, shape.size.data(), 3);
      break;
    case 3:
      Floats(image, s + 40, shape.size.data(), 2);
      paramsAt(48);
      image.Byte(s + 60, shape.flags);
      break;
    case 4:
      Floats(image, s + 40, shape.size.data(), 2);
      break;
    case 5:
      Floats(image, s + 40, shape.size.data(), 3);
      paramsAt(52);
      image.Byte(s + 64, shape.flags);
      break;
    case 7:
      paramsAt(40);
      image.Byte(s + 52, shape.flags);
      if (shape.flags & 2) image.F32(s + 56, shape.extra);
      break;
    case 10:
      if (!shape.meshBlock.empty()) {
        const std::size_t block = image.Alloc(shape.meshBlock.size(), kMeshBlockAlignment);
        image.Raw(block, shape.meshBlock.data(), shape.meshBlock.size());
        image.Link(s + 40, block);
      } else {
        image.Link(s + 40, shape.mesh ? WriteMesh(image, *shape.mesh) : 0);
      }
      break;
    case 11:
      image.String(s + 40, shape.bone2);
      Floats(image, s + 44, shape.point2.data(), 3);
      image.F32(s + 56, shape.size[0]);
      paramsAt(60);
      image.Byte(s + 72, shape.flags);
      break;
    case 12:
      image.String(s + 40, shape.bone2);
      Floats(image, s + 44, shape.point2.data(), 3);
      image.String(s + 56, shape.bone3);
      Floats(image, s + 60, shape.point3.data(), 3);
      paramsAt(72);
      image.Byte(s + 84, shape.flags);
      break;
    default:
      break;
  }
  return s;
}

void ShapeList(Image& image, std::size_t field, const std::vector<ShapeDesc>& shapes) {
  const std::size_t slots = image.Table(field, shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) image.Link(slots + 4 * i, WriteShape(image, shapes[i]));
}

void ShapeReferences(Image& image, std::size_t field, const std::vector<ShapeDesc>& shapes) {
  const std::size_t refs = image.Array(field, 12, shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    image.Link(refs + 12 * i, WriteShape(image, shapes[i]));
    image.U32(refs + 12 * i + 4, 0);
    image.U32(refs + 12 * i + 8, 0);
  }
}

void U32Array(Image& image, std::size_t field, const std::vector<std::uint32_t>& words) {
  const std::size_t at = image.Array(field, 4, words.size());
  for (std::size_t i = 0; i < words.size(); ++i) image.U32(at + 4 * i, words[i]);
}

std::size_t WriteForce(Image& image, const ForceDesc& force) {
  const std::size_t size = force.kind == 2 ? 72 : 32;
  const std::size_t f = image.Alloc(size);
  image.U32(f, 0);
  image.U32(f + 4, 0);
  image.String(f + 8, force.bone);
  image.Byte(f + 12, force.kind);
  const std::size_t params = (size - 16) / 4;
  for (std::size_t i = 0; i < params; ++i)
    image.F32(f + 16 + 4 * i, i < force.params.size() ? force.params[i] : 0.0f);
  return f;
}

void ForceTable(Image& image, std::size_t field, const std::vector<ForceDesc>& forces) {
  const std::size_t slots = image.Table(field, forces.size());
  for (std::size_t i = 0; i < forces.size(); ++i) image.Link(slots + 4 * i, WriteForce(image, forces[i]));
}

std::size_t WriteConstraint(Image& image, const ConstraintDesc& c) {
  const std::size_t size = c.kind == 1 ? 32 : c.kind == 2 ? 28 : 40;
  const std::size_t r = image.Alloc(size);
  image.U32(r, 0);
  image.U32(r + 4, 0);
  image.U16(r + 8, c.kind);
  image.U16(r + 12, c.indices[0]);
  image.U16(r + 14, c.indices[1]);
  if (c.kind == 2) {
    image.U16(r + 16, c.indices[2]);
    image.U16(r + 18, c.indices[3]);
    Floats(image, r + 20, c.values.data(), 2);
  } else {
    image.String(r + 16, c.bone);
    Floats(image, r + 20, c.values.data(), c.kind == 1 ? 3 : 5);
  }
  return r;
}

void Frame(Image& image, std::size_t field, const std::optional<FrameDesc>& frame) {
  if (!frame) {
    image.Link(field, 0);
    return;
  }
  const std::size_t f = image.Alloc(28);
  Floats(image, f, frame->rotation.data(), 4);
  Floats(image, f + 16, frame->position.data(), 3);
  image.Link(field, f);
}

void Limits(Image& image, std::size_t field, const std::vector<LimitDesc>& limits) {
  const std::size_t at = image.Array(field, 52, limits.size());
  for (std::size_t i = 0; i < limits.size(); ++i) {
    image.U16(at + 52 * i, limits[i].joint);
    Floats(image, at + 52 * i + 4, limits[i].values.data(), 12);
  }
}

void WriteChain(Image& image, std::size_t c, const ChainDesc& chain) {
  image.U32(c, 0);
  image.U32(c + 4, 0);
  const std::size_t joints = image.Array(c + 8, 36, chain.joints.size());
  for (std::size_t i = 0; i < chain.joints.size(); ++i) {
    const std::size_t j = joints + 36 * i;
    const ChainJointDesc& joint = chain.joints[i];
    image.String(j, joint.bone);
    ShapeList(image, j + 4, joint.shapes);
    ForceTable(image, j + 12, joint.forces);
    Floats(image, j + 20, joint.values.data(), 3);
    image.U32(j + 32, joint.word);
  }
  ShapeList(image, c + 16, chain.shapes);
  Floats(image, c + 24, chain.params.data(), 4);
  image.F32(c + 44, chain.params[4]);
  for (int k = 0; k < 4; ++k) image.Byte(c + 48 + k, chain.switches[k]);
  image.F32(c + 52, chain.params[5]);
  const std::size_t settings = image.Array(c + 56, 32, chain.settings.size());
  for (std::size_t i = 0; i < chain.settings.size(); ++i) {
    const std::size_t k = settings + 32 * i;
    const JointSettingsDesc& s = chain.settings[i];
    Floats(image, k, s.position.data(), 3);
    image.U32(k + 12, s.flags);
    image.U16(k + 16, s.link);
    image.F32(k + 20, s.value);
    Frame(image, k + 24, s.frame);
  }
  if (chain.limits.empty()) {
    image.Link(c + 64, 0);
  } else {
    const std::size_t array = image.Alloc(8);
    image.Link(c + 64, array);
    Limits(image, array, chain.limits);
  }
}

void WriteCapsuleChain(Image& image, std::size_t c, const CapsuleChainDesc& chain) {
  image.U32(c, 0);
  image.U32(c + 4, 0);
  const std::size_t joints = image.Array(c + 8, 64, chain.joints.size());
  for (std::size_t i = 0; i < chain.joints.size(); ++i) {
    const std::size_t j = joints + 64 * i;
    const CapsuleJointDesc& joint = chain.joints[i];
    image.String(j, joint.bone);
    ShapeList(image, j + 4, joint.shapes);
    ForceTable(image, j + 12, joint.forces);
    Floats(image, j + 20, joint.values.data(), 3);
    image.U32(j + 32, joint.word);
    const Vec3 position = joint.position.value_or(Vec3{});
    Floats(image, j + 36, position.data(), 3);
    image.Byte(j + 48, joint.position ? 1 : 0);
    Frame(image, j + 52, joint.frame);
  }
  const std::size_t segments = image.Array(c + 16, 36, chain.segments.size());
  for (std::size_t i = 0; i < chain.segments.size(); ++i) {
    const std::size_t g = segments + 36 * i;
    const SegmentDesc& s = chain.segments[i];
    image.I32(g, s.joint);
    image.U32(g + 4, s.word4);
    image.F32(g + 8, s.value8);
    image.U32(g + 12, s.word12);
    image.F32(g + 16, s.value16);
    image.Byte(g + 20, s.flags);
    image.F32(g + 24, s.value24);
  }
  image.U32(c + 24, chain.count);
  ShapeList(image, c + 28, chain.shapes);
  Floats(image, c + 36, chain.params.data(), 5);
  for (int k = 0; k < 4; ++k) image.Byte(c + 56 + k, chain.switches[k]);
  image.F32(c + 60, chain.params[5]);
  image.F32(c + 64, chain.params[6]);
  const std::size_t pairs = image.Array(c + 68, 2, chain.pairs.size());
  for (std::size_t i = 0; i < chain.pairs.size(); ++i) image.U16(pairs + 2 * i, chain.pairs[i]);
  Limits(image, c + 76, chain.limits);
}

// Offsets of a kind's nested element table, 0 for none.
std::uint32_t NestedTableOffset(std::uint8_t kind) {
  switch (kind) {
    case 2:
    case 4:
      return 12;
    case 10:
      return 24;
    case 11:
      return 20;
    default:
      return 0;
  }
}

// Size of a chain-joint or pose entry; its last word sits at 0x70.
constexpr std::uint32_t kChainJointEntrySize = 0x74;

std::size_t WriteChainJoint(Image& image, const IKChainJointDesc& j) {
  const std::size_t x = image.Alloc(kChainJointEntrySize);
  for (std::uint32_t at = 0; at < 12; at += 4) image.U32(x + at, 0);
  image.String(x + 12, j.joint);
  for (std::size_t v = 0; v < j.vectors.size(); ++v)
    for (std::size_t c = 0; c < 3; ++c) image.F32(x + 16 + 12 * v + 4 * c, j.vectors[v][c]);
  image.U32(x + 0x70, static_cast<std::uint32_t>(j.last));
  return x;
}

std::size_t WriteIKElement(Image& image, const IKElementDesc& e) {
  const std::uint32_t extent = std::max<std::uint32_t>(IKElementExtent(e.kind), 12);
  const std::size_t x = image.Alloc(extent);
  image.String(x, e.name);
  image.U32(x + 4, 0);
  image.Byte(x + 8, e.kind);
  image.Byte(x + 9, e.byte9);
  image.Byte(x + 10, e.flags);
  image.Byte(x + 11, e.byte11);
  const std::uint32_t nested = NestedTableOffset(e.kind);
  // Every converted word of the kind: given values, strings or zero.
  const auto word = [&](std::uint32_t at) {
    if (at + 4 > extent) return;
    if (auto s = e.strings.find(at); s != e.strings.end()) {
      image.String(x + at, s->second);
    } else if (auto w = e.words.find(at); w != e.words.end()) {
      image.U32(x + at, w->second);
    } else {
      image.U32(x + at, 0);
    }
  };
  const auto words = [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t at = from; at <= to; at += 4) {
      if (nested != 0 && (at == nested || at == nested + 4)) continue;
      word(at);
    }
  };
  switch (e.kind) {
    case 1:
      words(12, 44);
      break;
    case 2:
      words(20, 132);
      if (e.flags & 1) {
        image.Byte(x + 136, e.select);
        if (e.select & 1) word(140);
        if (e.select & 2) words(144, 152);
        if (e.select & 16) {
          // The reversal mode is a byte of its own before the two words.
          image.Byte(x + 156, static_cast<std::uint8_t>(e.words.count(156) ? e.words.at(156) : 0));
          words(160, 164);
        }
      }
      break;
    case 3:
    case 5:
      words(12, 112);
      break;
    case 4:
      words(20, 80);
      break;
    case 6:
      words(12, 136);
      if (e.byte9 != 0) words(148, 156);
      break;
    case 7:
      words(12, 32);
      break;
    case 8:
      words(12, 16);
      image.Byte(x + 20, static_cast<std::uint8_t>(e.words.count(20) ? e.words.at(20) : 0));
      break;
    case 9:
      words(12, 104);
      break;
    case 10:
      words(12, 20);
      break;
    case 11:
      words(12, 16);
      break;
    default:
      break;
  }
  if (e.kind == 2 || e.kind == 4) {
    const std::size_t slots = image.Table(x + nested, e.chainJoints.size());
    for (std::size_t i = 0; i < e.chainJoints.size(); ++i)
      image.Link(slots + 4 * i, WriteChainJoint(image, e.chainJoints[i]));
  } else if (nested != 0) {
    const std::size_t slots = image.Table(x + nested, e.nested.size());
    for (std::size_t i = 0; i < e.nested.size(); ++i)
      image.Link(slots + 4 * i, WriteIKElement(image, e.nested[i]));
  }
  return x;
}

// Consecutive u32 fields from..to (inclusive) numbered from value.
void Words(Image& image, std::size_t record, std::size_t from, std::size_t to, std::uint32_t value) {
  for (std::size_t at = from; at <= to; at += 4) image.U32(record + at, value++);
}

void U16Array(Image& image, std::size_t field, std::size_t count, std::uint16_t value) {
  const std::size_t at = image.Array(field, 2, count);
  for (std::size_t i = 0; i < count; ++i) image.U16(at + 2 * i, static_cast<std::uint16_t>(value + i));
}

void WriteType3(Image& image, std::size_t e, const Type3Desc& desc) {
  const std::size_t elements = image.Array(e + 24, 92, desc.elements);
  for (std::size_t i = 0; i < desc.elements; ++i) {
    const std::size_t x = elements + 92 * i;
    Words(image, x, 0, 72, 300);
    ShapeDesc sphere;
    sphere.size = {0.5f, 0, 0};
    ShapeList(image, x + 76, {sphere});
  }
  const std::size_t slots = image.Table(e + 32, desc.records);
  for (std::size_t i = 0; i < desc.records; ++i) {
    const std::size_t r = image.Alloc(72);
    image.U32(r, 7);
    image.U32(r + 4, 8);
    image.U32(r + 8, 1);
    image.U16(r + 12, 12);
    image.U16(r + 14, 14);
    Words(image, r, 24, 68, 400);
    image.Link(slots + 4 * i, r);
  }
}

void WriteType5(Image& image, std::size_t e, const Type5Desc& desc) {
  const std::size_t elements = image.Array(e + 24, 124, desc.elements);
  for (std::size_t i = 0; i < desc.elements; ++i) {
    const std::size_t x = elements + 124 * i;
    const std::size_t slots = image.Table(x, 2);
    const std::size_t one = image.Alloc(16);
    Words(image, one, 0, 8, 500);
    image.Byte(one + 12, 1);
    image.Link(slots, one);
    const std::size_t two = image.Alloc(44);
    Words(image, two, 0, 8, 510);
    image.Byte(two + 12, 2);
    U16Array(image, two + 16, 3, 520);
    Words(image, two, 24, 40, 530);
    image.Link(slots + 4, two);
    ShapeDesc box;
    box.type = 2;
    ShapeList(image, x + 8, {box});
    for (std::size_t k = 0; k < 5; ++k)
      U16Array(image, x + 16 + 8 * k, k + 1, static_cast<std::uint16_t>(540 + 10 * k));
    Words(image, x, 56, 92, 600);
    for (std::size_t k = 0; k < 4; ++k) image.U16(x + 96 + 2 * k, static_cast<std::uint16_t>(610 + k));
  }
}

void WriteType9(Image& image, std::size_t e, const Type9Desc& desc) {
  const std::size_t slots = image.Table(e + 24, desc.records);
  for (std::size_t i = 0; i < desc.records; ++i) {
    const std::size_t r = image.Alloc(44);
    Words(image, r, 0, 32, 700);
    const std::size_t a = image.Alloc(32);
    image.Byte(a, 1);
    Words(image, a, 8, 28, 720);
    image.Link(r + 36, a);
    const std::size_t b = image.Alloc(116);
    image.Byte(b, 2);
    image.Byte(b + 1, 0x0C);
    Words(image, b, 4, 96, 740);
    Words(image, b, 100, 108, 780);
    image.U32(b + 112, 790);
    image.Link(r + 40, b);
    image.Link(slots + 4 * i, r);
  }
}

std::size_t EntrySize(std::uint32_t type) {
  switch (type) {
    case 1:
      return 48;
    case 4:
      return 60;
    case 6:
      return 56;
    case 2:
    case 3:
    case 5:
    case 7:
      return 40;
    default:
      return 32;
  }
}

std::size_t WriteEntry(Image& image, const EntryDesc& entry) {
  const std::size_t e = image.Alloc(EntrySize(entry.type));
  image.U32(e, entry.type);
  image.String(e + 4, entry.name);
  image.U32(e + 8, 0);
  image.Byte(e + 12, entry.activeAtStart);
  image.Byte(e + 13, entry.optionalArrays);
  image.U32(e + 16, 0);
  switch (entry.type) {
    case 1:
    case 2:
      ShapeReferences(image, e + 24, entry.shapes);
      if (entry.optionalArrays >= 1) U32Array(image, e + 32, entry.words);
      if (entry.type == 1 && entry.optionalArrays >= 2) {
        const std::size_t at = image.Array(e + 40, 32, entry.extraWords.size());
        for (std::size_t i = 0; i < entry.extraWords.size(); ++i) image.U32(at + 32 * i, entry.extraWords[i]);
      }
      break;
    case 3:
      WriteType3(image, e, entry.type3);
      break;
    case 4: {
      const std::size_t chains = image.Array(e + 24, 68, entry.chains.size());
      for (std::size_t i = 0; i < entry.chains.size(); ++i)
        WriteChain(image, chains + 68 * i, entry.chains[i]);
      ForceTable(image, e + 32, entry.forces);
      const std::size_t slots = image.Table(e + 40, entry.constraints.size());
      for (std::size_t i = 0; i < entry.constraints.size(); ++i)
        image.Link(slots + 4 * i, WriteConstraint(image, entry.constraints[i]));
      image.Byte(e + 48, entry.chainByte);
      const std::size_t capsules = image.Array(e + 52, 112, entry.capsuleChains.size());
      for (std::size_t i = 0; i < entry.capsuleChains.size(); ++i)
        WriteCapsuleChain(image, capsules + 112 * i, entry.capsuleChains[i]);
      break;
    }
    case 5:
      WriteType5(image, e, entry.type5);
      ForceTable(image, e + 32, entry.forces);
      break;
    case 6:
      ShapeList(image, e + 24, entry.shapes);
      image.U32(e + 32, entry.word);
      U32Array(image, e + 40, entry.words);
      U32Array(image, e + 48, {});
      break;
    case 7: {
      const std::size_t slots = image.Table(e + 24, entry.ikElements.size());
      for (std::size_t i = 0; i < entry.ikElements.size(); ++i)
        image.Link(slots + 4 * i, WriteIKElement(image, entry.ikElements[i]));
      image.U32(e + 32, entry.word);
      break;
    }
    case 8:
      ShapeList(image, e + 24, entry.shapes);
      break;
    case 9:
      WriteType9(image, e, entry.type9);
      break;
    default:
      break;
  }
  return e;
}

}  // namespace

std::uint32_t IKElementExtent(std::uint8_t kind) {
  switch (kind) {
    case 1:
      return 48;
    case 2:
      return 168;
    case 3:
    case 5:
      return 116;
    case 4:
      return 84;
    case 6:
      return 160;
    case 7:
      return 36;
    case 8:
      return 24;
    case 9:
      return 108;
    case 10:
      return 32;
    case 11:
      return 28;
    default:
      return 0;
  }
}

Bytes WriteDrf(const DrfDesc& desc, bool foreign) {
  Image image;
  image.Alloc(kHeaderSize);
  image.Raw(0, "DRF\0\0\0\0\0", 8);
  image.U32(8, desc.version);
  image.U16(14, 0);
  image.U64(16, 0);
  image.U64(24, 0);
  const std::size_t slots = image.Table(60, desc.entries.size());
  for (std::size_t i = 0; i < desc.entries.size(); ++i)
    image.Link(slots + 4 * i, WriteEntry(image, desc.entries[i]));
  Bytes bytes = image.Finish(foreign);
  bytes[12] = foreign ? 1 : 0;
  return bytes;
}

DrfDesc SampleDrf(std::uint32_t version) {
  DrfDesc desc;
  desc.version = version;
  const auto shape = [](std::uint32_t type, const char* bone) {
    ShapeDesc s;
    s.type = type;
    s.bone = bone;
    s.position = {0.1f * static_cast<float>(type), 1.0f, -0.5f};
    s.rotation = {0.1f, 0.2f, 0.3f};
    s.size = {0.5f, 1.5f, 0.25f};
    s.paramA = 0.25f;
    s.paramB = 0.75f;
    s.word = 0x01020304u + type;
    return s;
  };
  auto mesh = std::make_shared<MeshDesc>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}};
  mesh->triangles = {{0, 1, 2, 7}, {2, 1, 3, 7}, {0, 4, 1, 8}, {0, 2, 4, 9}, {1, 4, 3, 9}};
  mesh->extraWords = {5, 6};

  EntryDesc rigid;
  rigid.type = 1;
  rigid.name = "collision";
  rigid.activeAtStart = 1;
  rigid.optionalArrays = 2;
  for (std::uint32_t type = 1; type <= 12; ++type) rigid.shapes.push_back(shape(type, "Hips"));
  rigid.shapes[6].flags = 2;  // plane with its extra value
  rigid.shapes[6].extra = 4.5f;
  rigid.shapes[9].mesh = mesh;
  rigid.shapes[10].bone2 = "Spine";
  rigid.shapes[10].point2 = {0, 1, 0};
  rigid.shapes[11].bone2 = "LeftHand";
  rigid.shapes[11].bone3 = "RightHand";
  rigid.words = {1, 2, 3};
  rigid.extraWords = {9, 10};
  desc.entries.push_back(rigid);

  EntryDesc second;
  second.type = 2;
  second.optionalArrays = 1;
  second.shapes = {shape(2, "Head")};
  second.words = {4};
  desc.entries.push_back(second);

  EntryDesc chain;
  chain.type = 4;
  chain.name = "cape";
  chain.activeAtStart = 1;
  ChainDesc cape;
  for (int i = 0; i < 3; ++i) {
    ChainJointDesc joint;
    joint.bone = "Cape" + std::to_string(i);
    joint.values = {1.0f, 0.5f, 0.25f};
    if (i == 1) joint.forces.push_back({2, "Cape1", std::vector<float>(14, 0.5f)});
    cape.joints.push_back(joint);
  }
  cape.shapes = {shape(1, "Spine"), shape(3, "Spine")};
  cape.params = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
  cape.switches = {1, 0, 2, 3};
  JointSettingsDesc settings;
  settings.flags = 5;
  settings.link = 0;
  settings.value = 2.0f;
  settings.frame = FrameDesc{{0, 0, 0, 1}, {0, 1, 0}};
  cape.settings = {settings, JointSettingsDesc{}};
  cape.limits = {LimitDesc{1, {1, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f}}};
  chain.chains.push_back(cape);
  chain.forces = {{1, "Hips", {0, -9.8f, 0, 1}}, {3, "Hips", {1, 2, 3, 4}}};
  ConstraintDesc pin;
  pin.kind = 1;
  pin.indices = {0, 2, 0, 0};
  pin.bone = "Hips";
  pin.values = {0, 1, 0, 0, 0};
  ConstraintDesc spring;
  spring.kind = 2;
  spring.indices = {0, 0, 0, 2};
  spring.values = {1.5f, 0.5f, 0, 0, 0};
  ConstraintDesc nail;
  nail.kind = 3;
  nail.indices = {0, 1, 0, 0};
  nail.bone = "Spine";
  nail.values = {0, 0, 1, 0.25f, 1};
  chain.constraints = {pin, spring, nail};
  chain.chainByte = 0;
  CapsuleChainDesc hair;
  for (int i = 0; i < 2; ++i) {
    CapsuleJointDesc joint;
    joint.bone = "Hair" + std::to_string(i);
    joint.values = {0.1f, 0.2f, 0.3f};
    if (i == 0) joint.position = Vec3{0, 0.1f, 0};
    if (i == 1) joint.frame = FrameDesc{};
    hair.joints.push_back(joint);
  }
  hair.segments = {SegmentDesc{1, 0, 0, 0.5f, 0.05f, 1.0f, 4}};
  hair.count = 1;
  hair.shapes = {shape(5, "Head")};
  hair.params = {1, 2, 3, 4, 5, 6, 7};
  hair.pairs = {0xFFFF, 1};
  hair.limits = {LimitDesc{0, {}}};
  chain.capsuleChains.push_back(hair);
  desc.entries.push_back(chain);

  EntryDesc three;
  three.type = 3;
  desc.entries.push_back(three);
  EntryDesc five;
  five.type = 5;
  five.forces = {{1, "Hips", {0, -1, 0, 0}}};
  desc.entries.push_back(five);
  EntryDesc six;
  six.type = 6;
  six.shapes = {shape(4, "Hips")};
  six.words = {7};
  desc.entries.push_back(six);

  EntryDesc ik;
  ik.type = 7;
  ik.name = "look";
  ik.word = 3;
  IKElementDesc lookAt;
  lookAt.kind = 2;
  lookAt.name = "LookAt";
  lookAt.flags = 1;
  lookAt.select = 0x13;
  lookAt.strings = {{20, "Head"}, {112, "Neck"}};
  IKElementDesc jointElement;
  jointElement.kind = 1;
  jointElement.strings = {{12, "Neck"}};
  IKChainJointDesc neck;
  neck.joint = "Neck";
  neck.vectors[1] = {0, 20, 0};
  neck.last = 2;
  IKChainJointDesc head = neck;
  head.joint = "Head";
  head.last = 0;
  lookAt.chainJoints = {neck, head};
  IKElementDesc foot;
  foot.kind = 7;
  foot.strings = {{12, "LeftUpLeg"}, {16, "LeftLeg"}, {20, "LeftFoot"}};
  IKElementDesc fixation;
  fixation.kind = 8;
  fixation.strings = {{12, "LeftHand"}, {16, "RightHand"}};
  fixation.words = {{20, 1}};
  IKElementDesc direction;
  direction.kind = 4;
  direction.strings = {{20, "Spine"}, {24, "Chest"}};
  direction.chainJoints = {neck};
  ik.ikElements = {lookAt, foot, fixation, direction};
  desc.entries.push_back(ik);
  EntryDesc ikOther = ik;
  ikOther.name = "feet";
  IKElementDesc six6;
  six6.kind = 6;
  six6.byte9 = 1;
  IKElementDesc eleven;
  eleven.kind = 11;
  eleven.nested = {jointElement};
  IKElementDesc ten;
  ten.kind = 10;
  IKElementDesc three3;
  three3.kind = 3;
  IKElementDesc nine;
  nine.kind = 9;
  ikOther.ikElements = {foot, six6, eleven, ten, three3, nine};
  desc.entries.push_back(ikOther);

  EntryDesc clipping;
  clipping.type = 8;
  clipping.name = "clip";
  clipping.shapes = {shape(2, "Hips"), shape(1, "Head")};
  desc.entries.push_back(clipping);
  EntryDesc nine9;
  nine9.type = 9;
  desc.entries.push_back(nine9);
  return desc;
}

}  // namespace DrfFiles
