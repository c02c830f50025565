// The behaviour logger: 10,000 lines whose texts finish in a random order,
// written in call order, against handing the same finished lines through a
// std::deque (the limit; goal within 2x). The text-command parser over
// 10,000 written lines against a plain split at spaces with one
// std::unordered_map lookup per command (goal within 1.5x).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"
#include "Application/Misc/ShellCommandModule.h"

namespace {

namespace BL = Application::Lua::Script::Client::BehaviorLog;
using Yorb::Misc::Utf8String;

constexpr int kLines = 10000;
constexpr BL::IndividualIndex kOwner = 0x5FF80001u;

// Texts of the lines, made once.
const std::vector<Utf8String>& LineTexts() {
  static const std::vector<Utf8String> texts = [] {
    std::vector<Utf8String> out;
    for (int i = 0; i < kLines; ++i)
      out.emplace_back(("The goblin hits you for " + std::to_string(i)).c_str());
    return out;
  }();
  return texts;
}

// The order the texts finish in, made once.
const std::vector<int>& FinishOrder() {
  static const std::vector<int> order = [] {
    std::vector<int> out(kLines);
    for (int i = 0; i < kLines; ++i) out[i] = i;
    std::shuffle(out.begin(), out.end(), std::mt19937(17));
    return out;
  }();
  return order;
}

class HeldTexts : public BL::LogTextServices {
 public:
  bool FindTextOwner(BL::IndividualIndex, Utf8String& sheet) override {
    sheet = sheet_;
    return true;
  }
  void RequestName(std::int32_t, std::unique_ptr<BL::NameListener>) override {}
  void RequestCharacterName(Component::Lua::GameEngine::LuaControlBase*,
                            std::unique_ptr<BL::NameListener>) override {}
  void RequestString(const BL::DisplayNameRecord&, const Utf8String&, BL::IndividualIndex, std::int32_t row,
                     const BL::TextRequestArguments&, std::unique_ptr<BL::StringListener> listener) override {
    held[static_cast<std::size_t>(row)] = std::move(listener);
  }
  std::vector<std::unique_ptr<BL::StringListener>> held =
      std::vector<std::unique_ptr<BL::StringListener>>(kLines);

 private:
  Utf8String sheet_{"ctl/log"};
};

class CountingOutput : public BL::LogOutput {
 public:
  void Write(std::uint16_t, const Utf8String&, const Utf8String& text, bool) override {
    bytes += text.GetByteLength();
    ++lines;
  }
  std::size_t bytes = 0, lines = 0;
};

class NoReports : public BL::LogTimeoutReporter {
 public:
  void ReportTextMacroTimeout(const Utf8String&, std::int32_t) override {}
};

void BM_BehaviorLogger_RandomFinish(benchmark::State& state) {
  HeldTexts texts;
  CountingOutput output;
  NoReports reports;
  const Utf8String source("Goblin");
  for (auto _ : state) {
    BL::BehaviorLogger logger(texts, output, reports, [] { return 1000u; });
    for (int i = 0; i < kLines; ++i) logger.LogWithSourceText(source, 5, kOwner, i, {}, false);
    for (int i : FinishOrder()) texts.held[static_cast<std::size_t>(i)]->OnGetString(LineTexts()[i]);
    logger.Update();
    benchmark::DoNotOptimize(output.lines);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The limit: the same finished lines, in call order, through a deque.
void BM_BehaviorLogger_DequeHandOff(benchmark::State& state) {
  CountingOutput output;
  const Utf8String source("Goblin");
  struct Line {
    Utf8String source, text;
  };
  for (auto _ : state) {
    std::deque<Line> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back({source, LineTexts()[i]});
    while (!lines.empty()) {
      output.Write(5, lines.front().source, lines.front().text, false);
      lines.pop_front();
    }
    benchmark::DoNotOptimize(output.lines);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// Ten commands, the first two with sub-command words.
const std::vector<std::string>& CommandNames() {
  static const std::vector<std::string> names = {"/say",  "/tell", "/shout", "/emote",  "/party",
                                                 "/wave", "/bow",  "/sit",   "/follow", "/check"};
  return names;
}

class HashedSheets : public Application::Misc::ShellCommandSheets {
 public:
  HashedSheets() {
    for (std::size_t i = 0; i < CommandNames().size(); ++i) {
      rows_[CommandNames()[i]] = Application::Misc::ShellCommandRow{static_cast<std::int32_t>(100 + i),
                                                                    static_cast<std::uint8_t>(i < 2 ? 1 : 0),
                                                                    static_cast<std::uint8_t>(i % 3)};
    }
  }
  std::optional<Application::Misc::ShellCommandRow> FindCommandRow(std::uint8_t column,
                                                                   std::string_view name) override {
    if (column != Application::Misc::ShellCommandModule::kCommonNameColumn) return std::nullopt;
    const auto it = rows_.find(std::string(name));
    return it == rows_.end() ? std::nullopt : std::optional(it->second);
  }
  std::unique_ptr<Application::Misc::ShellTargetKeeper> CreateKeeper(std::int32_t) override {
    return nullptr;
  }

 private:
  std::unordered_map<std::string, Application::Misc::ShellCommandRow> rows_;
};

const std::vector<std::string>& CommandLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::mt19937 random(5);
    for (int i = 0; i < kLines; ++i) {
      const std::string& name = CommandNames()[random() % CommandNames().size()];
      switch (i % 4) {
        case 0:
          out.push_back(name + " hello there");
          break;
        case 1:
          out.push_back(name + " \"quoted words\" tail");
          break;
        case 2:
          out.push_back(name);
          break;
        default:
          out.push_back("plain chat line " + std::to_string(i));
          break;
      }
    }
    return out;
  }();
  return lines;
}

void BM_ParseTextCommand_Module(benchmark::State& state) {
  HashedSheets sheets;
  Application::Misc::ShellCommandModule module(sheets, 1);
  std::vector<Utf8String> lines;
  for (const std::string& line : CommandLines()) lines.emplace_back(line.c_str());
  std::vector<Utf8String> arguments;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const Utf8String& line : lines) {
      std::int32_t command = 0, target = 0;
      arguments.clear();
      sum += module.Parse(line, command, target, arguments) + command +
             static_cast<std::int64_t>(arguments.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The peer: split at spaces, one hash lookup for the first token.
void BM_ParseTextCommand_PlainSplit(benchmark::State& state) {
  std::unordered_map<std::string, std::int32_t> commands;
  for (std::size_t i = 0; i < CommandNames().size(); ++i)
    commands[CommandNames()[i]] = static_cast<std::int32_t>(100 + i);
  std::vector<std::string> tokens;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const std::string& line : CommandLines()) {
      tokens.clear();
      std::size_t at = 0;
      while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) tokens.emplace_back(line, at, end - at);
        at = end + 1;
      }
      if (tokens.empty() || tokens[0][0] != '/') continue;
      const auto it = commands.find(tokens[0]);
      sum += (it == commands.end() ? 0 : it->second) + static_cast<std::int64_t>(tokens.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_BehaviorLogger_RandomFinish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BehaviorLogger_DequeHandOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTextCommand_Module)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTextCommand_PlainSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
