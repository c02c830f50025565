#pragma once

// Writers of animation files ("MTB " magic, sections "Header", "Curve" or
// per-motion sections, "SpuBinary") and of the packed big-endian block.
// Used by the tests, the benchmark and to make sample data.

#include <cstdint>
#include <string>
#include <vector>

namespace AnimationFiles {

using Bytes = std::vector<std::uint8_t>;

enum class Kind : std::uint8_t {
  kConstant = 0,
  kUnnamed = 1,
  kFixed = 2,
  kFixed16 = 3,
  kLinear16 = 4,
  kQuantized = 5,
  kStep = 7,
  kFixedQuaternion = 8,
  kFloat3 = 9,
  kCompressed = 10,
  kCompressedQuat = 11,
};

struct ScalarKey {
  float time = 0;
  float value = 0;
  float inSlope = 0;
  float outSlope = 0;  // FixedCurve16 stores inSlope as its single slope
};

struct QuatKey {
  float time = 0;
  float x = 0, y = 0, z = 0, w = 1;
};

struct Curve {
  std::string name;
  Kind kind = Kind::kConstant;
  float constant = 0;
  bool cyclic = false;
  bool wide = true;         // compressed: 16-bit values
  bool quadraticW = false;  // quantised
  std::vector<ScalarKey> keys;
  std::vector<QuatKey> quatKeys;
};

struct Group {
  std::uint32_t id = 0;  // the node's id, also its name's index in the string table
  std::string secondName;
  std::vector<Curve> curves;
  bool useFlags = true;  // name the channels by flags where a flag exists
};

struct Motion {
  std::string name;  // ignored when the file has a single unnamed motion
  std::vector<Group> groups;
};

// One curve record, starting with its kind code byte.
Bytes CurveRecord(const Curve& curve);
// 6-byte little-endian quantised key (frame = its offset in a 32-frame block).
void EncodeQuantizedKey(float x, float y, float z, float w, int frameInBlock, bool quadraticW,
                        std::uint8_t out[6]);
// A compressed channel block (header, counts, segments, padding); keys at
// whole frames. Segments without a key get one at their first frame.
Bytes CompressedBlock(const std::vector<ScalarKey>& keys, bool wide);
// A quantised quaternion record after the code byte's position: header byte,
// counts, padding, keys, padding (the returned bytes start at the code byte).
Bytes QuantizedRecord(const std::vector<QuatKey>& keys, bool quadraticW, std::uint8_t code);

// Packed block channels.
struct PackedChannel {
  std::uint16_t nodeId = 0;
  std::uint8_t type = 0;  // 0 rotation, 4-9 compressed, 11-16 constant, 17-19 linear
  bool wide = true;
  bool quadraticW = false;
  float constant = 0;
  std::vector<ScalarKey> keys;
  std::vector<QuatKey> quatKeys;
};
struct PackedChannelList {
  bool rotation = false;
  std::vector<PackedChannel> channels;
};
// The big-endian block: one entry of lists per motion.
Bytes PackedBlock(const std::vector<std::vector<PackedChannelList>>& motions);

class AnimationFileWriter {
 public:
  void SetVersion(std::uint32_t version) { version_ = version; }
  void SetEndFrame(float end) { endFrame_ = end; }
  void SetAdditive(bool on) { additive_ = on; }
  void SetSecondNames(bool on) { secondNames_ = on; }
  void SetLowerMagic(bool on) { lowerMagic_ = on; }
  // Node names in string-table order: group id i names string i.
  void SetNodeNames(std::vector<std::string> names) { nodeNames_ = std::move(names); }
  // Named motions (W > 0); with a single unnamed motion use SetCurveGroups.
  void AddMotion(Motion motion) { motions_.push_back(std::move(motion)); }
  void SetCurveGroups(std::vector<Group> groups) { curveGroups_ = std::move(groups); }
  void SetPackedBlock(Bytes block) { packed_ = std::move(block); }
  Bytes Build() const;

  static constexpr std::size_t kDirectoryOffsetField = 14;
  static constexpr std::size_t kCurveCountField = 48;

 private:
  std::uint32_t version_ = 66;
  float endFrame_ = 0;
  bool additive_ = false;
  bool secondNames_ = false;
  bool lowerMagic_ = false;
  std::vector<std::string> nodeNames_;
  std::vector<Motion> motions_;
  std::vector<Group> curveGroups_;
  Bytes packed_;
};

}  // namespace AnimationFiles
