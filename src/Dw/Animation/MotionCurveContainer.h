#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Animation/ICurve.h"

namespace YORB::Ulka::Engine::Dw::Animation {

inline constexpr std::uint16_t kNoIndex = 0xFFFFu;

// The curves of one node, one per animated channel. Entries may be null (a
// record the loader has no kind for); searches pass over them.
struct CurveList {
  std::vector<ICurve*> curves;
  ICurve* FindByName(const char* name) const;
};

struct NodeChannels {
  ICurve* const* curves = nullptr;
  std::int16_t count = 0;
  std::int16_t flags = 0;
};

struct PackedData {
  std::uint8_t* block = nullptr;
  std::uint32_t size = 0;
};

class IMotionCurveContainer {
 public:
  virtual ~IMotionCurveContainer() = default;
  virtual float GetStartValue() const { return 0.0f; }
  // The end frame of the motions: they play from 0 to this frame.
  virtual float GetHeaderValue() const = 0;
  virtual std::uint32_t GetMotionCount() const = 0;
  virtual std::uint32_t GetNodeCount(std::uint32_t motion) const = 0;
  virtual int GetNodeId(std::uint32_t motion, std::uint32_t node) const = 0;
  virtual const char* GetNodeName(std::uint32_t motion, std::uint32_t node) const = 0;
  virtual const char* GetNodeSecondName(std::uint32_t motion, std::uint32_t node) const = 0;
  virtual const char* FindSecondNameById(std::uint32_t motion, int id) const = 0;
  virtual NodeChannels GetNodeChannels(std::uint32_t motion, std::uint32_t node) const = 0;
  virtual std::uint16_t FindNode(std::uint32_t motion, const char* name) const = 0;
  virtual bool GetHeaderFlag() const = 0;
  virtual const PackedData* GetPackedData() const { return nullptr; }
  virtual std::uint32_t GetPackedSize() const { return 0; }
};

// One node of a loaded motion: its group record in the animation data and
// the curves built from it.
struct NodeEntry {
  const std::uint8_t* group = nullptr;
  int id = kNoIndex;
  const char* name = nullptr;
  const char* secondName = "";
  std::uint16_t channelFlags = 0;
  CurveList list;
};

// The read-side view of one loaded animation. Owns its curves.
class MotionCurveContainer : public IMotionCurveContainer {
 public:
  MotionCurveContainer(float endFrame, std::uint32_t motionCount, bool additive) {
    Construct(endFrame, motionCount, additive);
  }
  ~MotionCurveContainer() override;
  MotionCurveContainer(const MotionCurveContainer&) = delete;
  MotionCurveContainer& operator=(const MotionCurveContainer&) = delete;

  float GetHeaderValue() const override { return endFrame_; }
  std::uint32_t GetMotionCount() const override { return static_cast<std::uint32_t>(motions_.size()); }
  std::uint32_t GetNodeCount(std::uint32_t motion) const override;
  int GetNodeId(std::uint32_t motion, std::uint32_t node) const override;
  const char* GetNodeName(std::uint32_t motion, std::uint32_t node) const override;
  const char* GetNodeSecondName(std::uint32_t motion, std::uint32_t node) const override;
  const char* FindSecondNameById(std::uint32_t motion, int id) const override;
  NodeChannels GetNodeChannels(std::uint32_t motion, std::uint32_t node) const override;
  std::uint16_t FindNode(std::uint32_t motion, const char* name) const override;
  bool GetHeaderFlag() const override { return additive_; }
  const PackedData* GetPackedData() const override { return packed_.block != nullptr ? &packed_ : nullptr; }
  std::uint32_t GetPackedSize() const override { return packed_.size; }

  // Sets the container up empty for the motions (its curves, if any, are
  // deleted first) and forgets the packed block.
  void Construct(float endFrame, std::uint32_t motionCount, bool additive);
  const CurveList* GetNodeCurves(std::uint32_t motion, std::uint32_t node) const;
  NodeEntry* GetNode(std::uint32_t motion, std::uint32_t node);
  void AddNodeGroup(std::uint32_t motion, NodeEntry entry);
  // Re-points a node at its group record in a moved copy of the data.
  void SetNodeGroup(std::uint32_t motion, std::uint32_t node, const std::uint8_t* group);
  void SetPacked(std::uint8_t* block, std::uint32_t size) { packed_ = PackedData{block, size}; }

 private:
  const NodeEntry* Node(std::uint32_t motion, std::uint32_t node) const;

  void DeleteCurves();

  float endFrame_ = 1.0f;
  std::vector<std::vector<NodeEntry>> motions_;
  bool additive_ = false;
  PackedData packed_;
};

// A container of motions built in memory: node entries with their own names
// and curves, held in growable lists. Owns its curves.
class DynamicMotionCurveContainer : public IMotionCurveContainer {
 public:
  DynamicMotionCurveContainer() = default;
  ~DynamicMotionCurveContainer() override;
  DynamicMotionCurveContainer(const DynamicMotionCurveContainer&) = delete;
  DynamicMotionCurveContainer& operator=(const DynamicMotionCurveContainer&) = delete;

  // Appends a node to the motion (made when it does not exist yet) and takes
  // the curves over. The first form leaves the id at 0xffff, the second the
  // second name empty.
  void AddNode(std::uint32_t motion, const char* name, const char* secondName, std::vector<ICurve*> curves);
  void AddNode(std::uint32_t motion, std::uint16_t id, const char* name, std::vector<ICurve*> curves);
  void SetHeaderValue(float value) { headerValue_ = value; }
  void SetHeaderFlag(bool flag) { flag_ = flag; }

  float GetHeaderValue() const override { return headerValue_; }
  std::uint32_t GetMotionCount() const override { return static_cast<std::uint32_t>(motions_.size()); }
  std::uint32_t GetNodeCount(std::uint32_t motion) const override;
  int GetNodeId(std::uint32_t motion, std::uint32_t node) const override;
  const char* GetNodeName(std::uint32_t motion, std::uint32_t node) const override;
  const char* GetNodeSecondName(std::uint32_t motion, std::uint32_t node) const override;
  const char* FindSecondNameById(std::uint32_t motion, int id) const override;
  // The flags name the translation, Euler and scale channels among the curves.
  NodeChannels GetNodeChannels(std::uint32_t motion, std::uint32_t node) const override;
  std::uint16_t FindNode(std::uint32_t motion, const char* name) const override;
  bool GetHeaderFlag() const override { return flag_; }

 private:
  struct Node {
    std::string name;
    std::uint16_t id = kNoIndex;
    std::string secondName;
    std::vector<ICurve*> curves;
  };
  const Node* Find(std::uint32_t motion, std::uint32_t node) const;
  void Add(std::uint32_t motion, Node node);

  float headerValue_ = 0.0f;
  std::vector<std::vector<Node>> motions_;
  bool flag_ = false;
};

// The channel names in table order ("tx" ... "qrot") and the channel flag
// bit of each name in the order flags are consumed.
const char* ChannelName(int tableIndex);
// Index in the table for a name, -1 for other names.
int ChannelIndex(const char* name);
inline constexpr int kChannelCount = 14;
struct ChannelFlag {
  std::uint16_t bit;
  int tableIndex;
};
inline constexpr ChannelFlag kChannelFlagOrder[kChannelCount] = {
    {0x0001, 0}, {0x0002, 1}, {0x0004, 2},  {0x2000, 3}, {0x4000, 4},  {0x8000, 5},  {0x0010, 6},
    {0x0020, 7}, {0x0040, 8}, {0x0100, 13}, {0x0200, 9}, {0x0400, 10}, {0x0800, 11}, {0x1000, 12}};

}  // namespace YORB::Ulka::Engine::Dw::Animation
