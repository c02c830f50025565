// The party-matching widgets driven through the support module: scripted
// answers arrive through OnPacket, the requests sent are logged, and the
// widgets' controls show what the answers carried.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Main/Element/SupportModule.h"

namespace Application::Main::Element::support_widgets_test {
namespace {

using Text = Yorb::Misc::Utf8String;
using Bytes = std::vector<std::uint8_t>;

class LogNetwork : public SupportNetwork {
 public:
  bool Send(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size) override {
    sent.push_back(opcode);
    payloads.emplace_back(payload, payload + size);
    return true;
  }
  std::vector<std::uint16_t> sent;
  std::vector<Bytes> payloads;
};

// A widget whose controls take any property as text.
class WidgetForm : public SupportForm {
 public:
  explicit WidgetForm(const char* formName) : name(formName) {}
  const Text& GetFormName() const override { return name; }
  bool SetElementValue(std::int32_t, const Text& element, const Text& property, const Text& value) override {
    values[Key(element, property)] = value.GetBuffer();
    if (std::string(element.GetBuffer()) == "Result_Maker")
      maker.push_back(Key(element, property) + "=" + value.GetBuffer());
    return true;
  }
  bool GetElementValue(std::int32_t, const Text& element, const Text& property, Text& out) override {
    const auto found = values.find(Key(element, property));
    if (found == values.end()) return false;
    out = Text(found->second.c_str());
    return true;
  }
  bool IsRootShown() const override { return shown; }
  static std::string Key(const Text& element, const Text& property) {
    return std::string(element.GetBuffer()) + "." + property.GetBuffer();
  }
  std::string Get(const char* element, const char* property = "IntData.Value2") const {
    const auto found = values.find(std::string(element) + "." + property);
    return found != values.end() ? found->second : std::string("<unset>");
  }
  void Set(const char* element, const char* property, const char* value) {
    values[std::string(element) + "." + property] = value;
  }
  Text name;
  bool shown = false;
  std::map<std::string, std::string> values;
  std::vector<std::string> maker;
};

class Host : public SupportHost {
 public:
  SupportNetwork* GetNetwork() override { return &network; }
  SupportMessageTexts* GetMessageTexts() override { return nullptr; }
  void AddLog(std::uint16_t, const std::string&, const std::string&) override {}
  SupportForm* FindForm(std::uint32_t id) override {
    const auto found = forms.find(id);
    return found != forms.end() ? found->second : nullptr;
  }
  LogNetwork network;
  std::map<std::uint32_t, SupportForm*> forms;
};

void Put32(Bytes& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

class SupportWidgetsTest : public ::testing::Test {
 protected:
  SupportWidgetsTest() { host_.forms = {{1, &root_}, {2, &edit_}, {3, &find_}, {4, &view_}}; }
  void Tick() { module_.Update(ids_); }
  void Status(std::int32_t low, std::int32_t high, std::uint8_t flag, bool registered) {
    Bytes payload(22);
    Put32(payload, 0, low);
    Put32(payload, 4, high);
    Put32(payload, 8, 7);
    Put32(payload, 12, 9);
    payload[20] = flag;
    payload[21] = registered ? 1 : 0;
    ASSERT_TRUE(module_.OnPacket(kSupportStatus, payload.data(), static_cast<std::uint32_t>(payload.size())));
  }
  void Search(std::int32_t rows, std::int32_t total) {
    Bytes payload(TalmereSupportModuleCore::kSearchAnswerSize);
    for (std::int32_t i = 0; i < rows; ++i) {
      const std::size_t at = static_cast<std::size_t>(i) * 64;
      Put32(payload, at, 100 + i);
      Put32(payload, at + 4, 200 + i);
      Put32(payload, at + 8, 300 + i);
      Put32(payload, at + 12, 5);
      payload[at + 30] = 'P';
    }
    Put32(payload, 30 * 64, rows);
    Put32(payload, 30 * 64 + 4, total);
    ASSERT_TRUE(module_.OnPacket(kSupportSearch, payload.data(), static_cast<std::uint32_t>(payload.size())));
  }
  void Detail(std::int32_t elapsed) {
    Bytes payload(TalmereSupportModuleCore::kDetailAnswerSize);
    Put32(payload, 0, 4);
    Put32(payload, 4, 5);
    Put32(payload, 8, 6);
    Put32(payload, 12, elapsed);
    payload[16 + 8] = 10;
    payload[16 + 11] = 3;
    payload[64] = 'h';
    payload[64 + 1] = 'i';
    payload[448] = 'A';
    payload[480] = 1;
    ASSERT_TRUE(module_.OnPacket(kSupportDetail, payload.data(), static_cast<std::uint32_t>(payload.size())));
  }

  Host host_;
  TalmereSupportModule module_{host_};
  WidgetForm root_{"Window_PartyRootWidget"};
  WidgetForm edit_{"Window_PcMatchingEditWidget"};
  WidgetForm find_{"Window_PcMatchingFindWidget"};
  WidgetForm view_{"Window_PcMatchingViewWidget"};
  std::vector<std::uint32_t> ids_{1, 2, 3, 4};
};

TEST_F(SupportWidgetsTest, TheRootAsksTheStatusAndShowsTheOwnEntry) {
  root_.shown = true;
  Tick();
  ASSERT_EQ(std::vector<std::uint16_t>{kSupportStatus}, host_.network.sent);
  EXPECT_EQ(TalmereSupportModule::kActiveState, module_.GetWidgetState(0));
  Status(11, 12, 1, true);
  Tick();
  EXPECT_EQ("7", root_.Get("TextBlock_World"));
  EXPECT_EQ("9", root_.Get("TextBlock_Area"));
  EXPECT_EQ("2", root_.Get("Button_PcMatching_Edit", "IntData.Value3")) << "own entry with its flag";
  EXPECT_EQ("2", root_.Get("Button_PcMatching_Edit"));
  EXPECT_EQ(TalmereSupportModuleCore::kIdle, module_.GetCore().GetState());
  EXPECT_EQ(TalmereSupportModule::kFinished, module_.GetWidgetState(0));
  root_.shown = false;
  Tick();
  EXPECT_EQ(TalmereSupportModule::kClosed, module_.GetWidgetState(0));
}

TEST_F(SupportWidgetsTest, SearchResultsShowMinusOneWhenMoreRemainAndTheCountOtherwise) {
  struct Case {
    const char* name;
    std::int32_t rows;
    std::int32_t total;
    const char* message;
  };
  const Case cases[] = {{"ThirtyOfFortyFive", 30, 45, "-1"}, {"TwelveOfTwelve", 12, 12, "12"}};
  find_.shown = true;
  for (const Case& c : cases) {
    find_.Set("Button_Operate", "IntData.Value2", "3");
    find_.Set("ComboBox_Skill", "IntData.Value2", "2");
    find_.Set("Label_Rank", "IntData.Value0", "4");
    find_.Set("Label_Rank", "IntData.Value1", "8");
    find_.Set("TextBox_PersonName", "Text", "a name far longer than the thirty-two bytes of the field");
    find_.maker.clear();
    Tick();
    Tick();
    ASSERT_EQ(kSupportSearch, host_.network.sent.back()) << c.name;
    const Bytes& sent = host_.network.payloads.back();
    EXPECT_EQ(4, sent[8]) << "rank low";
    EXPECT_EQ(8, sent[12]) << "rank high";
    Search(c.rows, c.total);
    Tick();
    EXPECT_EQ(c.message, find_.Get("TextBlock_ResultMessage")) << c.name;
    EXPECT_EQ("4", find_.Get("Button_Operate")) << c.name;
    EXPECT_EQ("Result_Maker.Action=RemoveRange", find_.maker.front()) << c.name;
    EXPECT_EQ("Result_Maker.Action=Update", find_.maker.back()) << c.name;
    EXPECT_EQ(1u + static_cast<std::size_t>(c.rows) * 33u + 1u, find_.maker.size()) << c.name;
  }
}

TEST_F(SupportWidgetsTest, TheOwnEntryShowsItsDetailAndRemainingMinutes) {
  view_.shown = true;
  view_.Set("Button_Operate", "IntData.Value3", "-1");
  Tick();
  ASSERT_EQ(std::vector<std::uint16_t>{kSupportStatus}, host_.network.sent);
  Status(21, 22, 0, true);
  Tick();
  ASSERT_EQ(kSupportDetail, host_.network.sent.back());
  Detail(3000);
  Tick();
  EXPECT_EQ("10", view_.Get("TextBlock_RemainTime"));
  EXPECT_EQ("4", view_.Get("TextBlock_Purpose"));
  EXPECT_EQ("5", view_.Get("TextBlock_Place"));
  EXPECT_EQ("6", view_.Get("TextBlock_GLName"));
  EXPECT_EQ("hi", view_.Get("TextBlock_Comment", "Text"));
  EXPECT_EQ("A", view_.Get("TextBlock_PersonName", "Text"));
  EXPECT_EQ("10", view_.Get("TextBlock_RankFrom_1"));
  EXPECT_EQ("3", view_.Get("TextBlock_NumberOfPeople_1"));
  EXPECT_EQ("2", view_.Get("Button_Operate"));
}

TEST_F(SupportWidgetsTest, AnOwnerAsksTheStatusAgainAndNeverApplies) {
  find_.shown = true;
  find_.Set("Button_Operate", "IntData.Value2", "3");
  Tick();
  Tick();
  Search(3, 3);
  Tick();
  find_.shown = false;
  view_.shown = true;
  view_.Set("Button_Operate", "IntData.Value3", "1");
  Tick();
  ASSERT_EQ(kSupportDetail, host_.network.sent.back());
  EXPECT_EQ(101, host_.network.payloads.back()[0]) << "row 1's ids";
  Detail(0);
  Tick();
  view_.Set("Button_Operate", "IntData.Value2", "3");
  for (int round = 0; round < 3; ++round) {
    Tick();
    ASSERT_EQ(kSupportStatus, host_.network.sent.back()) << round;
    Status(1, 2, 0, true);
    Tick();
  }
  for (const std::uint16_t opcode : host_.network.sent) EXPECT_NE(kSupportRespond, opcode);
  EXPECT_EQ("3", view_.Get("Button_Operate"));
}

TEST_F(SupportWidgetsTest, AResultIndexPastTheRowsEndsTheViewWithoutARequest) {
  view_.shown = true;
  view_.Set("Button_Operate", "IntData.Value3", "5");
  Tick();
  EXPECT_TRUE(host_.network.sent.empty());
  EXPECT_EQ(TalmereSupportModule::kFinished, module_.GetWidgetState(3));
}

TEST_F(SupportWidgetsTest, ClosingTheFindWidgetAbandonsTheSearch) {
  find_.shown = true;
  find_.Set("Button_Operate", "IntData.Value2", "3");
  Tick();
  Tick();
  ASSERT_EQ(TalmereSupportModuleCore::kSearchSent, module_.GetCore().GetState());
  find_.shown = false;
  Tick();
  EXPECT_EQ(TalmereSupportModuleCore::kIdle, module_.GetCore().GetState());
}

}  // namespace
}  // namespace Application::Main::Element::support_widgets_test
