#include "tools/CutData/CutDataFiles.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace CutDataFiles {

namespace {

constexpr std::size_t kContainerHeaderSize = 48;
constexpr std::size_t kRootOffset = 64;

void Pad(Bytes& out, std::size_t multiple) {
  while (out.size() % multiple != 0) out.push_back(0);
}

void AppendU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendText(Bytes& out, const std::string& text, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i)
    out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Writes chunks of one header kind.
class Chunks {
 public:
  explicit Chunks(ChunkUnit unit) : unit_(unit == ChunkUnit::k16 ? 16 : 8) {}
  std::size_t Unit() const { return unit_; }

  // Writes the header with a size to be filled by End; `tag16` is the
  // 16-byte variant's tag, `tag8` the 8-byte one's.
  std::size_t Begin(Bytes& out, const char* tag16, const char* tag8, std::uint16_t count,
                    std::uint8_t version) const {
    const std::size_t start = out.size();
    if (unit_ == 16) {
      AppendText(out, tag16, 6);
      AppendU16(out, 0);
      out.push_back(version);
      out.push_back(0);
      AppendU16(out, count);
      AppendU32(out, 0);
    } else {
      AppendText(out, tag8, 4);
      AppendU16(out, 0);
      AppendU16(out, count);
    }
    return start;
  }
  // Pads the chunk to whole units and writes its size.
  void End(Bytes& out, std::size_t start) const {
    Pad(out, unit_);
    const std::size_t units = (out.size() - start) / unit_;
    if (units > 0xFFFF) throw std::length_error("cut data chunk too long");
    PutU16(out, start + (unit_ == 16 ? 6 : 4), static_cast<std::uint16_t>(units));
  }
  std::size_t HeaderSize() const { return unit_; }

 private:
  std::size_t unit_;
};

// A table of texts: i16 offsets, then NUL-terminated texts.
Bytes OffsetTable(const std::vector<Bytes>& items) {
  Bytes out(items.size() * 2, 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    PutU16(out, i * 2, static_cast<std::uint16_t>(out.size()));
    Append(out, items[i]);
  }
  return out;
}

Bytes IndexedTable(const std::vector<Bytes>& entries) {
  const std::size_t n = entries.size();
  Bytes out;
  AppendU16(out, static_cast<std::uint16_t>(n));
  std::size_t units = 0;
  for (std::size_t i = 0; i < n; ++i) {
    AppendU16(out, static_cast<std::uint16_t>(units));
    units += (entries[i].size() + 15) / 16;
  }
  out.resize((2 * n + 17) & ~std::size_t{15}, 0);
  for (const Bytes& entry : entries) {
    Append(out, entry);
    Pad(out, 16);
  }
  return out;
}

Bytes ConditionBytes(const Condition& condition) {
  Bytes out;
  out.push_back(condition.op);
  out.push_back(condition.text ? 1 : 0);
  AppendU16(out, static_cast<std::uint16_t>(condition.clip));
  if (condition.text) {
    AppendText(out, condition.textValue, 16);
  } else {
    AppendU32(out, static_cast<std::uint32_t>(condition.number));
  }
  return out;
}

}  // namespace

void PutU16(Bytes& out, std::size_t at, std::uint16_t value) {
  out.at(at) = static_cast<std::uint8_t>(value);
  out.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t GetU16(const Bytes& in, std::size_t at) {
  return static_cast<std::uint16_t>(in.at(at) | (in.at(at + 1) << 8));
}

std::uint32_t GetU32(const Bytes& in, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | in.at(at + i);
  return value;
}

std::uint32_t TypeCode(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4 && text[i] != '\0'; ++i) code = (code << 8) | static_cast<std::uint8_t>(text[i]);
  return code;
}

std::uint16_t CutFileWriter::AddString(const std::string& text) {
  extraStrings_.push_back(text);
  return static_cast<std::uint16_t>(actorKinds.size() + clipClasses.size() + extraStrings_.size() - 1);
}

std::size_t CutFileWriter::DataResourceIndex(std::size_t i) const {
  std::size_t named = 0;
  if (writeResourceTable) ++named;
  if (writeStrings) ++named;
  if (!trackProperties.empty()) ++named;
  if (writeClipIds) ++named;
  if (!curves.empty()) ++named;
  if (!lights.empty()) ++named;
  if (!effectName.empty()) ++named;
  if (!element.empty()) ++named;
  return 1 + named + i;
}

Bytes CutFileWriter::Build(Layout* layout) const {
  Layout scratch;
  Layout& where = layout != nullptr ? *layout : scratch;
  where = Layout{};
  const Chunks chunks(unit_);
  const bool wide = unit_ == ChunkUnit::k16;

  // Strings: actor kinds, clip classes, then the extra texts.
  std::vector<Bytes> strings;
  auto addText = [&strings](const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    strings.push_back(bytes);
  };
  for (const TypeEntry& entry : actorKinds) addText(entry.name);
  for (const TypeEntry& entry : clipClasses) addText(entry.name);
  for (const std::string& text : extraStrings_) addText(text);

  // Local resources as chunks, each relative to its own start.
  struct Resource {
    Bytes bytes;
    std::string name;  // named resources
    std::size_t contentOffset = 0;
    std::map<std::string, std::size_t> chunks;
  };
  std::vector<Resource> resources;

  // Resource 0: the schedule.
  {
    Resource schedule;
    Bytes& out = schedule.bytes;
    std::vector<std::string> listed;
    const std::size_t head = chunks.Begin(out, "@CSCH", "@SCH", 0, 1);
    const std::size_t headPayload = out.size();
    out.resize(out.size() + 16, 0);
    chunks.End(out, head);

    int listedCount = 0;
    auto typeTable = [&](const char* tag16, const char* tag8, const std::vector<TypeEntry>& entries,
                         std::size_t firstName) {
      const std::size_t start = chunks.Begin(out, tag16, tag8, static_cast<std::uint16_t>(entries.size()),
                                             listedCount == 0 ? listVersion : 1);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        AppendU16(out, static_cast<std::uint16_t>(firstName + i));
        out.push_back(entries[i].attribute);
        out.push_back(0);
      }
      chunks.End(out, start);
      schedule.chunks[wide ? tag16 : tag8] = start;
      ++listedCount;
    };
    typeTable("@CATT", "@ATT", actorKinds, 0);
    typeTable("@CCPT", "@CPT", clipClasses, actorKinds.size());

    // Blocks.
    {
      const std::size_t start = chunks.Begin(out, "@CBKT", "@BKT", static_cast<std::uint16_t>(blocks.size()),
                                             listedCount == 0 ? listVersion : 1);
      schedule.chunks[wide ? "@CBKT" : "@BKT"] = start;
      int position = 0;
      for (const Block& block : blocks) {
        const std::size_t sub = chunks.Begin(out, "@CBLK", "@BLK", 0, 1);
        where.blockRecords.push_back(out.size());  // relative for now
        if (wide) {
          AppendText(out, block.name, 16);
          AppendU32(out, block.startOffset);
          AppendU32(out, block.length);
          AppendU16(out, static_cast<std::uint16_t>(block.clips.size()));
          out.push_back(block.flags);
          out.resize(out.size() + 21, 0);
        } else {
          AppendU32(out, block.startOffset);
          AppendU32(out, block.length);
          AppendU16(out, static_cast<std::uint16_t>(block.clips.size()));
          out.resize(out.size() + 6, 0);
        }
        where.clipRecords.emplace_back();
        for (const Clip& clip : block.clips) {
          const std::size_t record = out.size();
          where.clipRecords.back().push_back(record);
          AppendU16(out, 0);
          out.push_back(clip.clipClass);
          out.push_back(clip.actor);
          AppendU32(out, static_cast<std::uint32_t>(clip.start));
          AppendU16(out, static_cast<std::uint16_t>(clip.track));
          out.push_back(clip.byte10);
          out.push_back(clip.flags);
          AppendU16(out, static_cast<std::uint16_t>(clip.position >= 0 ? clip.position : position));
          AppendU16(out, 0);
          Append(out, clip.record);
          Pad(out, 4);
          PutU16(out, record, static_cast<std::uint16_t>(out.size() - record));
          ++position;
        }
        chunks.End(out, sub);
      }
      chunks.End(out, start);
      ++listedCount;
    }

    // Block instances (16-byte variant only).
    if (wide) {
      const std::size_t start =
          chunks.Begin(out, "@CCNT", "", static_cast<std::uint16_t>(instances.size()), 1);
      schedule.chunks["@CCNT"] = start;
      for (const BlockInstance& instance : instances) {
        const std::size_t sub = chunks.Begin(out, "@CBIS", "", 0, 0);
        where.instanceRecords.push_back(out.size());
        out.push_back(instance.block);
        out.push_back(static_cast<std::uint8_t>(instance.connections.size()));
        out.resize(out.size() + 14, 0);
        for (const Connection& connection : instance.connections) {
          out.push_back(connection.target);
          out.push_back(static_cast<std::uint8_t>(connection.conditions.size()));
          out.push_back(connection.mode);
          out.push_back(0);
          for (const Condition& condition : connection.conditions) Append(out, ConditionBytes(condition));
        }
        chunks.End(out, sub);
      }
      chunks.End(out, start);
      ++listedCount;
    }

    if (writePacks) {
      const std::size_t start = chunks.Begin(out, "@CDPT", "@DPT", 0, 1);
      schedule.chunks[wide ? "@CDPT" : "@DPT"] = start;
      const std::size_t payload = out.size();
      out.resize(out.size() + 16, 0);
      PutU16(out, payload + 6, 16);
      PutU16(out, payload + 12, static_cast<std::uint16_t>(packs.size()));
      for (const DataPack& pack : packs) {
        const std::size_t record = out.size();
        where.packRecords.push_back(record);
        AppendU32(out, 0);
        AppendU16(out, 12);
        AppendU16(out, static_cast<std::uint16_t>(pack.name.size()));
        AppendU16(out, 0);
        AppendU16(out, pack.id);
        AppendText(out, pack.name, pack.name.size());
        Append(out, pack.content);
        Pad(out, 4);
        PutU32(out, record, static_cast<std::uint32_t>(out.size() - record));
      }
      chunks.End(out, start);
      ++listedCount;
    }

    if (writeTracks) {
      const std::size_t start = chunks.Begin(out, "@CTRK", "@TRK", 0, 1);
      schedule.chunks[wide ? "@CTRK" : "@TRK"] = start;
      AppendU32(out, static_cast<std::uint32_t>(tracks.size()));
      for (const Track& track : tracks) {
        where.trackRecords.push_back(out.size());
        AppendU16(out, static_cast<std::uint16_t>(track.parent));
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>((track.properties.size() & 0x1F) | (track.kind << 5)));
        for (std::int16_t property : track.properties) AppendU16(out, static_cast<std::uint16_t>(property));
        Pad(out, 4);
      }
      chunks.End(out, start);
      ++listedCount;
    }

    {
      const std::size_t start =
          chunks.Begin(out, "@CACT", "@ACT", static_cast<std::uint16_t>(actors.size()), 1);
      schedule.chunks[wide ? "@CACT" : "@ACT"] = start;
      for (const Actor& actor : actors) {
        const std::size_t record = out.size();
        where.actorRecords.push_back(record);
        AppendU16(out, 0);
        out.push_back(actor.kind);
        out.push_back(actor.attribute);
        AppendText(out, actor.name, 16);
        out.push_back(actor.flags);
        out.push_back(actor.byte21);
        AppendU16(out, actor.value);
        AppendU32(out, actor.gameId);
        Append(out, actor.record);
        Pad(out, 4);
        PutU16(out, record, static_cast<std::uint16_t>(out.size() - record));
      }
      chunks.End(out, start);
      ++listedCount;
    }
    out[headPayload + 12] = static_cast<std::uint8_t>(listedCount);
    resources.push_back(std::move(schedule));
  }

  auto named = [&](const std::string& name, const Bytes& content) {
    Resource resource;
    resource.name = name;
    const std::size_t start = chunks.Begin(resource.bytes, "@CRES", "@RES", 0, 1);
    AppendText(resource.bytes, name, 8);
    resource.bytes.resize(resource.bytes.size() + 8, 0);
    resource.contentOffset = resource.bytes.size() - start;
    Append(resource.bytes, content);
    chunks.End(resource.bytes, start);
    resources.push_back(std::move(resource));
  };

  if (writeResourceTable) {
    const std::size_t n = resourceTable.size();
    Bytes table(16, 0);
    PutU16(table, 6, 16);
    PutU32(table, 8, static_cast<std::uint32_t>(16 + 16 * n));
    PutU16(table, 12, static_cast<std::uint16_t>(n));
    for (const ResourceEntry& entry : resourceTable) AppendText(table, entry.name, 16);
    const std::size_t types = table.size();
    table.resize(table.size() + 16, 0);
    PutU16(table, types + 6, 16);
    PutU16(table, types + 12, static_cast<std::uint16_t>(n));
    for (const ResourceEntry& entry : resourceTable) AppendU32(table, entry.type);
    named(std::string("RIDTBL"), table);
  }
  if (writeStrings) named("String", OffsetTable(strings));
  if (!trackProperties.empty()) {
    std::vector<Bytes> items;
    for (const TrackProperty& property : trackProperties) {
      Bytes item;
      AppendU16(item, static_cast<std::uint16_t>(property.kind));
      Append(item, property.rest);
      Pad(item, 2);
      items.push_back(item);
    }
    named("CTrkPro", OffsetTable(items));
  }
  if (writeClipIds) {
    Bytes ids;
    for (std::uint32_t id : clipIds) AppendU32(ids, id);
    named("ClipGid", ids);
  }
  if (!curves.empty()) named("@FCURVE", IndexedTable(curves));
  if (!lights.empty()) named("Light", IndexedTable(lights));
  if (!effectName.empty()) {
    Bytes effect;
    AppendText(effect, effectName, 16);
    AppendU32(effect, effectType);
    named("Effect", effect);
  }
  if (!element.empty()) named("Element", element);
  for (const Bytes& data : dataResources) {
    Resource resource;
    const std::size_t start = chunks.Begin(resource.bytes, "@CDAT", "@DAT", 0, 1);
    AppendU32(resource.bytes, static_cast<std::uint32_t>(data.size()));
    resource.bytes.resize(resource.bytes.size() + 12, 0);
    resource.contentOffset = resource.bytes.size() - start;
    Append(resource.bytes, data);
    chunks.End(resource.bytes, start);
    resources.push_back(std::move(resource));
  }

  // The file: container header, "@CFHD", root chunk, resources.
  Bytes file(kContainerHeaderSize, 0);
  std::memcpy(file.data(), "KVDBCUT ", 8);
  PutU32(file, 8, containerVersion);
  file[12] = byteOrder;
  PutU16(file, 14, static_cast<std::uint16_t>(kRootOffset));
  AppendText(file, "@CFHD", 6);
  file.resize(kRootOffset, 0);
  PutU16(file, kContainerHeaderSize + 6, 1);

  where.root = file.size();
  const std::size_t root =
      chunks.Begin(file, "@CRST", "@RST", static_cast<std::uint16_t>(resources.size()), rootVersion);
  const std::size_t offsets = file.size();
  file.resize(file.size() + 4 * resources.size(), 0);
  chunks.End(file, root);
  const std::size_t rootEnd = file.size();
  for (std::size_t i = 0; i < resources.size(); ++i) {
    Pad(file, 16);
    const std::size_t start = file.size();
    PutU32(file, offsets + 4 * i, static_cast<std::uint32_t>(start - rootEnd));
    where.resources.push_back(start);
    Append(file, resources[i].bytes);
    if (i == 0) {
      for (const auto& [tag, at] : resources[0].chunks) where.chunks[tag] = start + at;
      for (auto* list : {&where.blockRecords, &where.instanceRecords, &where.packRecords, &where.trackRecords,
                         &where.actorRecords}) {
        for (std::size_t& at : *list) at += start;
      }
      for (auto& block : where.clipRecords) {
        for (std::size_t& at : block) at += start;
      }
    } else if (!resources[i].name.empty()) {
      where.named[resources[i].name] = start + resources[i].contentOffset;
    }
  }
  Pad(file, 16);
  return file;
}

}  // namespace CutDataFiles
