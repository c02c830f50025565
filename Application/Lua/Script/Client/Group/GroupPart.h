#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "Application/Lua/Script/Client/Group/GroupManager.h"

namespace Application::Lua::Script::Client::Group {

// The script client's group part: where the element container's group
// packets, chat-row lookups, actor removals, flushes and notifications
// arrive.
class GroupPart {
 public:
  using Notification = std::function<void(std::uint32_t value)>;

  GroupPart(GroupHost& host, GroupKindSheet* sheet, Groups::Engine engine = {})
      : manager_(host, sheet, engine) {}

  // 323, 378, 380-391, 395 with the packet's actor and the controlled
  // character; false for a refused payload or another opcode.
  bool OnPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                std::span<const std::uint8_t> body);
  // The log row of a chat channel; 0 when the channel has none.
  std::uint16_t ChatRowOf(std::uint32_t channel) const;
  void SetChatRow(std::uint32_t channel, std::uint16_t row) { chatRows_[channel] = row; }
  // The element side's notice for the groups, handed to the listener.
  void Notify(std::uint32_t value);
  void SetNotification(Notification notification) { notification_ = std::move(notification); }
  // The actor left the client: dropped from every group's member slots.
  void ForgetActor(IndividualIndex index) { manager_.Registry().OnActorElementRemoved(index); }
  // Applies what is ready now, as a client update would.
  void Flush() { manager_.Update(); }
  void Update() { manager_.Update(); }
  void Reset() { manager_.Reset(); }
  void Shutdown() { manager_.Shutdown(); }

  GroupManager& Manager() { return manager_; }
  Groups::GroupRegistry& Registry() { return manager_.Registry(); }

 private:
  GroupManager manager_;
  std::map<std::uint32_t, std::uint16_t> chatRows_;
  Notification notification_;
};

}  // namespace Application::Lua::Script::Client::Group
