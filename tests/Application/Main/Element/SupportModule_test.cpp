// The support module's core: the six requests byte for byte, one at a time;
// answers taken only for the request waiting and only when their payload
// holds what is read; the message pump; form values as numbers and texts.

#include "Application/Main/Element/SupportModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Application::Main::Element::support_module_test {
namespace {

using Text = Yorb::Misc::Utf8String;
using Bytes = std::vector<std::uint8_t>;

struct Sent {
  std::uint16_t opcode;
  Bytes payload;
};

class FakeNetwork : public SupportNetwork {
 public:
  bool Send(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size) override {
    if (!accept) return false;
    sent.push_back({opcode, Bytes(payload, payload + size)});
    return true;
  }
  bool accept = true;
  std::vector<Sent> sent;
};

class FakeTexts : public SupportMessageTexts {
 public:
  bool IsReady() override { return ready; }
  std::optional<Text> GetText(std::int32_t rowId) override {
    const auto found = texts.find(rowId);
    if (found == texts.end()) return std::nullopt;
    return Text(found->second.c_str());
  }
  bool ready = true;
  std::map<std::int32_t, std::string> texts;
};

class FakeForm : public SupportForm {
 public:
  const Text& GetFormName() const override { return name; }
  bool SetElementValue(std::int32_t layer, const Text& element, const Text& property,
                       const Text& value) override {
    if (layer != 0 || !values.count(Key(element, property))) return false;
    values[Key(element, property)] = value.GetBuffer();
    return true;
  }
  bool GetElementValue(std::int32_t layer, const Text& element, const Text& property, Text& out) override {
    const auto found = values.find(Key(element, property));
    if (layer != 0 || found == values.end()) return false;
    out = Text(found->second.c_str());
    return true;
  }
  bool IsRootShown() const override { return shown; }
  static std::string Key(const Text& element, const Text& property) {
    return std::string(element.GetBuffer()) + "." + property.GetBuffer();
  }
  Text name;
  bool shown = false;
  std::map<std::string, std::string> values;
};

class FakeHost : public SupportHost {
 public:
  SupportNetwork* GetNetwork() override { return withNetwork ? &network : nullptr; }
  SupportMessageTexts* GetMessageTexts() override { return withTexts ? &texts : nullptr; }
  void AddLog(std::uint16_t channel, const std::string& name, const std::string& text) override {
    log.push_back(std::to_string(channel) + "|" + name + "|" + text);
  }
  SupportForm* FindForm(std::uint32_t elementId) override {
    const auto found = forms.find(elementId);
    return found == forms.end() ? nullptr : found->second;
  }
  bool withNetwork = true;
  bool withTexts = true;
  FakeNetwork network;
  FakeTexts texts;
  std::vector<std::string> log;
  std::map<std::uint32_t, SupportForm*> forms;
};

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

class SupportCoreTest : public ::testing::Test {
 protected:
  FakeHost host_;
  TalmereSupportModule module_{host_};
  TalmereSupportModuleCore& core_ = module_.GetCore();
};

TEST_F(SupportCoreTest, RequestsAreSentByteForByteOneAtATime) {
  SupportRegisterRecord reg;
  reg.purpose = 1;
  reg.place = -2;
  reg.glName = 0x01020304;
  reg.skills[0] = {7, 300, 1, 9, 3};
  reg.skills[3] = {-1, 2, 0xFE, 0xFF, 0x80};
  std::strcpy(reg.comment.data(), "hi");
  SupportSearchRecord search;
  search.purpose = 5;
  search.place = 6;
  search.lowerRank = 10;
  search.upperRank = 20;
  search.thirdRank = 0xAB;
  std::strcpy(search.personName.data(), "Ann");

  Bytes regBytes(448);
  Put32(regBytes, 0, 1);
  Put32(regBytes, 4, 0xFFFFFFFE);
  Put32(regBytes, 8, 0x01020304);
  Put32(regBytes, 12, 7);
  Put32(regBytes, 16, 300);
  regBytes[20] = 1, regBytes[21] = 9, regBytes[22] = 3;
  Put32(regBytes, 12 + 36, 0xFFFFFFFF);
  Put32(regBytes, 12 + 40, 2);
  regBytes[12 + 44] = 0xFE, regBytes[12 + 45] = 0xFF, regBytes[12 + 46] = 0x80;
  regBytes[60] = 'h', regBytes[61] = 'i';
  Bytes searchBytes(56);
  Put32(searchBytes, 0, 5);
  Put32(searchBytes, 4, 6);
  Put32(searchBytes, 8, 10);
  Put32(searchBytes, 12, 20);
  searchBytes[16] = 0xAB;
  searchBytes[17] = 'A', searchBytes[18] = 'n', searchBytes[19] = 'n';
  Bytes detailBytes(8);
  Put32(detailBytes, 4, 5);
  Bytes respondBytes(16);
  Put32(respondBytes, 0, 0x11223344);
  Put32(respondBytes, 4, 0x55667788);
  Put32(respondBytes, 8, 0xFFFFFFF9);

  struct Case {
    const char* name;
    std::function<bool()> request;
    std::uint16_t opcode;
    Bytes payload;
    std::int32_t sentState;
  };
  const Case cases[] = {
      {"status", [&] { return core_.RequestStatus(); }, 453, Bytes(8), 1},
      {"register", [&] { return core_.RequestRegister(reg); }, 451, regBytes, 3},
      {"withdraw", [&] { return core_.RequestWithdraw(); }, 452, Bytes(8), 5},
      {"detail with only the high half", [&] { return core_.RequestDetail(0, 5); }, 456, detailBytes, 7},
      {"search", [&] { return core_.RequestSearch(search); }, 455, searchBytes, 9},
      {"respond", [&] { return core_.RequestRespond(0x11223344, 0x55667788, -7); }, 454, respondBytes, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.network.sent.clear();
    core_.SetState(0);
    ASSERT_TRUE(c.request());
    ASSERT_EQ(1U, host_.network.sent.size());
    EXPECT_EQ(c.opcode, host_.network.sent[0].opcode);
    EXPECT_EQ(c.payload, host_.network.sent[0].payload);
    EXPECT_EQ(c.sentState, core_.GetState());
    EXPECT_FALSE(c.request()) << "a second request while one is out";
    EXPECT_FALSE(core_.RequestStatus());
    EXPECT_EQ(1U, host_.network.sent.size());
    EXPECT_EQ(c.sentState, core_.GetState());
  }

  core_.SetState(0);
  host_.network.sent.clear();
  EXPECT_FALSE(core_.RequestDetail(0, 0)) << "an all-zero entry id";
  host_.network.accept = false;
  EXPECT_FALSE(core_.RequestStatus()) << "refused by the network module";
  host_.withNetwork = false;
  EXPECT_FALSE(core_.RequestWithdraw()) << "no network module";
  EXPECT_TRUE(host_.network.sent.empty());
  EXPECT_EQ(0, core_.GetState());
}

TEST_F(SupportCoreTest, AnswersAreTakenOnlyForTheWaitingRequestAndWhenLongEnough) {
  Bytes status(22);
  Put32(status, 0, 0xAAAA);
  Put32(status, 4, 0xBBBB);
  Put32(status, 8, 3);
  Put32(status, 12, 4);
  Put32(status, 16, 99);
  status[20] = 7;
  status[21] = 1;

  // Not asked for: dropped.
  EXPECT_FALSE(core_.OnAnswer(453, status.data(), 22));
  EXPECT_EQ(0, core_.GetState());
  ASSERT_TRUE(core_.RequestStatus());
  EXPECT_FALSE(core_.OnAnswer(455, status.data(), 22)) << "another request's answer";
  EXPECT_FALSE(core_.OnAnswer(453, status.data(), 21)) << "short";
  EXPECT_EQ(1, core_.GetState());
  ASSERT_TRUE(core_.OnAnswer(453, status.data(), 22));
  EXPECT_EQ(2, core_.GetState());
  EXPECT_EQ(0xAAAAU, core_.GetStatus().entryLow);
  EXPECT_EQ(0xBBBBU, core_.GetStatus().entryHigh);
  EXPECT_EQ(99, core_.GetStatus().entryValue);
  EXPECT_EQ(7, core_.GetStatus().entryFlag);
  EXPECT_FALSE(core_.OnAnswer(453, status.data(), 22)) << "answered already";
  core_.SetState(0);
  status[21] = 0;
  ASSERT_TRUE(core_.RequestStatus());
  ASSERT_TRUE(core_.OnStatusAnswer(status.data(), 22));
  EXPECT_EQ(3, core_.GetStatus().world);
  EXPECT_EQ(4, core_.GetStatus().area);
  EXPECT_EQ(0U, core_.GetStatus().entryLow) << "no entry: id, value and flag zeroed";
  EXPECT_EQ(0, core_.GetStatus().entryValue);
  EXPECT_EQ(0, core_.GetStatus().entryFlag);

  // Search answers: counts against the 30-row table and the payload.
  Bytes search(1928);
  for (std::uint32_t i = 0; i < 30; ++i) {
    Put32(search, i * 64, 100 + i);
    search[i * 64 + 30] = 'a';
    search[i * 64 + 62] = 0xEE;  // not used: stays 0 in the table
  }
  struct Case {
    const char* name;
    std::uint32_t size;
    std::int32_t count;
    bool taken;
  };
  const Case cases[] = {
      {"a count of 31", 1928, 31, false},    {"a huge count", 1928, 0x7FFFFFFF, false},
      {"a negative count", 1928, -1, false}, {"a short packet", 1927, 2, false},
      {"no payload", 0, 0, false},           {"two results", 1928, 2, true},
      {"thirty results", 1928, 30, true},    {"none", 1928, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core_.SetState(0);
    ASSERT_TRUE(core_.RequestSearch({}));
    Put32(search, 1920, static_cast<std::uint32_t>(c.count));
    Put32(search, 1924, 77);
    EXPECT_EQ(c.taken, core_.OnAnswer(455, c.size == 0 ? nullptr : search.data(), c.size));
    EXPECT_EQ(c.taken ? 10 : 9, core_.GetState());
    if (!c.taken) continue;
    EXPECT_EQ(c.count, core_.GetResultCount());
    EXPECT_EQ(77, core_.GetTotalCount());
    for (std::size_t i = 0; i < 30; ++i) {
      const bool filled = static_cast<std::int32_t>(i) < c.count;
      EXPECT_EQ(filled ? 100 + i : 0, core_.GetResults()[i].entryLow);
      EXPECT_EQ(filled ? 'a' : 0, core_.GetResults()[i].name[0]);
    }
  }

  // Register, withdraw, detail and respond answers.
  const std::uint8_t ok = 1;
  const std::uint8_t failed = 0;
  core_.SetState(0);
  ASSERT_TRUE(core_.RequestRegister({}));
  EXPECT_FALSE(core_.OnAnswer(451, &ok, 0));
  EXPECT_TRUE(core_.OnAnswer(451, &failed, 1));
  EXPECT_EQ(4, core_.GetState());
  core_.SetState(0);
  ASSERT_TRUE(core_.RequestWithdraw());
  EXPECT_TRUE(core_.OnAnswer(452, &ok, 1));
  EXPECT_EQ(6, core_.GetState());
  core_.SetState(0);
  ASSERT_TRUE(core_.RequestRespond(1, 0, 0));
  EXPECT_TRUE(core_.OnAnswer(454, nullptr, 0)) << "its payload is not read";
  EXPECT_EQ(12, core_.GetState());

  Bytes detail(481);
  for (std::uint32_t i = 0; i < 480; ++i) detail[i] = static_cast<std::uint8_t>(i * 7);
  detail[480] = 1;
  core_.SetState(0);
  ASSERT_TRUE(core_.RequestDetail(1, 0));
  EXPECT_FALSE(core_.OnAnswer(456, detail.data(), 480)) << "the flag is past a 480-byte payload";
  ASSERT_TRUE(core_.OnAnswer(456, detail.data(), 481));
  EXPECT_EQ(8, core_.GetState());
  const SupportDetail& view = core_.GetDetail();
  EXPECT_EQ(static_cast<std::int32_t>(0x15'0E'07'00), view.values[0]);
  EXPECT_EQ(static_cast<std::uint8_t>(24 * 7), view.entries[0].bytes[0]);
  EXPECT_EQ(static_cast<std::uint8_t>(64 * 7), view.block[0]);
  EXPECT_EQ(static_cast<std::uint8_t>(447 * 7), view.block[383]);
  std::uint64_t last = 0;
  for (int i = 7; i >= 0; --i) last = last << 8 | static_cast<std::uint8_t>((472 + i) * 7);
  EXPECT_EQ(last, view.longs[3]);
  detail[480] = 0;
  core_.SetState(0);
  ASSERT_TRUE(core_.RequestDetail(1, 0));
  ASSERT_TRUE(core_.OnAnswer(456, detail.data(), 481));
  EXPECT_EQ(static_cast<std::uint8_t>(64 * 7), view.block[0]) << "an invalid record keeps the view";
  EXPECT_EQ((std::vector<std::int32_t>{2952, 2953, 2955}), core_.GetPendingMessages());
  EXPECT_FALSE(core_.OnAnswer(999, detail.data(), 481));
}

TEST_F(SupportCoreTest, ThePumpLogsTheMessagesWithTextsAndKeepsTheOthersInOrder) {
  host_.texts.texts = {{2951, "Registered."}, {2953, "Withdrawn."}};
  host_.texts.ready = false;
  core_.QueueMessage(2951);
  core_.QueueMessage(2952);
  core_.QueueMessage(2953);
  module_.Update();
  EXPECT_TRUE(host_.log.empty()) << "the sheet is still loading";
  host_.texts.ready = true;
  module_.Update();
  EXPECT_EQ((std::vector<std::string>{"0||Registered.", "0||Withdrawn."}), host_.log);
  EXPECT_EQ((std::vector<std::int32_t>{2952}), core_.GetPendingMessages());
  host_.texts.texts[2952] = "Not registered.";
  module_.Update();
  EXPECT_TRUE(core_.GetPendingMessages().empty());
  EXPECT_EQ("0||Not registered.", host_.log.back());

  // Without the sheet at the first message, it is asked for again later.
  FakeHost bare;
  bare.withTexts = false;
  TalmereSupportModule other(bare);
  other.GetCore().QueueMessage(2951);
  other.Update();
  EXPECT_EQ(1U, other.GetCore().GetPendingMessages().size());
  bare.withTexts = true;
  bare.texts.texts = {{2951, "x"}, {2952, "y"}};
  other.GetCore().QueueMessage(2952);
  other.Update();
  EXPECT_EQ((std::vector<std::string>{"0||x", "0||y"}), bare.log);
}

TEST_F(SupportCoreTest, FormsAndTheirValues) {
  EXPECT_EQ(4U, module_.GetWidgets().size());
  EXPECT_STREQ("Window_PcMatchingViewWidget", module_.GetWidgets()[3].name.data());
  EXPECT_EQ(1, module_.GetWidgets()[3].state);
  EXPECT_EQ(-1, module_.GetSelection());

  FakeForm form;
  form.name = Text("Window_PcMatchingFindWidget");
  form.values = {{"Num.Value", "-42"}, {"Name.Text", "Ann"}, {"Bad.Value", "x1"}};
  FakeForm unnamed;
  host_.forms = {{0x100, &form}, {0x101, &unnamed}};
  EXPECT_EQ(&form, core_.FindForm(0x100, Text("Window_PcMatchingFindWidget")));
  EXPECT_EQ(nullptr, core_.FindForm(0x100, Text("window_pcmatchingfindwidget"))) << "byte for byte";
  EXPECT_EQ(nullptr, core_.FindForm(0x101, Text(""))) << "an empty form name";
  EXPECT_EQ(nullptr, core_.FindForm(0x102, Text("Window_PcMatchingFindWidget")));
  EXPECT_FALSE(TalmereSupportModuleCore::IsFormShown(&form));
  form.shown = true;
  EXPECT_TRUE(TalmereSupportModuleCore::IsFormShown(&form));
  EXPECT_FALSE(TalmereSupportModuleCore::IsFormShown(nullptr));

  EXPECT_EQ(-42, core_.GetElementInt(&form, Text("Num"), Text("Value")));
  EXPECT_EQ(0, core_.GetElementInt(&form, Text("Missing"), Text("Value")));
  EXPECT_EQ(0, core_.GetElementInt(&form, Text("Bad"), Text("Value")));
  const Text& name = core_.GetElementText(&form, Text("Name"), Text("Text"));
  EXPECT_STREQ("Ann", name.GetBuffer());
  core_.GetElementInt(&form, Text("Num"), Text("Value"));
  EXPECT_STREQ("-42", name.GetBuffer()) << "the next read overwrites it";
  EXPECT_STREQ("", core_.GetElementText(&form, Text("Missing"), Text("Text")).GetBuffer());
  core_.SetElementInt(&form, Text("Num"), Text("Value"), -2147483647 - 1);
  EXPECT_EQ("-2147483648", form.values["Num.Value"]);
  core_.SetElementText(&form, Text("Name"), Text("Text"), Text("Bo"));
  EXPECT_EQ("Bo", form.values["Name.Text"]);
  core_.SetElementText(nullptr, Text("Name"), Text("Text"), Text("Cy"));
}

}  // namespace
}  // namespace Application::Main::Element::support_module_test
