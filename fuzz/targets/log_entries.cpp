// The message log's view driven by hostile entries: names and texts from
// the input (other players' chat), format lists, signal tokens and
// categories from it too, with updates, key presses, clears, dropped and
// restarted logs. Every formatted entry is one line (ending in its only
// line feed, the named ones within the line limit); the wrapping document
// holds exactly the document's text, line for line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/LogDocument.h"
#include "Application/Main/ToviInterface/LogFormat.h"
#include "Application/Main/ToviInterface/MessageLog.h"
#include "tests/Application/Main/ToviInterface/LogTestSupport.h"

namespace {

namespace Log = Application::Main::ToviInterface;

// Most steps a run takes and most entries a log holds, so that a run stays
// short whatever the input.
constexpr int kMaxSteps = 256;
constexpr std::size_t kMaxEntries = 64;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "log_entries: %s\n", what);
  for (const char c : detail) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      std::fputc(byte, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
  std::fputc('\n', stderr);
  __builtin_trap();
}

void CheckLine(const std::string& line, bool named) {
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) Fail("not one line", line);
  if (named && line.size() > Log::kLogLineLimit + 1) Fail("past the line limit", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 14) return 0;
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  const auto text = [&]() {
    const std::size_t length = next() % 48;
    std::string out;
    for (std::size_t i = 0; i < length && at < size; ++i) out.push_back(static_cast<char>(next()));
    return out;
  };

  Log::Test::PacingFontHost host;
  Log::Test::FakeLog log;
  Log::Test::LogView view(static_cast<float>(24 + next()));
  Log::LogDocument::ResetAcknowledgedSignals();
  view.document->AttachLogModule(&log);
  std::int32_t press = 0;
  for (int step = 0; step < kMaxSteps && at < size; ++step) {
    switch (next() % 13) {
      case 0:
      case 1: {
        const std::uint16_t kind = next() % 4;
        std::string name = text();
        std::string body = text();
        CheckLine(Log::FormatLogEntry(name, body, kind, view.control.logFormat, view.control.logFormat2),
                  !name.empty());
        if (log.entries.size() < kMaxEntries) log.Add(kind, std::move(name), std::move(body));
        break;
      }
      case 2:
        view.control.logFormat = text();
        break;
      case 3:
        view.control.logFormat2 = text();
        break;
      case 4:
        view.control.signalText = text();
        break;
      case 5:
        view.control.categories = Log::ParseLogCategories(text());
        view.document->ResetAndScan();
        break;
      case 6:
        view.control.now += next() * 20;
        view.document->Update(0, 1 + next() % 6);
        break;
      case 7:
        view.document->Acknowledge(next() % 16, 1 + next() % 6, (next() % 2) != 0 ? ++press : press);
        break;
      case 8:
        view.document->Clear();
        break;
      case 9:
        if (log.first <= log.GetLastIndex()) log.first += 1 + next() % 3;
        break;
      case 10: {
        // A stored line as the log reads it back: the name never holds a
        // colon, the kind is 16 bits.
        std::uint16_t kind = 0;
        std::string name;
        std::string body;
        if (Log::ParseLogLine(text(), kind, name, body) && name.find(':') != std::string::npos) {
          Fail("a name with a colon", name);
        }
        break;
      }
      case 11:
        if ((next() % 4) == 0) {
          log.entries.clear();
          log.first = 0;
        } else {
          view.control.keyWait = !view.control.keyWait;
        }
        break;
      default:
        view.control.lineHeight = static_cast<float>(next() % 40);
        view.document->SetIndents(static_cast<float>(next()), static_cast<float>(next()));
        view.wrap->SetLayoutWidth(static_cast<float>(16 + next()));
        break;
    }
    // The wrapping document mirrors the document, line for line.
    if (view.wrap->GetLastPosition() != view.document->GetLastPosition()) {
      Fail("lengths differ", std::to_string(view.wrap->GetLastPosition()) + " against " +
                                 std::to_string(view.document->GetLastPosition()));
    }
    std::string entries;
    for (const std::string& line : view.Entries()) entries += line;
    std::string lines;
    std::string shown;
    for (const std::string& line : view.Lines()) {
      lines += line;
      shown += "[" + line + "]";
    }
    if (entries != lines) Fail("texts differ", entries + "\n--- against ---\n" + shown);
  }
  return 0;
}
