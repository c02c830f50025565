#include "tools/EffectData/EffectFileWriter.h"

#include <algorithm>
#include <cstring>

#include "src/Vfx/ResourceLoader/ModelImageLayout.h"
#include "src/Vfx/ResourceLoader/ModelRecords.h"
#include "src/Vfx/ResourceLoader/SectionLayout.h"
#include "src/Vfx/Vek/ExResource/EffectImageByteOrder.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace Corvane::Tools::EffectData {

namespace X = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace {

// An image under construction: appended records, pointer slots to list.
class Image {
 public:
  explicit Image(const std::string& tag, std::uint32_t rootSize) {
    bytes_.resize(X::kFrameSize + X::kRootBlockSize + 4);
    std::memcpy(bytes_.data(), X::kMagic, 4);
    std::memcpy(bytes_.data() + X::kTypeTagAt, tag.data(), 4);
    Put<std::uint32_t>(X::kFormatVersionAt, X::kFormatVersion);
    Put<std::uint16_t>(X::kRootBlockOffsetAt, X::kFrameSize);
    Put<std::uint16_t>(X::kFrameSize + X::kRootPresentAt, 1);
    const std::uint32_t rootSlot = X::kFrameSize + X::kRootBlockSize;
    Slot(X::kFrameSize + X::kRootSlotAt, rootSlot);
    root_ = Reserve(rootSize);
    Slot(rootSlot, root_);
  }
  std::uint32_t Root() const { return root_; }
  std::uint32_t Reserve(std::size_t size) {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    const auto at = static_cast<std::uint32_t>(bytes_.size());
    bytes_.resize(bytes_.size() + size);
    return at;
  }
  std::uint32_t Append(const void* data, std::size_t size) {
    const std::uint32_t at = Reserve(size);
    if (size != 0) std::memcpy(bytes_.data() + at, data, size);
    return at;
  }
  std::uint32_t Text(const std::string& text) { return Append(text.c_str(), text.size() + 1); }
  template <class T>
  void Put(std::uint32_t at, T value) {
    std::memcpy(bytes_.data() + at, &value, sizeof(T));
  }
  void Id(std::uint32_t at, const std::string& id) {
    std::memset(bytes_.data() + at, 0, 16);
    std::memcpy(bytes_.data() + at, id.data(), std::min<std::size_t>(id.size(), 16));
  }
  void Slot(std::uint32_t at, std::uint32_t target) {
    Put(at, target);
    slots_.push_back(at);
  }
  std::vector<std::uint8_t> Finish() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    Put<std::uint32_t>(X::kByteCountAt, static_cast<std::uint32_t>(bytes_.size()));
    std::vector<std::uint8_t> out = bytes_;
    auto put = [&](std::uint32_t v) {
      const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
      out.insert(out.end(), b, b + 4);
    };
    put(static_cast<std::uint32_t>(slots_.size()));
    for (std::uint32_t s : slots_) put(s);
    return out;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> slots_;
  std::uint32_t root_ = 0;
};

void References(Image& image, std::uint32_t slotAt, std::uint32_t countAt,
                const std::vector<FileReference>& references) {
  if (references.empty()) return;
  const std::uint32_t at = image.Reserve(references.size() * X::kReferenceEntrySize);
  for (std::size_t i = 0; i < references.size(); ++i) {
    const auto e = static_cast<std::uint32_t>(at + i * X::kReferenceEntrySize);
    image.Id(e, references[i].id);
    const std::string& t = references[i].tag;
    image.Put<std::uint32_t>(e + 16, t.size() == 4 ? X::MakeTag(t[0], t[1], t[2], t[3]) : 0);
  }
  image.Slot(image.Root() + slotAt, at);
  image.Put<std::int32_t>(image.Root() + countAt, static_cast<std::int32_t>(references.size()));
}

void Controls(Image& image, std::uint32_t item, const std::vector<LeafControl>& controls) {
  if (controls.empty()) return;
  std::vector<std::uint32_t> paths;
  for (const LeafControl& c : controls) paths.push_back(image.Text(c.classPath));
  const std::uint32_t at = image.Reserve(controls.size() * X::LeafControl::kSize);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto e = static_cast<std::uint32_t>(at + i * X::LeafControl::kSize);
    image.Slot(e + X::LeafControl::kClassPathAt, paths[i]);
    image.Put<std::int16_t>(e + X::LeafControl::kIdAt, controls[i].id);
    image.Put<std::int32_t>(e + X::LeafControl::kValueAt, controls[i].value);
  }
  image.Slot(item + X::LeafItem::kControlsAt, at);
  image.Put<std::int32_t>(item + X::LeafItem::kControlCountAt, static_cast<std::int32_t>(controls.size()));
}

// An item's id list; ids longer than 16 bytes are written as they are
// (tests write damaged files with them).
void ObjectIdList(Image& image, std::uint32_t item, std::uint32_t slotAt, std::uint32_t countAt,
                  const ObjectIds& ids) {
  if (ids.empty()) return;
  const std::uint32_t at = image.Reserve(ids.size() * X::ObjectIdEntry::kSize);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto e = static_cast<std::uint32_t>(at + i * X::ObjectIdEntry::kSize);
    image.Put<std::uint32_t>(e + X::ObjectIdEntry::kLengthAt, static_cast<std::uint32_t>(ids[i].size()));
    image.Id(e + X::ObjectIdEntry::kBytesAt, ids[i]);
  }
  image.Slot(item + slotAt, at);
  image.Put<std::int32_t>(item + countAt, static_cast<std::int32_t>(ids.size()));
}

template <class Item>
void ItemIds(Image& image, std::uint32_t item, const Item& source) {
  ObjectIdList(image, item, X::LeafItem::kActorIdsAt, X::LeafItem::kActorIdCountAt, source.actorIds);
  ObjectIdList(image, item, X::LeafItem::kTargetIdsAt, X::LeafItem::kTargetIdCountAt, source.targetIds);
}

template <class Item, class Fill>
void Items(Image& image, const std::vector<Item>& items, std::uint32_t size, Fill fill) {
  if (items.empty()) return;
  const std::uint32_t at = image.Reserve(items.size() * size);
  for (std::size_t i = 0; i < items.size(); ++i) fill(static_cast<std::uint32_t>(at + i * size), items[i]);
  image.Slot(image.Root() + X::LeafRoot::kItemsAt, at);
  image.Put<std::int32_t>(image.Root() + X::LeafRoot::kItemCountAt, static_cast<std::int32_t>(items.size()));
}

// Field writer of a section in either byte order.
class Section {
 public:
  explicit Section(bool big) : big_(big) {}
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) { Field(&v, 2); }
  void U32(std::uint32_t v) { Field(&v, 4); }
  void F32(float v) { Field(&v, 4); }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  std::size_t Size() const { return bytes_.size(); }
  void PatchU32(std::size_t at, std::uint32_t v) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    if (big_) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    std::memcpy(bytes_.data() + at, b, 4);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Field(const void* p, std::size_t n) {
    std::uint8_t b[4];
    std::memcpy(b, p, n);
    if (big_)
      for (std::size_t i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
    Raw(b, n);
  }
  bool big_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> WriteEffectFile(const EffectFile& file) {
  const bool withLeaf = file.version >= X::EffectRoot::kVersionWithLeaf;
  Image image("veff", withLeaf ? X::EffectRoot::kSizeWithLeaf : X::EffectRoot::kSize);
  const std::uint32_t r = image.Root();
  image.Put<std::uint16_t>(r + X::EffectRoot::kVersionAt, file.version);
  if (withLeaf) {
    // The embedded leaf root: its version, the effect's id, one item.
    const std::uint32_t leaf = r + X::EffectRoot::kLeafRecordAt;
    image.Put<std::uint16_t>(leaf + X::LeafRoot::kVersionAt, X::LeafRoot::kVersionWithGroups);
    image.Id(leaf + X::LeafRoot::kIdAt, file.id);
    const std::uint32_t item = image.Reserve(X::LeafItem::kSize);
    image.Id(item + X::LeafItem::kEffectIdAt, file.id);
    image.Slot(leaf + X::LeafRoot::kItemsAt, item);
    image.Put<std::int32_t>(leaf + X::LeafRoot::kItemCountAt, 1);
    Controls(image, item, file.leafControls);
  }
  image.Id(r + X::EffectRoot::kIdAt, file.id);
  image.Put<std::uint32_t>(r + X::EffectRoot::kDataWordAt, file.dataWord);
  References(image, X::EffectRoot::kReferencesAt, X::EffectRoot::kReferenceCountAt, file.references);
  const std::uint32_t record = image.Append(file.record.data(), file.record.size());
  image.Slot(r + X::EffectRoot::kRecordAt, record);
  image.Put<std::uint32_t>(r + X::EffectRoot::kRecordSizeAt, static_cast<std::uint32_t>(file.record.size()));
  return image.Finish();
}

// Leaf items in one array at `at`; each item's control list and child array
// follow the array (which stays contiguous), children depth first.
void LeafItems(Image& image, std::uint32_t at, const std::vector<LeafFileItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto item = static_cast<std::uint32_t>(at + i * X::LeafItem::kSize);
    image.Put<std::uint32_t>(item + X::LeafItem::kIdAt, items[i].id);
    image.Id(item + X::LeafItem::kEffectIdAt, items[i].effectId);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto item = static_cast<std::uint32_t>(at + i * X::LeafItem::kSize);
    Controls(image, item, items[i].controls);
    ItemIds(image, item, items[i]);
    const auto& children = items[i].children;
    if (children.empty()) continue;
    const std::uint32_t array = image.Reserve(children.size() * X::LeafItem::kSize);
    image.Slot(item + X::LeafItem::kChildrenAt, array);
    image.Put<std::int32_t>(item + X::LeafItem::kChildCountAt, static_cast<std::int32_t>(children.size()));
    LeafItems(image, array, children);
  }
}

std::vector<std::uint8_t> WriteLeafFile(const LeafFile& file) {
  Image image("leaf", X::LeafRoot::kSize);
  const std::uint32_t r = image.Root();
  image.Put<std::uint16_t>(r + X::LeafRoot::kVersionAt, file.version);
  image.Id(r + X::LeafRoot::kIdAt, file.id);
  if (!file.items.empty()) {
    const std::uint32_t at = image.Reserve(file.items.size() * X::LeafItem::kSize);
    image.Slot(r + X::LeafRoot::kItemsAt, at);
    image.Put<std::int32_t>(r + X::LeafRoot::kItemCountAt, static_cast<std::int32_t>(file.items.size()));
    LeafItems(image, at, file.items);
  }
  return image.Finish();
}

std::vector<std::uint8_t> WriteLeafinsFile(const LeafinsFile& file) {
  Image image("vins", X::LeafRoot::kSize);
  const std::uint32_t r = image.Root();
  image.Put<std::uint16_t>(r + X::LeafRoot::kVersionAt, file.version);
  image.Id(r + X::LeafRoot::kIdAt, file.id);
  std::vector<std::uint32_t> offsets;
  Items(image, file.items, X::LeafinsItem::kSize, [&](std::uint32_t at, const LeafinsFileItem& item) {
    image.Put<std::uint32_t>(at + X::LeafinsItem::kIdAt, item.id);
    image.Id(at + X::LeafinsItem::kLeafTableIdAt, item.leafTableId);
    image.Put<std::uint32_t>(at + X::LeafinsItem::kLeafItemIdAt, item.leafItemId);
    offsets.push_back(at);
  });
  for (std::size_t i = 0; i < file.items.size(); ++i) {
    Controls(image, offsets[i], file.items[i].controls);
    ItemIds(image, offsets[i], file.items[i]);
  }
  if (!file.groups.empty()) {
    const std::uint32_t at = image.Reserve(file.groups.size() * X::GroupItem::kSize);
    image.Slot(r + X::LeafRoot::kGroupsAt, at);
    image.Put<std::int32_t>(r + X::LeafRoot::kGroupCountAt, static_cast<std::int32_t>(file.groups.size()));
    for (std::size_t g = 0; g < file.groups.size(); ++g) {
      const auto group = static_cast<std::uint32_t>(at + g * X::GroupItem::kSize);
      image.Put<std::uint32_t>(group + X::GroupItem::kIdAt, file.groups[g].id);
      const auto& members = file.groups[g].members;
      image.Put<std::int32_t>(group + X::GroupItem::kMemberCountAt,
                              static_cast<std::int32_t>(members.size()));
      if (!members.empty())
        image.Slot(group + X::GroupItem::kMembersAt, image.Append(members.data(), members.size() * 4));
    }
  }
  return image.Finish();
}

std::vector<std::uint8_t> WriteModelFile(const ModelFile& file,
                                         const std::vector<FileReference>& references) {
  Image image("vmdl", X::ModelRoot::kSize);
  const std::uint32_t r = image.Root();
  image.Id(r + X::ModelRoot::kIdAt, file.id);
  image.Put<std::int32_t>(r + X::ModelRoot::kFormatAt, file.format);
  image.Put<std::int32_t>(r + X::ModelRoot::kModelKindAt, file.modelKind);
  References(image, X::ModelRoot::kReferencesAt, X::ModelRoot::kReferenceCountAt, references);
  const std::uint32_t section = image.Append(file.section.data(), file.section.size());
  image.Slot(r + X::ModelRoot::kSectionAt, section);
  image.Put<std::uint32_t>(r + X::ModelRoot::kSectionSizeAt, static_cast<std::uint32_t>(file.section.size()));
  return image.Finish();
}

std::vector<std::uint8_t> WriteTextureFile(const TextureFile& file) {
  Image image("vtex", X::TextureRoot::kSize);
  const std::uint32_t r = image.Root();
  image.Id(r + X::TextureRoot::kIdAt, file.id);
  image.Put<std::int32_t>(r + X::TextureRoot::kFormatAt, file.format);
  const std::uint32_t texture = image.Append(file.texture.data(), file.texture.size());
  image.Slot(r + X::TextureRoot::kTextureAt, texture);
  image.Put<std::uint32_t>(r + X::TextureRoot::kTextureSizeAt,
                           static_cast<std::uint32_t>(file.texture.size()));
  return image.Finish();
}

std::vector<std::uint8_t> WritePlaySettingsFile(const PlaySettingsFile& file) {
  Image image("vply", 16);
  const std::uint32_t r = image.Root();
  image.Put<std::int32_t>(r, file.startFrame);
  image.Put<std::uint8_t>(r + 12, file.flags);
  return image.Finish();
}

std::vector<std::uint8_t> WriteSwitchTableFile(const SwitchTableFile& file) {
  Image image("vswt", 32);
  const std::uint32_t r = image.Root();
  image.Id(r, file.tableId);
  if (!file.entries.empty()) {
    const std::uint32_t at = image.Reserve(file.entries.size() * 12);
    image.Slot(r + 24, at);
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
      const auto e = static_cast<std::uint32_t>(at + i * 12);
      image.Put<std::uint32_t>(e + 4, file.entries[i].elementId);
      image.Put<std::uint32_t>(e + 8, file.entries[i].usable ? 1u : 0u);
    }
  }
  image.Put<std::int32_t>(r + 28, static_cast<std::int32_t>(file.entries.size()) + file.countSlack);
  return image.Finish();
}

std::string ActorReferenceId(std::uint32_t reference) {
  std::string id(4, '\0');
  for (int i = 0; i < 4; ++i)
    id[static_cast<std::size_t>(i)] = static_cast<char>((reference >> (8 * i)) & 0xFF);
  return id;
}

std::vector<std::uint8_t> ToBigEndian(std::vector<std::uint8_t> file) {
  if (!X::ReverseImage(file.data(), file.size(), false)) return {};
  return file;
}

std::vector<std::uint8_t> WriteModelSection(const ModelSection& section, bool bigEndian) {
  namespace L = YORB::Ulka::Engine::Vfx::ResourceLoader;
  Section s(bigEndian);
  s.U32(1);
  s.U32(static_cast<std::uint32_t>(L::SectionKind::Model));
  s.U32(2);
  s.U32(section.subVersion);
  std::uint32_t names = 0;
  for (const auto& [kind, texts] : section.names) names += static_cast<std::uint32_t>(texts.size());
  const auto slack = static_cast<std::uint32_t>(section.extraCountSlack);
  s.U32(names + slack);
  const std::size_t recordCounts[] = {section.records9.size(),  0,
                                      section.records11.size(), section.records12.size(),
                                      section.records13.size(), section.records14.size(),
                                      section.records15.size(), 0};
  for (std::size_t count : recordCounts) s.U32(static_cast<std::uint32_t>(count) + slack);
  const bool interleaved = section.subVersion >= 1;
  auto chunk = [&](std::uint8_t kind, auto&& body) {
    s.U8(kind);
    s.U8(0), s.U8(0), s.U8(0);
    const std::size_t sizeAt = s.Size();
    s.U32(0);
    const std::size_t start = s.Size();
    body();
    s.PatchU32(sizeAt, static_cast<std::uint32_t>(s.Size() - start));
  };
  for (const auto& entry : section.names)
    chunk(entry.first, [&, &texts = entry.second] {
      s.U32(static_cast<std::uint32_t>(texts.size()));
      for (std::size_t i = 0; i < texts.size(); ++i) {
        s.U32(static_cast<std::uint32_t>(i));
        s.Raw(texts[i].c_str(), texts[i].size() + 1);
      }
    });
  if (!section.records9.empty())
    chunk(9, [&] {
      s.U32(static_cast<std::uint32_t>(section.records9.size()));
      for (const ModelRecord9& r : section.records9) {
        s.U32(r.word);
        s.U8(r.byte);
        s.U32(static_cast<std::uint32_t>(r.indices.size()));
        s.U16(r.half);
        for (std::uint16_t i : r.indices) s.U16(i);
      }
    });
  if (!section.records11.empty())
    chunk(11, [&] {
      s.U32(static_cast<std::uint32_t>(section.records11.size()));
      for (const ModelRecord11& r : section.records11) {
        s.U16(r.id);
        s.U16(r.rows);
        s.U16(r.stride);
        s.U8(static_cast<std::uint8_t>(r.elements.size()));
        s.U16(0);
        for (const ModelStreamElement& e : r.elements) {
          s.U8(e.components);
          s.U8(e.type);
          s.U8(e.usage);
          s.U32(interleaved ? 0u : static_cast<std::uint32_t>(e.planar.size() * sizeof(float)));
        }
        for (const ModelStreamElement& e : r.elements) s.U16(static_cast<std::uint16_t>(e.offset));
        if (interleaved) {
          s.U8(r.fill);
          for (int i = 0; i < r.fill; ++i) s.U8(0);
          for (float v : r.interleaved) s.F32(v);
        } else {
          for (const ModelStreamElement& e : r.elements)
            for (float v : e.planar) s.F32(v);
        }
      }
    });
  if (!section.records12.empty())
    chunk(12, [&] {
      s.U32(static_cast<std::uint32_t>(section.records12.size()));
      for (const ModelRecord12& r : section.records12) {
        s.U8(r.type);
        s.U32(static_cast<std::uint32_t>(r.indices.size()));
        s.U32(r.stream);
        s.U16(r.material);
        if (interleaved) {
          s.U8(r.fill);
          for (int i = 0; i < r.fill; ++i) s.U8(0);
        }
        for (std::uint16_t i : r.indices) s.U16(i);
      }
    });
  if (!section.records13.empty())
    chunk(13, [&] {
      s.U32(static_cast<std::uint32_t>(section.records13.size()));
      for (const ModelRecord13& r : section.records13) {
        s.U8(0);
        s.U32(r.material);
        s.U32(static_cast<std::uint32_t>(r.slots.size()));
        for (std::uint16_t slot : r.slots) s.U16(slot);
      }
    });
  if (!section.records14.empty())
    chunk(14, [&] {
      s.U32(static_cast<std::uint32_t>(section.records14.size()));
      for (const ModelRecord14& r : section.records14) {
        s.U32(0);
        s.U32(0);
        for (float v : r.minimum) s.F32(v);
        for (float v : r.maximum) s.F32(v);
        s.U16(r.rootNode);
      }
    });
  if (!section.records15.empty())
    chunk(15, [&] {
      s.U32(static_cast<std::uint32_t>(section.records15.size()));
      for (const ModelRecord15& r : section.records15) {
        s.Raw(r.head, 3);
        s.U32(r.word);
        for (float v : r.values) s.F32(v);
        for (std::uint16_t h : r.halves) s.U16(h);
      }
    });
  return s.Take();
}

ModelSection MeshSection(const ModelMesh& mesh, bool interleaved) {
  namespace R = YORB::Ulka::Engine::Vfx::ResourceLoader::Model::Records;
  constexpr std::uint16_t kStride = sizeof(ModelMeshVertex);
  ModelSection section;
  section.subVersion = interleaved ? 1 : 0;
  section.names = {{0, {mesh.name}}};
  ModelRecord9 node;
  node.half = R::Node::kNoParent;
  ModelRecord11 stream;
  stream.rows = static_cast<std::uint16_t>(mesh.vertices.size());
  stream.stride = kStride;
  stream.elements = {{3, R::Stream::kTypeFloat, R::Stream::kUsagePosition, 0, {}},
                     {3, R::Stream::kTypeFloat, R::Stream::kUsageNormal, 12, {}},
                     {2, R::Stream::kTypeFloat, R::Stream::kUsageTexCoord, 24, {}}};
  ModelRecord14 bounds;
  for (int c = 0; c < 3; ++c) {
    bounds.minimum[c] = mesh.vertices.empty() ? 0.0f : mesh.vertices[0].position[c];
    bounds.maximum[c] = bounds.minimum[c];
  }
  for (const ModelMeshVertex& v : mesh.vertices) {
    const float* groups[] = {v.position, v.normal, v.uv};
    const int sizes[] = {3, 3, 2};
    for (int g = 0; g < 3; ++g)
      for (int c = 0; c < sizes[g]; ++c) {
        if (interleaved)
          stream.interleaved.push_back(groups[g][c]);
        else
          stream.elements[static_cast<std::size_t>(g)].planar.push_back(groups[g][c]);
      }
    for (int c = 0; c < 3; ++c) {
      bounds.minimum[c] = std::min(bounds.minimum[c], v.position[c]);
      bounds.maximum[c] = std::max(bounds.maximum[c], v.position[c]);
    }
  }
  section.records11.push_back(std::move(stream));
  for (std::size_t m = 0; m < mesh.materials.size(); ++m) {
    const ModelMeshMaterial& material = mesh.materials[m];
    ModelRecord12 primitive;
    primitive.material = static_cast<std::uint16_t>(m);
    const std::size_t first = std::min<std::size_t>(material.firstIndex, mesh.indices.size());
    const std::size_t count = std::min<std::size_t>(material.indexCount, mesh.indices.size() - first);
    primitive.indices.assign(mesh.indices.begin() + static_cast<std::ptrdiff_t>(first),
                             mesh.indices.begin() + static_cast<std::ptrdiff_t>(first + count));
    section.records12.push_back(std::move(primitive));
    node.indices.push_back(static_cast<std::uint16_t>(m));
    ModelRecord13 slots;
    slots.material = static_cast<std::uint32_t>(m);
    slots.slots = {material.texture < 0 ? R::MaterialTextures::kNone
                                        : static_cast<std::uint16_t>(material.texture)};
    section.records13.push_back(std::move(slots));
    ModelRecord15 record{};
    record.head[0] = material.blendMode;
    record.head[1] = material.cullMode;
    record.head[2] = material.drawFlags;
    for (int c = 0; c < 4; ++c) record.values[c] = 1.0f;  // colour
    record.halves[0] = 1;                                 // one texture slot
    record.halves[1] = 0xFFFF;                            // no overrides
    section.records15.push_back(record);
  }
  section.records9.push_back(std::move(node));
  section.records14.push_back(bounds);
  return section;
}

namespace {

// The frame, root block counts and chunk framing shared by the section writers.
template <class Body>
void Chunk(Section& s, std::uint8_t kind, Body body) {
  s.U8(kind);
  s.U8(0), s.U8(0), s.U8(0);
  const std::size_t sizeAt = s.Size();
  s.U32(0);
  const std::size_t start = s.Size();
  body();
  s.PatchU32(sizeAt, static_cast<std::uint32_t>(s.Size() - start));
}

void SectionHeader(Section& s, std::uint32_t kind, std::uint32_t subVersion) {
  s.U32(1);
  s.U32(kind);
  s.U32(2);
  s.U32(subVersion);
}

void Names(Section& s, std::uint8_t kind, const std::vector<std::string>& texts) {
  Chunk(s, kind, [&] {
    s.U32(static_cast<std::uint32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      s.U32(static_cast<std::uint32_t>(i));
      s.Raw(texts[i].c_str(), texts[i].size() + 1);
    }
  });
}

}  // namespace

std::vector<std::uint8_t> WriteInstanceSection(const InstanceSection& section, bool bigEndian) {
  namespace L = YORB::Ulka::Engine::Vfx::ResourceLoader;
  Section s(bigEndian);
  SectionHeader(s, static_cast<std::uint32_t>(L::SectionKind::Instance), section.subVersion);
  std::uint32_t names = 0;
  for (const auto& entry : section.names) names += static_cast<std::uint32_t>(entry.second.size());
  s.U32(names);
  s.U32(static_cast<std::uint32_t>(section.records8.size()));
  for (const auto& list : section.records9to11) s.U32(static_cast<std::uint32_t>(list.size()));
  for (const auto& list : section.records12to14) s.U32(static_cast<std::uint32_t>(list.size()));
  for (const auto& entry : section.names) Names(s, entry.first, entry.second);
  if (!section.records8.empty())
    Chunk(s, 8, [&] {
      s.U32(static_cast<std::uint32_t>(section.records8.size()));
      for (const InstanceRecord8& r : section.records8) {
        for (float v : r.values) s.F32(v);
        s.U16(r.half);
        s.Raw(r.tail, sizeof r.tail);
      }
    });
  for (int k = 0; k < 3; ++k)
    if (!section.records9to11[k].empty())
      Chunk(s, static_cast<std::uint8_t>(9 + k), [&] {
        s.U32(static_cast<std::uint32_t>(section.records9to11[k].size()));
        for (const InstanceRecordArrays& r : section.records9to11[k]) {
          s.U32(static_cast<std::uint32_t>(r.values.size()));
          for (const auto& words : r.words)
            for (std::uint32_t w : words) s.U32(w);
          for (float v : r.values) s.F32(v);
          s.U16(r.half);
        }
      });
  for (int k = 0; k < 3; ++k)
    if (!section.records12to14[k].empty())
      Chunk(s, static_cast<std::uint8_t>(12 + k), [&] {
        s.U32(static_cast<std::uint32_t>(section.records12to14[k].size()));
        for (const InstanceRecordList& r : section.records12to14[k]) {
          s.U32(static_cast<std::uint32_t>(r.values.size()));
          for (std::uint16_t v : r.values) s.U16(v);
          s.U16(r.half);
        }
      });
  return s.Take();
}

std::vector<std::uint8_t> WriteAnimationSection(const AnimationSection& section, bool bigEndian) {
  namespace L = YORB::Ulka::Engine::Vfx::ResourceLoader;
  Section s(bigEndian);
  SectionHeader(s, static_cast<std::uint32_t>(L::SectionKind::Animation), section.subVersion);
  s.U32(static_cast<std::uint32_t>(section.names.size()));
  s.U32(static_cast<std::uint32_t>(section.records2.size()));
  s.U32(static_cast<std::uint32_t>(section.records3.size()));
  if (!section.names.empty()) Names(s, 1, section.names);
  if (!section.records2.empty())
    Chunk(s, 2, [&] {
      s.U32(static_cast<std::uint32_t>(section.records2.size()));
      for (const AnimationRecord2& r : section.records2) {
        s.U32(r.word);
        s.U32(static_cast<std::uint32_t>(r.keys.size()));
        for (const AnimationKey& key : r.keys) {
          for (float v : key.values) s.F32(v);
          s.U8(key.flag);
        }
      }
    });
  if (!section.records3.empty())
    Chunk(s, 3, [&] {
      s.U32(static_cast<std::uint32_t>(section.records3.size()));
      for (const AnimationRecord3& r : section.records3) {
        s.U32(r.word);
        s.Raw(r.bytes, sizeof r.bytes);
        for (float v : r.values) s.F32(v);
        s.U32(static_cast<std::uint32_t>(r.list.size()));
        for (std::uint16_t h : r.halves) s.U16(h);
        for (std::uint16_t v : r.list) s.U16(v);
      }
    });
  return s.Take();
}

std::vector<std::uint8_t> WriteModelImage(const ModelMesh& mesh) {
  namespace I = YORB::Ulka::Engine::Vfx::ResourceLoader::ModelImage;
  namespace L = YORB::Ulka::Engine::Vfx::ResourceLoader;
  const auto vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
  const auto indexCount = static_cast<std::uint32_t>(mesh.indices.size());
  const auto materialCount = static_cast<std::uint32_t>(mesh.materials.size());
  const std::uint32_t verticesAt = I::kHeaderSize;
  const std::uint32_t indicesAt = verticesAt + vertexCount * I::kVertexSize;
  // Materials start on a 4-byte boundary behind the 16-bit indices.
  const std::uint32_t materialsAt = (indicesAt + indexCount * I::kIndexSize + 3u) & ~3u;
  const std::uint32_t byteSize = materialsAt + materialCount * I::Material::kSize;
  std::vector<std::uint8_t> out(I::kAttributeAt + byteSize, 0);
  auto put = [&out](std::uint32_t at, const auto& value) {
    std::memcpy(out.data() + at, &value, sizeof value);
  };
  const L::FileInfo header{1, static_cast<std::uint32_t>(L::SectionKind::Model), I::kFormatVersion, 0};
  put(0, header);
  const std::uint32_t a = I::kAttributeAt;
  std::int32_t highestTexture = -1;
  for (const ModelMeshMaterial& m : mesh.materials) highestTexture = std::max(highestTexture, m.texture);
  float minimum[3] = {0.0f, 0.0f, 0.0f}, maximum[3] = {0.0f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const float p = mesh.vertices[i].position[k];
      minimum[k] = i == 0 ? p : std::min(minimum[k], p);
      maximum[k] = i == 0 ? p : std::max(maximum[k], p);
    }
  put(a + I::kByteSizeAt, byteSize);
  put(a + I::kVertexCountAt, vertexCount);
  put(a + I::kVerticesAt, verticesAt);
  put(a + I::kIndexCountAt, indexCount);
  put(a + I::kIndicesAt, indicesAt);
  put(a + I::kMaterialCountAt, materialCount);
  put(a + I::kMaterialsAt, materialsAt);
  put(a + I::kTextureCountAt, static_cast<std::uint32_t>(highestTexture + 1));
  put(a + I::kBoundsMinimumAt, minimum);
  put(a + I::kBoundsMaximumAt, maximum);
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    const ModelMeshVertex& v = mesh.vertices[i];
    const std::uint32_t at = a + verticesAt + i * I::kVertexSize;
    put(at, v.position);
    put(at + 12, v.normal);
    put(at + 24, v.uv);
  }
  for (std::uint32_t i = 0; i < indexCount; ++i) put(a + indicesAt + i * I::kIndexSize, mesh.indices[i]);
  for (std::uint32_t i = 0; i < materialCount; ++i) {
    const ModelMeshMaterial& m = mesh.materials[i];
    const std::uint32_t at = a + materialsAt + i * I::Material::kSize;
    put(at + I::Material::kFirstIndexAt, m.firstIndex);
    put(at + I::Material::kIndexCountAt, m.indexCount);
    put(at + I::Material::kTextureAt, m.texture);
    out[at + I::Material::kBlendModeAt] = m.blendMode;
    out[at + I::Material::kCullModeAt] = m.cullMode;
    out[at + I::Material::kFlagsAt] = m.drawFlags;
  }
  return out;
}

}  // namespace Corvane::Tools::EffectData
