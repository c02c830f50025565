#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"

#include <ctime>

namespace Application::Lua::Script::Client::BehaviorLog {

// Delivers the source's name and then asks for the text. It holds the entry
// weakly: the logger owns the entry, so a live entry means a live logger.
class BehaviorLogger::SourceNameListener : public NameListener {
 public:
  SourceNameListener(BehaviorLogger* logger, const EntryRef& entry, IndividualIndex owner, std::int32_t row,
                     const TextRequestArguments& arguments)
      : logger_(logger), entry_(entry), owner_(owner), row_(row), arguments_(arguments) {}
  void OnGetName(const DisplayNameRecord& record) override {
    if (EntryRef entry = entry_.lock(); entry != nullptr && !entry->ready) {
      logger_->ResolveText(record, entry, owner_, row_, arguments_);
    }
  }

 private:
  BehaviorLogger* logger_;
  std::weak_ptr<BehaviorLogEntry> entry_;
  IndividualIndex owner_;
  std::int32_t row_;
  TextRequestArguments arguments_;
};

class BehaviorLogger::LogStringListener : public StringListener {
 public:
  explicit LogStringListener(const EntryRef& entry) : entry_(entry) {}
  void OnGetString(const Text& text) override {
    EntryRef entry = entry_.lock();
    // A time-out may have finished the entry already; the late text is lost.
    if (entry == nullptr || entry->ready) return;
    entry->text = text;
    if (text.GetByteLength() == 0) entry->suppressed = true;
    entry->ready = true;
  }

 private:
  std::weak_ptr<BehaviorLogEntry> entry_;
};

BehaviorLogger::BehaviorLogger(LogTextServices& services, LogOutput& output, LogTimeoutReporter& reporter,
                               Clock clock)
    : services_(services), output_(output), reporter_(reporter), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
}

BehaviorLogger::~BehaviorLogger() = default;

BehaviorLogger::EntryRef BehaviorLogger::CreateEntry(std::int32_t row, std::uint16_t category,
                                                     bool takeSource, bool message) {
  auto entry = std::make_shared<BehaviorLogEntry>();
  entry->rowId = row;
  entry->category = category;
  entry->takeSource = takeSource;
  entry->message = message;
  entry->createdAt = clock_();
  queue_.push_back(entry);
  return entry;
}

void BehaviorLogger::ResolveText(const DisplayNameRecord& source, const EntryRef& entry,
                                 IndividualIndex owner, std::int32_t row,
                                 const TextRequestArguments& arguments) {
  Text sheet;
  if (!services_.FindTextOwner(owner, sheet)) {
    entry->text = Text();
    entry->suppressed = true;
    entry->ready = true;
    return;
  }
  entry->sheetName = sheet;
  if (entry->takeSource) entry->sourceName = source.name;
  services_.RequestString(source, sheet, owner, row, arguments, std::make_unique<LogStringListener>(entry));
}

void BehaviorLogger::LogWithSourceText(const Text& source, std::uint16_t category, IndividualIndex owner,
                                       std::int32_t row, const TextRequestArguments& arguments,
                                       bool message) {
  const EntryRef entry = CreateEntry(row, category, true, message);
  ResolveText(DisplayNameRecord{DisplayNameRecord::kTextName, source, 0, true}, entry, owner, row, arguments);
  Update();
}

void BehaviorLogger::LogWithoutSource(std::uint16_t category, IndividualIndex owner, std::int32_t row,
                                      const TextRequestArguments& arguments, bool message) {
  const EntryRef entry = CreateEntry(row, category, false, message);
  ResolveText(DisplayNameRecord{}, entry, owner, row, arguments);
  Update();
}

void BehaviorLogger::LogResolvingName(const EntryRef& entry, IndividualIndex owner, std::int32_t row,
                                      const TextRequestArguments& arguments,
                                      const std::function<void(std::unique_ptr<NameListener>)>& request) {
  request(std::make_unique<SourceNameListener>(this, entry, owner, row, arguments));
  Update();
}

void BehaviorLogger::LogWithSourceCharacter(Component::Lua::GameEngine::LuaControlBase* character,
                                            std::uint16_t category, IndividualIndex owner, std::int32_t row,
                                            const TextRequestArguments& arguments, bool message) {
  LogResolvingName(
      CreateEntry(row, category, true, message), owner, row, arguments,
      [&](std::unique_ptr<NameListener> l) { services_.RequestCharacterName(character, std::move(l)); });
}

void BehaviorLogger::LogCharacterRecord(Component::Lua::GameEngine::LuaControlBase* character,
                                        std::uint16_t category, IndividualIndex owner, std::int32_t row,
                                        const TextRequestArguments& arguments) {
  LogResolvingName(
      CreateEntry(row, category, false, false), owner, row, arguments,
      [&](std::unique_ptr<NameListener> l) { services_.RequestCharacterName(character, std::move(l)); });
}

void BehaviorLogger::LogWithSourceNameId(std::int32_t nameId, std::uint16_t category, IndividualIndex owner,
                                         std::int32_t row, const TextRequestArguments& arguments,
                                         bool message) {
  LogResolvingName(CreateEntry(row, category, true, message), owner, row, arguments,
                   [&](std::unique_ptr<NameListener> l) { services_.RequestName(nameId, std::move(l)); });
}

bool BehaviorLogger::IsEntryReady(BehaviorLogEntry& entry) {
  if (entry.ready) return true;
  // Unsigned, so a clock set backwards counts as elapsed too.
  const std::uint32_t elapsed = clock_() - entry.createdAt;
  if (elapsed > kTimeoutSeconds) {
    // Reported once; the entry then leaves with an empty text so that one
    // lost text does not hold the whole log back.
    if (!entry.timeoutReported) {
      entry.timeoutReported = true;
      reporter_.ReportTextMacroTimeout(entry.sheetName, entry.rowId);
    }
    entry.text = Text();
    entry.suppressed = true;
    entry.ready = true;
  }
  return entry.ready;
}

void BehaviorLogger::Update() {
  while (!queue_.empty()) {
    const EntryRef head = queue_.front();
    if (!IsEntryReady(*head)) return;
    queue_.pop_front();
    WriteEntry(*head);
  }
}

void BehaviorLogger::WriteEntry(const BehaviorLogEntry& entry) {
  if (entry.suppressed) {
    if (!entry.message) return;
    output_.Write(entry.category, Text(), Text(), true);
    return;
  }
  output_.Write(entry.category, entry.sourceName, entry.text, entry.message);
}

void BehaviorLogger::SuppressPending() {
  for (const EntryRef& entry : queue_) entry->suppressed = true;
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
