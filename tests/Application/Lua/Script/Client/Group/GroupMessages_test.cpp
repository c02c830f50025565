#include <gtest/gtest.h>

#include "Application/Lua/Script/Client/Group/GroupMessages.h"
#include "tools/GroupMessage/GroupMessageWriter.h"

namespace Application::Lua::Script::Client::Group::group_messages_test {

namespace GM = Tools::GroupMessage;

GM::Bytes Cut(GM::Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(GroupMessages, PayloadsShorterThanTheirLayoutAreRefused) {
  GM::Header header;
  header.memberCount = 2;
  const GM::Bytes full = GM::GroupHeader(header);
  EXPECT_TRUE(ReadGroupHeader(full).has_value());
  EXPECT_FALSE(ReadGroupHeader(Cut(full, 119)).has_value());
  EXPECT_FALSE(ReadListBegin(Cut(GM::MemberListBegin(1, 2, 3), 25)).has_value());
  EXPECT_FALSE(ReadListEnd(Cut(GM::MemberListEnd(1, 2), 15)).has_value());
  const std::vector<GM::Member> sixteen(16);
  EXPECT_TRUE(ReadNamedMembers(384, GM::NamedMembers(1, 2, sixteen)).has_value());
  EXPECT_FALSE(ReadNamedMembers(384, Cut(GM::NamedMembers(1, 2, sixteen), 783)).has_value());
  EXPECT_FALSE(ReadShortMembers(388, Cut(GM::ShortMembers(1, 2, sixteen), 207)).has_value());
  EXPECT_FALSE(ReadBreakup(Cut(GM::GroupBreakup({}), 31)).has_value());
  EXPECT_FALSE(ReadWorkData(Cut(GM::WorkData(1, {}), 8)).has_value());
  EXPECT_FALSE(ReadProperty(GM::Bytes(27, 0)).has_value());
  EXPECT_FALSE(ReadMemberInfo(GM::Bytes(21, 0)).has_value());
}

TEST(GroupMessages, CountBytesOutsideZeroToEightRefuseTheMessage) {
  const std::vector<GM::Member> three(3);
  struct Case {
    int countByte;
    bool accepted;
  };
  for (const Case c : {Case{0, true}, Case{8, true}, Case{9, false}, Case{-1 & 0xFF, false}}) {
    EXPECT_EQ(ReadNamedMembers(383, GM::NamedMembers(1, 2, three, c.countByte)).has_value(), c.accepted)
        << c.countByte;
    EXPECT_EQ(ReadShortMembers(387, GM::ShortMembers(1, 2, three, c.countByte)).has_value(), c.accepted)
        << c.countByte;
  }
  EXPECT_EQ(ReadNamedMembers(383, GM::NamedMembers(1, 2, three))->records.size(), 3u);
}

TEST(GroupMessages, NamesEndAtTheirFieldOrThePayload) {
  // 391 and 395 without a terminator: the name is what the payload holds.
  const auto property = ReadProperty(GM::GroupProperty(5, 6, 0, "NoEnd", false));
  ASSERT_TRUE(property.has_value());
  EXPECT_STREQ(property->name.name.GetBuffer(), "NoEnd");
  EXPECT_TRUE(property->name.resolved);
  const auto info = ReadMemberInfo(GM::MemberInformation(5, 0x100, 12, 3, 4, "Who", false));
  ASSERT_TRUE(info.has_value());
  EXPECT_STREQ(info->name.name.GetBuffer(), "Who");
  EXPECT_FALSE(info->name.resolved) << "a name id is to be resolved";
  EXPECT_EQ(info->name.attribute, 4);
  // A header name filling its whole field stops there.
  GM::Bytes header = GM::GroupHeader({});
  std::fill(header.begin() + 68, header.begin() + 100, 'x');
  EXPECT_EQ(ReadGroupHeader(header)->name.name.GetByteLength(), 32u);
}

TEST(GroupMessages, WorkDataIsClampedToThePayloadAndReferencesGiveJoinAndPartner) {
  const auto data = ReadWorkData(GM::WorkData(9, GM::Bytes(120, 1), 255));
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->data.size(), 120u);
  struct Case {
    GM::Reference reference;
    bool join;
    std::uint64_t partner;
  };
  const Case cases[] = {
      {{0, 3, 4, 9}, true, 4},  // type 0
      {{5, 9, 4, 9}, true, 4},  // first partner is the group
      {{5, 0, 0, 9}, true, 0},  // no partners
      {{5, 3, 4, 9}, false, 3},
  };
  for (const Case& c : cases) {
    const auto reference = ReadBreakup(GM::GroupBreakup(c.reference));
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->IsJoin(), c.join);
    EXPECT_EQ(reference->Partner(), c.partner);
  }
}

}  // namespace Application::Lua::Script::Client::Group::group_messages_test
