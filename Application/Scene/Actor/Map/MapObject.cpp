#include "Application/Scene/Actor/Map/MapObject.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace Application::Scene::Actor::Map::Instance {

namespace {

constexpr char kGroupPrefix[] = "isgrp_";
constexpr std::size_t kGroupPrefixLength = sizeof(kGroupPrefix) - 1;
constexpr std::int32_t kBindAnswer = 31;
constexpr std::int32_t kUnbindAnswer = 32;
constexpr std::int32_t kCommandAnswer = 34;

enum TimeLineCode : std::uint32_t {
  kPlay = 109,
  kStop = 110,
  kPause = 111,
  kResume = 112,
  kFinished = 113,
  kSetEndFrame = 114,
  kClearEndFrame = 115,
  kIsLoop = 116,
  kSetLoop = 117,
  kToggleLoop = 118,
  kCurrentFrame = 119,
  kGetSpeed = 120,
  kSetSpeed = 121,
};

std::uint32_t ReadWord(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void WriteWord(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

bool MapObjectMessage::Read(const void* payload, std::uint32_t size, MapObjectMessage& out) {
  if (payload == nullptr || size < kSize) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  out.word0 = ReadWord(bytes);
  out.code = ReadWord(bytes + 4);
  out.key = ReadWord(bytes + 8);
  std::memcpy(out.name.data(), bytes + 12, kNameSize);
  out.name[kNameSize - 1] = '\0';
  out.result1 = ReadWord(bytes + 44);
  out.result2 = ReadWord(bytes + 48);
  return true;
}

std::array<std::uint8_t, MapObjectMessage::kSize> MapObjectMessage::Bytes() const {
  std::array<std::uint8_t, kSize> bytes{};
  WriteWord(bytes.data(), word0);
  WriteWord(bytes.data() + 4, code);
  WriteWord(bytes.data() + 8, key);
  std::memcpy(bytes.data() + 12, name.data(), kNameSize);
  WriteWord(bytes.data() + 44, result1);
  WriteWord(bytes.data() + 48, result2);
  return bytes;
}

std::string MapObjectMessage::Name() const {
  return std::string(name.data(), strnlen(name.data(), kNameSize));
}

void MapObjectMessage::SetName(const std::string& text) {
  name.fill('\0');
  std::memcpy(name.data(), text.data(), std::min(text.size(), kNameSize - 1));
}

MapObject::MapObject(std::uint32_t id, std::int32_t groupNumber, const std::string& name,
                     IMapActorHost& events, IMapObjectScene& scene)
    : id_(id), groupNumber_(groupNumber), name_(name.substr(0, kMaxName)), events_(events), scene_(scene) {
  char text[32];
  std::snprintf(text, sizeof(text), "%s%06d", kGroupPrefix, groupNumber);
  groupName_ = text;
}

void MapObject::Answer(std::int32_t kind, std::uint32_t word0, std::uint32_t code, const std::string& name,
                       std::uint32_t result1, std::uint32_t result2) {
  MapObjectMessage message;
  message.word0 = word0;
  message.code = code;
  message.SetName(name);
  message.result1 = result1;
  message.result2 = result2;
  const auto bytes = message.Bytes();
  events_.SendEvent(kind, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool MapObject::Bind(Layout::TalmereLayoutManager& layout, const Layout::TalmereLayoutBlock* block) {
  if (IsBound()) {
    Answer(kBindAnswer, WordOf(false), kAlready, {}, 0, 0);
    return false;
  }
  Layout::IMapInstance* tree = scene_.FindUnitTree(layout, block, groupName_);
  if (tree == nullptr) return false;
  std::vector<MapObjectMemberInfo> found;
  bool bound = false;
  if (scene_.CollectMembers(tree, found)) {
    unitTree_ = tree;
    layoutId_ = layout.GetLayoutId();
    blockId_ = block != nullptr ? block->GetBlockId() : 0;
    members_.clear();
    for (const MapObjectMemberInfo& info : found)
      members_.push_back({info.key, info.name, info.instance, false});
    bound = true;
  }
  Answer(kBindAnswer, WordOf(false), bound ? kDone : kNoBinding, {}, 0, 0);
  for (auto& [key, message] : stored_) message.code &= ~MapObjectMessage::kApplied;
  return bound;
}

bool MapObject::Unbind(const Layout::TalmereLayoutBlock* block) {
  return UnbindBlockId(block != nullptr ? block->GetBlockId() : 0);
}

bool MapObject::UnbindBlockId(std::int32_t blockId) {
  if (!IsBound()) {
    Answer(kUnbindAnswer, WordOf(false), kAlready, {}, 0, 0);
    return false;
  }
  if (blockId != blockId_) {
    Answer(kUnbindAnswer, WordOf(false), kOtherBlock, {}, 0, 0);
    return false;
  }
  members_.clear();
  unitTree_ = nullptr;
  layoutId_ = 0;
  blockId_ = 0;
  contactMode_ = 0;
  Answer(kUnbindAnswer, WordOf(false), kDone, {}, 0, 0);
  for (auto& [key, message] : stored_) message.code |= MapObjectMessage::kApplied;
  return true;
}

std::uint32_t MapObject::Apply(IMapTimeLine& timeLine, MapObjectMember& member, std::uint32_t code,
                               const MapObjectMessage& message) {
  const auto arg1 = static_cast<std::int32_t>(message.result1);
  const auto arg2 = static_cast<std::int32_t>(message.result2);
  switch (code) {
    case kPlay:
      timeLine.Stop();
      timeLine.Play(arg1, arg2 > 0 ? arg2 : -1);
      member.playing = true;
      return 0;
    case kStop:
      timeLine.Stop();
      member.playing = false;
      return 0;
    case kPause:
      timeLine.Pause();
      return 0;
    case kResume:
      timeLine.Resume();
      return 0;
    case kSetEndFrame:
      timeLine.SetEndFrame(arg1);
      return 0;
    case kClearEndFrame:
      timeLine.ClearEndFrame();
      return 0;
    case kIsLoop:
      return timeLine.IsLoop() ? 1u : 0u;
    case kSetLoop:
      timeLine.SetLoop((message.result1 & 0xFFu) != 0);
      return 0;
    case kCurrentFrame:
      return static_cast<std::uint32_t>(timeLine.GetCurrentFrame());
    case kGetSpeed:
      return std::bit_cast<std::uint32_t>(timeLine.GetPlaySpeed());
    case kSetSpeed:
      timeLine.SetPlaySpeed(std::bit_cast<float>(message.result1));
      return 0;
    default:  // 113, 118 and codes without action
      return 0;
  }
}

bool MapObject::HandleCommand(std::int32_t kind, std::uint32_t code, const MapObjectMessage& message) {
  std::uint32_t byKey = message.key;
  if (message.ByName()) {
    const std::uint32_t* key = FindKeyByName(message.Name());
    if (key == nullptr) {
      Answer(kind, 1u, code, message.Name(), kNotFound, 0);
      return false;
    }
    byKey = *key;
  }
  if (kind != kCommandAnswer) return false;
  for (MapObjectMember& member : members_) {
    if (member.key != byKey) continue;
    if (IMapTimeLine* timeLine = scene_.GetTimeLine(member.instance)) {
      const std::uint32_t result = Apply(*timeLine, member, code, message);
      Answer(kCommandAnswer, 1u, code, message.Name(), 0, result);
      return true;
    }
    break;
  }
  MapObjectMessage copy = message;
  copy.code = code & ~MapObjectMessage::kApplied;
  copy.key = byKey;
  stored_[byKey] = copy;
  return true;
}

void MapObject::Update() {
  for (MapObjectMember& member : members_) {
    if (!member.playing) continue;
    IMapTimeLine* timeLine = scene_.GetTimeLine(member.instance);
    if (timeLine == nullptr || timeLine->IsLoop()) continue;
    if (timeLine->GetSchedulerState() == IMapTimeLine::kStateStopped) {
      Answer(kCommandAnswer, 1u, kFinished, member.name, 0, 0);
      member.playing = false;
    }
  }
  if (!IsBound()) return;
  for (auto& [key, message] : stored_) {
    if ((message.code & MapObjectMessage::kApplied) != 0) continue;
    for (MapObjectMember& member : members_) {
      if (member.key != key) continue;
      if (IMapTimeLine* timeLine = scene_.GetTimeLine(member.instance)) {
        const std::uint32_t result = Apply(*timeLine, member, message.code, message);
        Answer(kCommandAnswer, 1u, message.code, message.Name(), 0, result);
        message.code |= MapObjectMessage::kApplied;
      }
      break;
    }
  }
}

bool MapObject::IsMember(const Layout::IMapInstance* instance) const {
  return std::any_of(members_.begin(), members_.end(),
                     [instance](const MapObjectMember& m) { return m.instance == instance; });
}

const MapObjectMember* MapObject::FindMemberByKey(std::uint32_t key) const {
  for (const MapObjectMember& member : members_)
    if (member.key == key) return &member;
  return nullptr;
}

const std::uint32_t* MapObject::FindKeyByName(const std::string& name) const {
  for (const MapObjectMember& member : members_)
    if (member.name == name) return &member.key;
  return nullptr;
}

std::int32_t MapObject::GetGroupNumber(const char* unitTreeId) {
  if (unitTreeId == nullptr || std::strncmp(unitTreeId, kGroupPrefix, kGroupPrefixLength) != 0) return 0;
  return static_cast<std::int32_t>(std::strtol(unitTreeId + kGroupPrefixLength, nullptr, 10));
}

}  // namespace Application::Scene::Actor::Map::Instance
