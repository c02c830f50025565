#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupMessages.h"
#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"
#include "tools/GroupMessage/GroupMessageWriter.h"

namespace Application::Lua::Script::Client::Group::test_support {

// A group part over a recording host and an in-memory kind sheet, with the
// server's message sequences written by the group message writer.
class GroupFixture : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kParty = 1;   // visible, broken up when empty
  static constexpr std::uint32_t kClub = 2;    // visible, kept when empty
  static constexpr std::uint32_t kGuild = 3;   // its class script is not loaded yet
  static constexpr std::uint32_t kSynced = 4;  // has sync work
  static constexpr std::uint32_t kHidden = 5;  // notices never delivered

  void SetUp() override {
    sheet.AddKind(kParty, "Party");
    sheet.AddKind(kClub, "Club", 15, 15, 1);
    sheet.AddKind(kGuild, "Guild");
    sheet.AddKind(kSynced, "Synced", 15, 15, 0, 8);
    sheet.AddKind(kHidden, "Hidden", 0, 0);
    for (const char* path : {"/Group/Party", "/Group/Club", "/Group/Synced", "/Group/Hidden"}) {
      host.loadedScripts.insert(path);
    }
    part = std::make_unique<GroupPart>(host, &sheet);
    part->Update();
  }

  void TearDown() override { part->Shutdown(); }

  GroupManager& Table() { return part->Manager(); }
  PacketProcessor& Processor() { return Table().Processor(); }

  static Tools::GroupMessage::Member Member(std::uint32_t index, std::uint8_t online = 1,
                                            std::uint32_t nameId = 0, const std::string& name = "m") {
    Tools::GroupMessage::Member member;
    member.index = index;
    member.online = online;
    member.nameId = nameId;
    member.name = name;
    member.value = index & 0xFF;
    return member;
  }

  bool Send(std::uint16_t opcode, const Tools::GroupMessage::Bytes& payload) {
    return part->OnPacket(opcode, 0, 0, payload);
  }

  // Header, list begin, the member records and the list end. `count` is the
  // header's announced count (-1: the number of members).
  void Announce(GroupId id, std::uint32_t kind, std::uint32_t type,
                const std::vector<Tools::GroupMessage::Member>& members, int count = -1,
                const std::string& name = "G", std::uint64_t property = 0, std::uint64_t firstPartner = 0,
                std::uint64_t secondPartner = 0, bool end = true) {
    Tools::GroupMessage::Header header;
    header.listKind = 1;
    header.listId = id;
    header.reference = {type, firstPartner, secondPartner, id};
    header.kind = kind;
    header.property = property;
    header.name = name;
    header.keys = {10, 20, 30, 40};
    header.memberCount = static_cast<std::uint16_t>(count < 0 ? members.size() : count);
    ASSERT_TRUE(Send(kGroupHeader, Tools::GroupMessage::GroupHeader(header)));
    ASSERT_TRUE(Send(kMemberListBegin,
                     Tools::GroupMessage::MemberListBegin(1, id, static_cast<std::int16_t>(members.size()))));
    if (!members.empty()) {
      ASSERT_TRUE(Send(Tools::GroupMessage::NamedMembersOpcode(members.size()),
                       Tools::GroupMessage::NamedMembers(1, id, members)));
    }
    if (end) {
      ASSERT_TRUE(Send(kMemberListEnd, Tools::GroupMessage::MemberListEnd(1, id)));
    }
  }

  void Breakup(GroupId id, std::uint32_t type = 0, std::uint64_t firstPartner = 0,
               std::uint64_t secondPartner = 0) {
    ASSERT_TRUE(
        Send(kGroupBreakup, Tools::GroupMessage::GroupBreakup({type, firstPartner, secondPartner, id})));
  }

  void Run(int updates = 4) {
    for (int i = 0; i < updates; ++i) part->Update();
  }

  RecordingHost host;
  MemorySheet sheet;
  std::unique_ptr<GroupPart> part;
};

}  // namespace Application::Lua::Script::Client::Group::test_support
