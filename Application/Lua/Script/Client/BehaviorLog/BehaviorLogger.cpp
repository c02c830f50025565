#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"

#include <ctime>

namespace Application::Lua::Script::Client::BehaviorLog {

// Delivers the source's name and then asks for the text.
class BehaviorLogger::SourceNameListener : public NameListener {
 public:
  SourceNameListener(const std::shared_ptr<Life>& life, EntryNumber number, IndividualIndex owner,
                     std::int32_t row, const TextRequestArguments& arguments)
      : life_(life), number_(number), owner_(owner), row_(row), arguments_(arguments) {}
  void OnGetName(const DisplayNameRecord& record) override {
    const std::shared_ptr<Life> life = life_.lock();
    if (life == nullptr) return;
    BehaviorLogEntry* entry = life->logger->FindEntry(number_);
    if (entry != nullptr && !entry->ready)
      life->logger->ResolveText(record, number_, owner_, row_, arguments_);
  }

 private:
  std::weak_ptr<Life> life_;
  EntryNumber number_;
  IndividualIndex owner_;
  std::int32_t row_;
  TextRequestArguments arguments_;
};

class BehaviorLogger::LogStringListener : public StringListener {
 public:
  LogStringListener(const std::shared_ptr<Life>& life, EntryNumber number) : life_(life), number_(number) {}
  void OnGetString(const Text& text) override {
    const std::shared_ptr<Life> life = life_.lock();
    BehaviorLogEntry* entry = life != nullptr ? life->logger->FindEntry(number_) : nullptr;
    // A time-out may have finished the entry already; the late text is lost.
    if (entry == nullptr || entry->ready) return;
    entry->text = text;
    if (text.GetByteLength() == 0) entry->suppressed = true;
    entry->ready = true;
  }

 private:
  std::weak_ptr<Life> life_;
  EntryNumber number_;
};

BehaviorLogger::BehaviorLogger(LogTextServices& services, LogOutput& output, LogTimeoutReporter& reporter,
                               Clock clock)
    : services_(services),
      output_(output),
      reporter_(reporter),
      clock_(std::move(clock)),
      life_(std::make_shared<Life>(Life{this})) {
  if (!clock_) clock_ = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
}

BehaviorLogger::~BehaviorLogger() = default;

BehaviorLogger::EntryNumber BehaviorLogger::CreateEntry(std::int32_t row, std::uint16_t category,
                                                        bool takeSource, bool message) {
  BehaviorLogEntry& entry = queue_.PushBack();
  entry.rowId = row;
  entry.category = category;
  entry.takeSource = takeSource;
  entry.message = message;
  entry.createdAt = clock_();
  return frontNumber_ + queue_.Size() - 1;
}

BehaviorLogEntry* BehaviorLogger::FindEntry(EntryNumber number) {
  if (number < frontNumber_ || number - frontNumber_ >= queue_.Size()) return nullptr;
  return &queue_[static_cast<std::size_t>(number - frontNumber_)];
}

void BehaviorLogger::ResolveText(const DisplayNameRecord& source, EntryNumber number, IndividualIndex owner,
                                 std::int32_t row, const TextRequestArguments& arguments) {
  BehaviorLogEntry& entry = *FindEntry(number);
  if (!services_.FindTextOwner(owner, entry.sheetName)) {
    entry.text = Text();
    entry.suppressed = true;
    entry.ready = true;
    return;
  }
  if (entry.takeSource) entry.sourceName = source.name;
  // The request may answer at once; the entry is found again by its number.
  services_.RequestString(source, entry.sheetName, owner, row, arguments,
                          std::make_unique<LogStringListener>(life_, number));
}

void BehaviorLogger::LogWithSourceText(const Text& source, std::uint16_t category, IndividualIndex owner,
                                       std::int32_t row, const TextRequestArguments& arguments,
                                       bool message) {
  const EntryNumber number = CreateEntry(row, category, true, message);
  ResolveText(DisplayNameRecord{DisplayNameRecord::kTextName, source, 0, true}, number, owner, row,
              arguments);
  Update();
}

void BehaviorLogger::LogWithoutSource(std::uint16_t category, IndividualIndex owner, std::int32_t row,
                                      const TextRequestArguments& arguments, bool message) {
  const EntryNumber number = CreateEntry(row, category, false, message);
  ResolveText(DisplayNameRecord{}, number, owner, row, arguments);
  Update();
}

void BehaviorLogger::LogResolvingName(EntryNumber number, IndividualIndex owner, std::int32_t row,
                                      const TextRequestArguments& arguments,
                                      const std::function<void(std::unique_ptr<NameListener>)>& request) {
  request(std::make_unique<SourceNameListener>(life_, number, owner, row, arguments));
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
  // The output may log again (a script filter): that entry goes behind the
  // one being written, and this loop writes it.
  if (updating_) return;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{updating_};
  updating_ = true;
  while (!queue_.Empty() && IsEntryReady(queue_.Front())) {
    WriteEntry(queue_.Front());
    queue_.PopFront();
    ++frontNumber_;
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
  for (std::size_t i = 0; i < queue_.Size(); ++i) queue_[i].suppressed = true;
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
