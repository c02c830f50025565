#pragma once

// Writers of cut data: cut scene data (16-byte chunk headers, root "@CRST")
// and action- or motion-curve data (8-byte chunk headers, root "@RST"), with
// every record kind the scheduler reads and the local resource tables
// ("String", "CTrkPro", "ClipGid", "@FCURVE", "Light", "Effect", "Element",
// the "RIDTBL" resource table and data resources). Used by the tests and by
// the sample data.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace CutDataFiles {

using Bytes = std::vector<std::uint8_t>;

enum class ChunkUnit { k16, k8 };

// One actor kind or clip class: its name goes into the "String" table.
struct TypeEntry {
  std::string name;
  std::uint8_t attribute = 0;
};

struct Condition {
  std::uint8_t op = 1;
  bool text = false;
  std::int16_t clip = 0;  // position among all clips of the cut
  std::int32_t number = 0;
  std::string textValue;  // up to 16 bytes are written
};

struct Connection {
  std::uint8_t target = 0;
  std::uint8_t mode = 0;  // 0 all, 1 any
  std::vector<Condition> conditions;
};

struct BlockInstance {
  std::uint8_t block = 0;
  std::vector<Connection> connections;
};

struct Clip {
  std::uint8_t clipClass = 0;
  std::uint8_t actor = 0;
  std::int32_t start = 0;
  std::int16_t track = -1;
  std::uint8_t byte10 = 0;
  std::uint8_t flags = 0;
  std::int16_t position = -1;  // -1: the clip's position among all clips, counted by the writer
  Bytes record;                // class-specific bytes after the 16-byte header
};

struct Block {
  std::string name;  // at most 15 characters in a 16-byte field
  std::uint32_t startOffset = 0;
  std::uint32_t length = 0;
  std::uint8_t flags = 0;  // bit 0 end block, bit 1 skippable
  std::vector<Clip> clips;
};

struct Track {
  std::int16_t parent = -1;
  std::uint8_t kind = 0;
  std::vector<std::int16_t> properties;  // indices into the "CTrkPro" table
};

struct TrackProperty {
  std::int16_t kind = 0;
  Bytes rest;
};

struct Actor {
  std::uint8_t kind = 0;
  std::uint8_t attribute = 0;
  std::string name;
  std::uint8_t flags = 0;
  std::uint8_t byte21 = 0;
  std::uint16_t value = 0;
  std::uint32_t gameId = 0;
  Bytes record;  // kind-specific bytes after the 28-byte header
};

struct DataPack {
  std::uint16_t id = 0;
  std::string name;  // written without a NUL: its length is the name length
  Bytes content;
};

struct ResourceEntry {
  std::string name;  // 16-byte name field
  std::uint32_t type = 0;
};

// Where the writer put things (offsets from the file start), for tests that
// damage particular fields.
struct Layout {
  std::size_t root = 0;
  std::vector<std::size_t> resources;                 // local resource i (chunk start)
  std::map<std::string, std::size_t> chunks;          // schedule chunk by tag (chunk start)
  std::map<std::string, std::size_t> named;           // named resource by name (content start)
  std::vector<std::size_t> blockRecords;              // payload of each block sub-chunk
  std::vector<std::size_t> instanceRecords;           // payload of each block instance sub-chunk
  std::vector<std::size_t> packRecords;               // each data pack record
  std::vector<std::size_t> trackRecords;              // each track record
  std::vector<std::size_t> actorRecords;              // each actor record
  std::vector<std::vector<std::size_t>> clipRecords;  // per block, each clip record
};

class CutFileWriter {
 public:
  explicit CutFileWriter(ChunkUnit unit = ChunkUnit::k16) : unit_(unit) {}

  // Adds a text to the "String" table; returns its index. Kind and class
  // names are added by Build.
  std::uint16_t AddString(const std::string& text);

  std::vector<TypeEntry> actorKinds;
  std::vector<TypeEntry> clipClasses;
  std::vector<Block> blocks;
  std::vector<BlockInstance> instances;  // 16-byte variant only
  std::vector<Track> tracks;
  bool writeTracks = true;
  std::vector<TrackProperty> trackProperties;
  std::vector<Actor> actors;
  std::vector<DataPack> packs;
  bool writePacks = true;
  std::vector<ResourceEntry> resourceTable;
  bool writeResourceTable = true;
  bool writeStrings = true;
  std::vector<std::uint32_t> clipIds;
  bool writeClipIds = false;
  std::vector<Bytes> curves;  // "@FCURVE" entries (padded to 16 bytes each)
  std::vector<Bytes> lights;  // "Light" entries
  std::string effectName;     // "Effect": written when not empty
  std::uint32_t effectType = 0;
  Bytes element;                     // "Element": written when not empty
  std::vector<Bytes> dataResources;  // addressed by local resource index (after the named ones)

  // Header values, for tests of refused data.
  std::uint32_t containerVersion = 2;
  std::uint8_t byteOrder = 0;
  std::uint8_t rootVersion = 1;
  std::uint8_t listVersion = 1;

  Bytes Build(Layout* layout = nullptr) const;
  // The local resource index that data resource i gets in the built file.
  std::size_t DataResourceIndex(std::size_t i) const;

 private:
  ChunkUnit unit_;
  std::vector<std::string> extraStrings_;
};

// Helpers shared with the tests.
void PutU16(Bytes& out, std::size_t at, std::uint16_t value);
void PutU32(Bytes& out, std::size_t at, std::uint32_t value);
std::uint16_t GetU16(const Bytes& in, std::size_t at);
std::uint32_t GetU32(const Bytes& in, std::size_t at);
// 'scb' = 0x736362: first letter in the most significant byte.
std::uint32_t TypeCode(const char* text);

}  // namespace CutDataFiles
