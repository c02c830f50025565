#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"

#include <gtest/gtest.h>

#include "ActorFixture.h"
#include "tools/PackedParameters/PackedBlockWriter.h"
#include "tools/RoutedEvent/RoutedEventWriter.h"

namespace Application::Lua::Script::Client::Actor::server_command_receivers_test {

namespace RE = Tools::RoutedEvent;
using actor_fixture::ActorTest;
using Yorb::Misc::Utf8String;

// The behaviour log's forms as lines: form, source, owner, row, category,
// then the arguments (parameters, target, group, extra values).
class RecordingLog : public BehaviorLogSink {
 public:
  void LogCharacterRecord(Engine engine, ScriptControl* character, IndividualIndex owner, std::uint16_t row,
                          std::uint16_t category, const TextMacro::TextMacroArguments& a) override {
    Put("record", std::to_string(engine.GetIndividualIndex(character)), owner, row, category, a);
  }
  void LogWithSourceCharacter(Engine engine, ScriptControl* character, IndividualIndex owner,
                              std::uint16_t row, std::uint16_t category,
                              const TextMacro::TextMacroArguments& a) override {
    Put("character", std::to_string(engine.GetIndividualIndex(character)), owner, row, category, a);
  }
  void LogWithSourceNameId(Engine, std::int32_t nameId, IndividualIndex owner, std::uint16_t row,
                           std::uint16_t category, const TextMacro::TextMacroArguments& a) override {
    Put("nameId", std::to_string(nameId), owner, row, category, a);
  }
  void LogWithSourceText(Engine, const Text& source, IndividualIndex owner, std::uint16_t row,
                         std::uint16_t category, const TextMacro::TextMacroArguments& a) override {
    Put("text", source.GetBuffer(), owner, row, category, a);
  }
  void LogWithoutSource(Engine, IndividualIndex owner, std::uint16_t row, std::uint16_t category,
                        const TextMacro::TextMacroArguments& a) override {
    Put("none", "", owner, row, category, a);
  }
  bool IsWorldMaster(ScriptControl* control) const override { return control == worldMaster; }
  bool IsGroupValid(std::uint64_t groupId) const override { return groupId == 77; }

  void Put(const char* form, const std::string& source, IndividualIndex owner, std::uint16_t row,
           std::uint16_t category, const TextMacro::TextMacroArguments& a) {
    std::string line = std::string(form) + " " + source + " " + std::to_string(owner) + " " +
                       std::to_string(row) + " " + std::to_string(category) + " [";
    for (const auto& p : a.GetParameters())
      line +=
          p.IsNumber() ? std::to_string(p.GetNumber()) + ";" : std::string(p.GetString().GetBuffer()) + ";";
    line += "] " + std::to_string(a.GetTarget()) + " " + std::to_string(a.GetGroupId()) + " " +
            std::to_string(a.GetExtra1()) + "," + std::to_string(a.GetExtra2()) + "," +
            std::to_string(a.GetExtra3());
    lines.push_back(line);
  }
  ScriptControl* worldMaster = nullptr;
  std::vector<std::string> lines;
};

class SendLogTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    actorServices.behaviorLog = &log_;
  }
  // The routed event as the element hands it over: its type, then the payload.
  void Send(std::uint32_t type, const RE::Bytes& payload) {
    RE::Bytes bytes = {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8), 0, 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    impl->ReceiveSendLog(bytes);
  }
  RecordingLog log_;
};

TEST_F(SendLogTest, SourcesBlocksAndTheirStops) {
  const std::string heroIndex = std::to_string(kHero);
  const std::string none = std::to_string(Component::Lua::GameEngine::kInvalidIndividualIndex);
  RE::SendLogFields fields;
  fields.textOwner = 5;
  fields.row = 12;
  fields.category = 31;
  Tools::PackedParameters::PackedBlockWriter block;
  block.Integer(7).Text("x").WideValue(1, 2, 3).Actor(kHero).End();
  fields.block = block.Block(64);

  fields.sourceValue = kHero;
  Send(347, RE::SendLog(347, fields));
  fields.sourceValue = 1234;
  Send(357, RE::SendLog(357, fields));
  fields.sourceText = "speaker";
  Send(352, RE::SendLog(352, fields));
  Send(362, RE::SendLog(362, fields));
  log_.worldMaster = hero;
  Send(362, RE::SendLog(362, fields));
  Send(343, RE::SendLog(343, RE::SendLogFields{kHero, "", 5, 12, 31, {}, -1}));
  const std::string args = " 5 12 31 [7;x;] " + heroIndex + " 0 1,2,3";
  EXPECT_EQ(log_.lines, (std::vector<std::string>{
                            "character " + heroIndex + args,
                            "nameId 1234" + args,
                            "text speaker" + args,
                            "record " + heroIndex + args,
                            "none " + args,
                            "record " + heroIndex + " 5 12 31 [] " + none + " 0 0,0,0",
                        }));
  log_.lines.clear();

  // No entry: an unknown source index, an unknown target actor, an invalid group.
  fields.sourceValue = 0xA01000FFu;
  Send(343, RE::SendLog(343, fields));
  Tools::PackedParameters::PackedBlockWriter missing;
  missing.Actor(0xA01000FEu).End();
  fields.block = missing.Block(16);
  Send(360, RE::SendLog(360, fields));
  Tools::PackedParameters::PackedBlockWriter group;
  group.LongValue(78).End();
  fields.block = group.Block(16);
  Send(360, RE::SendLog(360, fields));
  EXPECT_TRUE(log_.lines.empty());
  Tools::PackedParameters::PackedBlockWriter valid;
  valid.LongValue(77).End();
  fields.block = valid.Block(16);
  Send(360, RE::SendLog(360, fields));
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find(" 77 "), std::string::npos) << log_.lines[0];
}

// Type 344's short block: three bytes by its length byte, never more than 8.
TEST_F(SendLogTest, TheShortBlockTakesItsLengthClamped) {
  RE::SendLogFields fields;
  fields.sourceValue = kHero;
  Tools::PackedParameters::PackedBlockWriter block;
  block.Integer(9).Integer(8).End();  // 11 bytes: the first integer and part of the second
  fields.block = block.GetBytes();
  fields.lengthByte = 3;
  Send(344, RE::SendLog(344, fields));
  fields.lengthByte = 250;
  Send(344, RE::SendLog(344, fields));
  ASSERT_EQ(log_.lines.size(), 2u);
  EXPECT_NE(log_.lines[0].find("[]"), std::string::npos) << "3 bytes hold no whole value: " << log_.lines[0];
  EXPECT_NE(log_.lines[1].find("[9;]"), std::string::npos)
      << "8 bytes hold the first integer: " << log_.lines[1];
}

// A start order waiting for a static actor asks for its control on a retry,
// and is ready once that control is active.
TEST_F(ActorTest, AStartOrderAsksForTheStaticActorItWaitsFor) {
  constexpr IndividualIndex kStatic = 0xA0F00007u;
  ASSERT_NE(engine.DefineClass(new Control::ActorBase, Utf8String("Gate"), Utf8String("ActorBaseClass")),
            nullptr);
  engine.AddStaticDefinition(kStatic, Utf8String("/Static/Gate"));
  Tools::PackedParameters::PackedBlockWriter block;
  block.Actor(kStatic).End();
  Receiver::StartServerOrderPayload payload;
  payload.player = kHero;
  payload.functionName = Utf8String("_onFn");
  const RE::Bytes bytes = block.Block(64);
  std::copy(bytes.begin(), bytes.end(), payload.block.begin());
  StartServerOrderEventFunctionReceiver receiver(&actorServices, payload);
  using Readiness = Command::CommandUpdaterBase::Readiness;
  EXPECT_EQ(receiver.CheckReady(engine), Readiness::kNotYet);
  EXPECT_EQ(engine.FindControl(kStatic), nullptr) << "the first check only looks";
  const std::unique_ptr<Command::CommandUpdaterBase> copy = receiver.Clone();
  receiver.CheckReady(engine);
  ScriptControl* gate = engine.FindControl(kStatic);
  ASSERT_NE(gate, nullptr) << "a retry asks for the static control";
  engine.SetControlActive(gate, false);
  EXPECT_EQ(copy->CheckReady(engine), Readiness::kNotYet) << "the copy keeps what it waits for";
  engine.SetControlActive(gate, true);
  EXPECT_EQ(copy->CheckReady(engine), Readiness::kReady);
}

}  // namespace Application::Lua::Script::Client::Actor::server_command_receivers_test
