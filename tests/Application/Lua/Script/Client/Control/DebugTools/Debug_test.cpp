#include "Application/Lua/Script/Client/Control/DebugTools/Debug.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "Application/Lua/Script/Client/Control/DebugTools/ClipboardText.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerBase.h"
#include "Component/source/Lua/EngineFixture.h"
#include "platform/Shell/Clipboard.h"

namespace Application::Lua::Script::Client::Control::Debug_test {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

std::string Str(const Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

// The independent reference: the C library's converter to UTF-16LE.
std::u16string IconvUtf16(const std::string& utf8) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
  iconv_close(cd);
  const std::size_t bytes = out.size() - outLeft;
  std::u16string units(bytes / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                     (static_cast<unsigned char>(out[2 * i + 1]) << 8));
  return units;
}

class DebugTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::ResetClipboard();
    engine.MoveGlobal(Utf8String("debug"), Utf8String("_debug"));
    ASSERT_NE(nullptr, engine.DefineClass(new Debug, Utf8String("Debug"), Utf8String()));
    debug =
        dynamic_cast<Debug*>(engine.CreateInstance(Utf8String("debug"), Utf8String("Debug"), 0x5FF80100u));
    ASSERT_NE(debug, nullptr);
    engine.SetControlActive(debug, true);
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("MyPlayer"), Utf8String()));
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("Other"), Utf8String()));
    ASSERT_TRUE(Run("log = {} function note(s) log[#log + 1] = s end"));
  }
  void TearDown() override {
    Platform::ResetClipboard();
    EngineTest::TearDown();
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  Debug* debug = nullptr;
};

// Texts of one, two, three and four UTF-8 bytes a character reach the
// clipboard as the UTF-16 iconv makes of them, with the terminating zero.
TEST_F(DebugTest, CopyClipboardPutsTheTextAsUtf16) {
  const std::string texts[] = {"plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                               "pad \xF0\x9F\x98\x80 ok", ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(Run("debug:_copyClipboard(\"" + text + "\")"));
    EXPECT_EQ(ReadClipboardText(), IconvUtf16(text));
    ASSERT_TRUE(Platform::OpenClipboard(nullptr));
    Platform::HGLOBAL block = Platform::GetClipboardData(Platform::CF_UNICODETEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Platform::GlobalSize(block), (IconvUtf16(text).size() + 1) * 2);
    Platform::CloseClipboard();
  }
  EXPECT_TRUE(errors->runtime.empty());
}

// "MyPlayer" is reported as "Player"; "_getAllCharacter" keeps active,
// fresh controls of the class and never lists "__debug" names.
TEST_F(DebugTest, ClassNamesAndTheLiveCharacters) {
  engine.SetControlActive(engine.CreateInstance(Utf8String("me"), Utf8String("MyPlayer"), 0x20000001u), true);
  engine.SetControlActive(engine.CreateInstance(Utf8String("__debugProbe"), Utf8String("Other"), 0x20000002u),
                          true);
  engine.CreateInstance(Utf8String("asleep"), Utf8String("Other"), 0x20000003u);
  engine.SetControlActive(engine.CreateInstance(Utf8String("awake"), Utf8String("Other"), 0x20000004u), true);
  ASSERT_TRUE(Run(
      "note(debug:_getClassName(me)) note(debug:_getClassName(awake)) note(debug:_getInstanceName(awake))\n"
      "local all = debug:_getAllCharacter('Other') note(#all) note(debug:_getInstanceName(all[1]))\n"
      "note(#debug:_getAllCharacter('ActorBaseClass')) note(#debug:_getAllCharacter('NoSuchClass'))\n"
      "local t, n = debug:_getTimeCost('Other', 'missing') note(t .. '/' .. n)"));
  EXPECT_EQ(Log(), "Player Other awake 1 awake 3 0 0/0");
  EXPECT_TRUE(errors->runtime.empty());
}

// The preview runs "_onCutScenePreview" on the control's thread 50, from
// the actor side (name and number) and from the scene's face (two numbers).
TEST_F(DebugTest, CutScenePreviewRunsTheHandlerOnItsThread) {
  ASSERT_TRUE(Run("function debug:_onCutScenePreview(a, b) note(tostring(a) .. ':' .. tostring(b)) end"));
  debug->StartCutScenePreview(engine, Utf8String("opening"), 3);
  engine.Update();
  Scene::Shared::IScriptDebugControl& face = *debug;
  EXPECT_FALSE(face.IsPreviewThreadRunning(nullptr));
  face.StartPreviewThread(nullptr, Scene::Shared::kPreviewHandlerName, 7, 8);
  engine.Update();
  face.StopPreviewThread(nullptr);  // nothing runs: nothing to stop
  EXPECT_EQ(Log(), "opening:3 7:8");
  EXPECT_TRUE(errors->runtime.empty());
}

// "_commandDebug" names the debugger by kind and the player's index: an
// unknown kind (also by case) calls nothing, a lone nil passes only the
// player, further values pass as they are, the results come back.
TEST_F(DebugTest, CommandDebuggersByKind) {
  ASSERT_NE(nullptr, engine.DefineClass(new PlayerBase, Utf8String("PlayerBaseClass"), Utf8String()));
  engine.SetControlActive(engine.CreateInstance(Utf8String("pc"), Utf8String("PlayerBaseClass"), 0x2000ABCDu),
                          true);
  EXPECT_EQ(Str(CommandDebuggerName(Utf8String("dev"), 0x2000ABCDu)), "_comdebDEV2000ABCD");
  EXPECT_EQ(Str(CommandDebuggerName(Utf8String("DEV"), 0x2000ABCDu)), "");
  engine.SetControlActive(
      engine.CreateInstance(Utf8String("_comdebDEV2000ABCD"), Utf8String("Other"), 0x20000010u), true);
  ASSERT_TRUE(
      Run("_comdebDEV2000ABCD._onCommand = function(self, player, ...) "
          "  note(tostring(player == pc) .. ':' .. select('#', ...)) return 'r1', 2 end\n"
          "note(tostring(debug:_commandDebug(pc, 'DEV')))\n"
          "note(select('#', debug:_commandDebug(pc, 'dev', nil)))\n"
          "local a, b = debug:_commandDebug(pc, 'dev', nil, 5) note(a .. b)\n"
          "local n, k = debug:_commandDebug(pc, 'func') note(tostring(n) .. k)"));
  EXPECT_EQ(Log(), "nil true:0 2 true:2 r12 nilfunc") << "an unknown kind calls nothing";
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace Application::Lua::Script::Client::Control::Debug_test
