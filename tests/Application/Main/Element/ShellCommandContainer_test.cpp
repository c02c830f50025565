// The container's slash-command registry: found commands, their argument
// text, and the fallback path with the default text in front.

#include "Application/Main/Element/ShellCommandContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Application::Main::Element::shell_command_container_test {
namespace {

using Text = Yorb::Misc::Utf8String;

struct Recorded {
  std::vector<std::string> tokens;
  std::string text;
};

std::vector<std::string> Strings(const std::vector<Text>& tokens) {
  std::vector<std::string> out;
  for (const Text& t : tokens) out.emplace_back(t.GetBuffer());
  return out;
}

class RecordingCommand : public ShellCommand {
 public:
  bool CanExecute(std::int32_t) override { return enabled; }
  bool Execute(TalmereElementContainer*, const std::vector<Text>& tokens, const Text& argumentText) override {
    calls.push_back({Strings(tokens), argumentText.GetBuffer()});
    return true;
  }
  bool enabled = true;
  std::vector<Recorded> calls;
};

class RecordingFallback : public ShellFallbackHandler {
 public:
  bool Accepts(std::int32_t) override { return accepts; }
  bool Handle(TalmereElementContainer*, const std::vector<Text>& tokens, const Text& line) override {
    calls.push_back({Strings(tokens), line.GetBuffer()});
    return true;
  }
  bool accepts = true;
  std::vector<Recorded> calls;
};

TEST(ShellCommandContainer, CommandsAndTheFallback) {
  ShellCommandContainer shell;
  RecordingCommand say;
  auto owned = std::make_unique<RecordingCommand>();
  RecordingCommand* shortcut = owned.get();
  shell.Register(Text("/say"), &say);
  shell.RegisterOwned(Text("//shortcut"), std::move(owned));
  EXPECT_EQ(&say, shell.Find(Text("/say")));
  EXPECT_EQ(shortcut, shell.Find(Text("//shortcut")));

  EXPECT_FALSE(shell.Execute(nullptr, Text("plain words"))) << "no fallback: answered false";
  EXPECT_FALSE(shell.Execute(nullptr, Text("/unknown x")));

  EXPECT_TRUE(shell.Execute(nullptr, Text("/say hello  \"big world\"")));
  ASSERT_EQ(1U, say.calls.size());
  EXPECT_EQ((std::vector<std::string>{"/say", "hello", "big world"}), say.calls[0].tokens);
  EXPECT_EQ("hello  \"big world\"", say.calls[0].text);
  EXPECT_TRUE(shell.Execute(nullptr, Text("/say")));
  EXPECT_EQ("", say.calls[1].text) << "one token: no argument text";
  shell.Run("//shortcut 3 <t>");
  ASSERT_EQ(1U, shortcut->calls.size());
  EXPECT_EQ("3 <t>", shortcut->calls[0].text);
  say.enabled = false;
  EXPECT_FALSE(shell.Execute(nullptr, Text("/say no")));
  EXPECT_EQ(2U, say.calls.size());

  RecordingFallback fallback;
  shell.SetFallback(&fallback);
  shell.SetDefaultText(Text("/tell"));
  EXPECT_TRUE(shell.Execute(nullptr, Text("just chatting")));
  ASSERT_EQ(1U, fallback.calls.size());
  EXPECT_EQ((std::vector<std::string>{"/tell", "just", "chatting"}), fallback.calls[0].tokens);
  EXPECT_EQ("just chatting", fallback.calls[0].text);
  fallback.accepts = false;
  EXPECT_FALSE(shell.Execute(nullptr, Text("more")));
  shell.Unregister(Text("//shortcut"));
  EXPECT_EQ(nullptr, shell.Find(Text("//shortcut")));
}

}  // namespace
}  // namespace Application::Main::Element::shell_command_container_test
