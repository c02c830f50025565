// Slash-command lines from the chat input: the parser against a small
// command sheet (every target kind, argument counts 0 to 3 and one past
// its sheets) and the container's registry with a command and a fallback.
// Every argument the parser hands out is a piece of the line, and the
// shell's tokens are the general splitter's.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Main/Element/ShellCommandContainer.h"
#include "Application/Misc/ShellCommandModule.h"
#include "Application/Misc/ShellTokens.h"

namespace {

using Text = Yorb::Misc::Utf8String;

class FuzzKeeper : public Application::Misc::ShellTargetKeeper {
 public:
  bool Keep(std::int32_t) override { return true; }
  bool Release(std::int32_t) override { return true; }
  void ReleaseAll() override {}
  void Update() override {}
  std::optional<std::int32_t> FindKept(std::string_view text) override {
    if (text == "Potion") return 5;
    return std::nullopt;
  }
};

class FuzzSheets : public Application::Misc::ShellCommandSheets {
 public:
  std::optional<Application::Misc::ShellCommandRow> FindCommandRow(std::uint8_t column,
                                                                   std::string_view name) override {
    if (column != 2) return std::nullopt;
    static const std::map<std::string, Application::Misc::ShellCommandRow> rows = {
        {"/a", {1, 0, 0}}, {"/b", {2, 1, 1}}, {"/c", {3, 2, 2}}, {"/d", {4, 0, 3}}, {"/e", {5, 9, 255}}};
    const auto found = rows.find(std::string(name));
    if (found == rows.end()) return std::nullopt;
    return found->second;
  }
  std::unique_ptr<Application::Misc::ShellTargetKeeper> CreateKeeper(std::int32_t kind) override {
    return kind == 1 ? std::make_unique<FuzzKeeper>() : nullptr;
  }
};

class FuzzCommand : public Application::Main::Element::ShellCommand {
 public:
  bool CanExecute(std::int32_t) override { return true; }
  bool Execute(Application::Main::Element::TalmereElementContainer*, const std::vector<Text>& tokens,
               const Text&) override {
    return !tokens.empty();
  }
};

class FuzzFallback : public Application::Main::Element::ShellFallbackHandler {
 public:
  bool Accepts(std::int32_t) override { return true; }
  bool Handle(Application::Main::Element::TalmereElementContainer*, const std::vector<Text>& tokens,
              const Text&) override {
    return !tokens.empty();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const Text line(reinterpret_cast<const char*>(data), static_cast<int>(size));
  FuzzSheets sheets;
  Application::Misc::ShellCommandModule module(sheets, 1);
  module.Update();
  std::int32_t commandId = 0;
  std::int32_t targetId = 0;
  std::vector<Text> arguments;
  module.Parse(line, commandId, targetId, arguments);
  const std::string whole(line.GetBuffer(), line.GetByteLength());
  for (const Text& argument : arguments) {
    if (whole.find(std::string(argument.GetBuffer(), argument.GetByteLength())) == std::string::npos) {
      std::fprintf(stderr, "shell_command_line: an argument that is no piece of the line\n");
      __builtin_trap();
    }
  }
  // The shell's byte walk splits as the general splitter does.
  std::vector<Text> tokens;
  Application::Misc::SplitShellLine(line, tokens);
  std::vector<Text> reference;
  Text::Split(line, Text("\" "), reference);
  if (tokens.size() != reference.size()) {
    std::fprintf(stderr, "shell_command_line: %zu tokens where the general splitter finds %zu\n",
                 tokens.size(), reference.size());
    __builtin_trap();
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] != reference[i]) {
      std::fprintf(stderr, "shell_command_line: token %zu differs from the general splitter's\n", i);
      __builtin_trap();
    }
  }
  Application::Main::Element::ShellCommandContainer shell;
  FuzzCommand command;
  FuzzFallback fallback;
  shell.Register(Text("/a"), &command);
  shell.SetFallback(&fallback);
  shell.Execute(nullptr, line);
  return 0;
}
