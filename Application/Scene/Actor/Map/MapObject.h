#pragma once

// A map object: the main thread's handle on a unit tree "isgrp_NNNNNN" of a
// layout. Bound to the tree, it knows its instances as members and forwards
// time-line commands to their time lines, answers each command and reports
// when a started time line has finished. Commands whose member is not bound
// yet are stored and applied after binding.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Actor/Map/MapCommandParam.h"

namespace Application::Scene::Actor::Map::Instance {

// The scheduler manipulator of a time-line instance.
class IMapTimeLine {
 public:
  static constexpr std::int32_t kStateStopped = 4;
  virtual ~IMapTimeLine() = default;
  virtual void Stop() = 0;
  virtual void Play(std::int32_t startFrame, std::int32_t endFrame) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetEndFrame(std::int32_t frame) = 0;
  virtual void ClearEndFrame() = 0;
  virtual bool IsLoop() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual std::int32_t GetCurrentFrame() const = 0;
  virtual float GetPlaySpeed() const = 0;
  virtual void SetPlaySpeed(float speed) = 0;
  virtual std::int32_t GetSchedulerState() const = 0;
};

struct MapObjectMemberInfo {
  std::uint32_t key = 0;
  std::string name;
  Layout::IMapInstance* instance = nullptr;
};

// The layout side of map objects: unit trees, their members and time lines.
class IMapObjectScene {
 public:
  virtual ~IMapObjectScene() = default;
  // The unit-tree instance of that id in the block's containers (block
  // null: the first in the layout's shared folders); null when none.
  virtual Layout::IMapInstance* FindUnitTree(Layout::TalmereLayoutManager& layout,
                                             const Layout::TalmereLayoutBlock* block,
                                             const std::string& id) = 0;
  // Every instance of every unit of the tree, parent units first; false
  // when the instance has no unit tree.
  virtual bool CollectMembers(Layout::IMapInstance* unitTree, std::vector<MapObjectMemberInfo>& out) = 0;
  // The time-line manipulator of the instance, null when it has none (yet).
  virtual IMapTimeLine* GetTimeLine(Layout::IMapInstance* instance) = 0;
};

// The 52-byte map-object message of commands and answers.
struct MapObjectMessage {
  static constexpr std::size_t kSize = 52;
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::uint32_t kApplied = 1u << 31;
  std::uint32_t word0 = 0;
  std::uint32_t code = 0;
  std::uint32_t key = 0;
  std::array<char, kNameSize> name{};
  std::uint32_t result1 = 0;
  std::uint32_t result2 = 0;

  // False for a payload shorter than the message.
  static bool Read(const void* payload, std::uint32_t size, MapObjectMessage& out);
  std::array<std::uint8_t, kSize> Bytes() const;
  std::uint32_t Id() const { return (word0 >> 1) & 0x7FFFu; }
  bool ByName() const { return (word0 & 1u) != 0; }
  std::string Name() const;
  void SetName(const std::string& text);
};

struct MapObjectMember {
  std::uint32_t key = 0;
  std::string name;
  Layout::IMapInstance* instance = nullptr;
  bool playing = false;
};

class MapObject : public MapCommand {
 public:
  enum Answer : std::uint32_t { kDone = 0, kOtherBlock = 5, kAlready = 6, kNoBinding = 11 };
  static constexpr std::uint32_t kNotFound = 9;
  static constexpr std::int32_t kContactModeQuiet = 3;
  static constexpr std::size_t kMaxName = 31;

  MapObject(std::uint32_t id, std::int32_t groupNumber, const std::string& name, IMapActorHost& events,
            IMapObjectScene& scene);
  ~MapObject() override = default;

  bool Bind(Layout::TalmereLayoutManager& layout, const Layout::TalmereLayoutBlock* block);
  bool Unbind(const Layout::TalmereLayoutBlock* block);
  bool UnbindBlockId(std::int32_t blockId);
  bool HandleCommand(std::int32_t kind, std::uint32_t code, const MapObjectMessage& message);
  void Update();

  bool IsMember(const Layout::IMapInstance* instance) const;
  const MapObjectMember* FindMemberByKey(std::uint32_t key) const;
  const std::uint32_t* FindKeyByName(const std::string& name) const;
  // The number after "isgrp_" of a unit-tree id, else 0.
  static std::int32_t GetGroupNumber(const char* unitTreeId);

  std::uint32_t GetId() const { return id_; }
  std::int32_t GetGroupNumber() const { return groupNumber_; }
  const std::string& GetGroupName() const { return groupName_; }
  const std::string& GetName() const { return name_; }
  bool IsBound() const { return unitTree_ != nullptr; }
  std::int32_t GetBoundLayoutId() const { return layoutId_; }
  std::int32_t GetBoundBlockId() const { return blockId_; }
  std::int32_t GetContactMode() const { return contactMode_; }
  void SetContactMode(std::int32_t mode) { contactMode_ = mode; }
  std::size_t GetMemberCount() const { return members_.size(); }

 private:
  void Answer(std::int32_t kind, std::uint32_t word0, std::uint32_t code, const std::string& name,
              std::uint32_t result1, std::uint32_t result2);
  std::uint32_t WordOf(bool bit0) const { return ((id_ & 0x7FFFu) << 1) | (bit0 ? 1u : 0u); }
  // Applies a time-line command on the member's time line; its result 2.
  static std::uint32_t Apply(IMapTimeLine& timeLine, MapObjectMember& member, std::uint32_t code,
                             const MapObjectMessage& message);

  std::uint32_t id_;
  std::int32_t groupNumber_;
  std::string name_;
  std::string groupName_;
  IMapActorHost& events_;
  IMapObjectScene& scene_;
  std::int32_t contactMode_ = 0;
  std::int32_t layoutId_ = 0;
  std::int32_t blockId_ = 0;
  Layout::IMapInstance* unitTree_ = nullptr;
  std::vector<MapObjectMember> members_;
  std::map<std::uint32_t, MapObjectMessage> stored_;
};

}  // namespace Application::Scene::Actor::Map::Instance
