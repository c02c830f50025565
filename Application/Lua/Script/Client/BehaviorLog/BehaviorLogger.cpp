#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"

#include <cstring>
#include <ctime>

#include "Application/Lua/Script/Client/BehaviorLog/LogListenerPool.h"

namespace Application::Lua::Script::Client::BehaviorLog {

// Delivers the source's name and then asks for the text. Far rarer than
// the text listeners, so it stays a heap object, holding the pool.
class BehaviorLogger::SourceNameListener : public NameListener {
 public:
  SourceNameListener(LogListenerPool& pool, EntryNumber number, IndividualIndex owner, std::int32_t row,
                     const TextRequestArguments& arguments)
      : pool_(pool), number_(number), owner_(owner), row_(row), arguments_(arguments) {
    pool_.Hold();
  }
  SourceNameListener(const SourceNameListener&) = delete;
  SourceNameListener& operator=(const SourceNameListener&) = delete;
  ~SourceNameListener() override { pool_.Release(); }
  void OnGetName(const DisplayNameRecord& record) override {
    BehaviorLogger* logger = pool_.GetLogger();
    if (logger == nullptr) return;
    if (!logger->IsQueued(number_) || logger->StateOf(number_).ready) return;
    logger->EntryOf(number_).source = record;
    logger->ResolveText(number_, owner_, row_, arguments_);
  }

 private:
  LogListenerPool& pool_;
  EntryNumber number_;
  IndividualIndex owner_;
  std::int32_t row_;
  TextRequestArguments arguments_;
};

// One a line, in a slot of the logger's pool: the services delete it as
// any listener they own, and the slot goes back to the pool.
class BehaviorLogger::LogStringListener final : public StringListener {
 public:
  static void* operator new(std::size_t bytes, LogListenerPool& pool) { return pool.Allocate(bytes); }
  // Only for a constructor that throws.
  static void operator delete(void* slot, LogListenerPool&) { LogListenerPool::Free(slot); }
  static void operator delete(void* slot) { LogListenerPool::Free(slot); }

  explicit LogStringListener(EntryNumber number) : number_(number) {}
  void OnGetString(const Text& text) override {
    if (BehaviorLogger* logger = LogListenerPool::Of(this).GetLogger(); logger != nullptr)
      logger->FinishText(number_, text);
  }

 private:
  EntryNumber number_;
};

BehaviorLogger::BehaviorLogger(LogTextServices& services, LogOutput& output, LogTimeoutReporter& reporter,
                               Clock clock)
    : services_(services),
      output_(output),
      reporter_(reporter),
      clock_(std::move(clock)),
      pool_(LogListenerPool::Create(*this)),
      sheets_(1),
      lastSheetName_(&sheets_.front()) {
  if (!clock_) clock_ = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
}

BehaviorLogger::~BehaviorLogger() {
  pool_->Detach();
}

BehaviorLogger::EntryNumber BehaviorLogger::CreateEntry(std::int32_t row, std::uint16_t category,
                                                        bool takeSource, bool message) {
  BehaviorLogEntry& entry = queue_.PushBack();
  entry.rowId = row;
  entry.category = category;
  entry.takeSource = takeSource;
  entry.message = message;
  entry.createdAt = loggedAt_ = clock_();
  return frontNumber_ + queue_.Size() - 1;
}

std::uint32_t BehaviorLogger::InternOwnerSheet() {
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i] != ownerSheet_) continue;
    lastSheetName_ = &sheets_[i];
    return lastSheet_ = static_cast<std::uint32_t>(i);
  }
  lastSheetName_ = &sheets_.emplace_back(ownerSheet_);
  return lastSheet_ = static_cast<std::uint32_t>(sheets_.size() - 1);
}

void BehaviorLogger::ResolveText(EntryNumber number, IndividualIndex owner, std::int32_t row,
                                 const TextRequestArguments& arguments) {
  static_assert(sizeof(LogStringListener) <= LogListenerPool::kSlotBytes &&
                alignof(LogStringListener) <= LogListenerPool::kSlotAlignment);
  BehaviorLogEntry& entry = EntryOf(number);
  if (!services_.FindTextOwner(owner, ownerSheet_)) {
    BehaviorLogLineState& state = StateOf(number);
    state.suppressed = true;
    state.ready = true;
    return;
  }
  // Lines mostly come from the sheet of the line before.
  const Text& last = *lastSheetName_;
  const bool same = last.GetByteLength() == ownerSheet_.GetByteLength() &&
                    std::memcmp(last.GetBuffer(), ownerSheet_.GetBuffer(), last.GetByteLength()) == 0;
  entry.sheet = same ? lastSheet_ : InternOwnerSheet();
  // The request may answer at once; the entry is found again by its number.
  // Entries and sheet names never move, so the source and sheet passed
  // stay good during the call.
  services_.RequestString(entry.source, same ? last : sheets_[entry.sheet], owner, row, arguments,
                          std::unique_ptr<StringListener>(new (*pool_) LogStringListener(number)));
}

void BehaviorLogger::LogWithSourceText(const Text& source, std::uint16_t category, IndividualIndex owner,
                                       std::int32_t row, const TextRequestArguments& arguments,
                                       bool message) {
  const EntryNumber number = CreateEntry(row, category, true, message);
  // A new entry's source is a text name already; only the name is set.
  EntryOf(number).source.name = source;
  ResolveText(number, owner, row, arguments);
  UpdateAfterLog();
}

void BehaviorLogger::LogWithoutSource(std::uint16_t category, IndividualIndex owner, std::int32_t row,
                                      const TextRequestArguments& arguments, bool message) {
  ResolveText(CreateEntry(row, category, false, message), owner, row, arguments);
  UpdateAfterLog();
}

void BehaviorLogger::LogResolvingName(EntryNumber number, IndividualIndex owner, std::int32_t row,
                                      const TextRequestArguments& arguments,
                                      const std::function<void(std::unique_ptr<NameListener>)>& request) {
  request(std::make_unique<SourceNameListener>(*pool_, number, owner, row, arguments));
  UpdateAfterLog();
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

void BehaviorLogger::FinishText(EntryNumber number, const Text& text) {
  if (!IsQueued(number)) return;
  BehaviorLogLineState& state = StateOf(number);
  // A time-out may have finished the entry already; the late text is lost.
  if (state.ready) return;
  state.ready = true;
  // A suppressed line is written without its text.
  if (text.GetByteLength() == 0) state.suppressed = true;
  if (state.suppressed) return;
  state.text = texts_.Add(text.GetBuffer(), text.GetByteLength());
  state.length = text.GetByteLength();
}

bool BehaviorLogger::IsEntryReady(const BehaviorLogEntry& entry, BehaviorLogLineState& state) {
  if (state.ready) return true;
  // Unsigned, so a clock set backwards counts as elapsed too.
  const std::uint32_t elapsed = clock_() - entry.createdAt;
  if (elapsed > kTimeoutSeconds) {
    // Reported once; the entry then leaves with an empty text so that one
    // lost text does not hold the whole log back.
    reporter_.ReportTextMacroTimeout(sheets_[entry.sheet], entry.rowId);
    state.suppressed = true;
    state.ready = true;
  }
  return state.ready;
}

void BehaviorLogger::UpdateAfterLog() {
  // Mostly the head is still waiting, which the clock just read tells
  // without a full update. (A service that logs again while asked may have
  // emptied the queue.)
  if (queue_.Empty()) return;
  if (queue_.FrontState().ready || loggedAt_ - queue_.Front().createdAt > kTimeoutSeconds) Update();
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
  while (!queue_.Empty()) {
    BehaviorLogEntry& front = queue_.Front();
    BehaviorLogLineState& state = queue_.FrontState();
    if (!state.ready && !IsEntryReady(front, state)) break;
    WriteEntry(front, state);
    texts_.Drop(state.text);
    queue_.PopFront();
    ++frontNumber_;
  }
}

void BehaviorLogger::WriteEntry(const BehaviorLogEntry& entry, const BehaviorLogLineState& state) {
  if (state.suppressed) {
    if (!entry.message) return;
    output_.Write(entry.category, Text(), Text(), true);
    return;
  }
  writing_.Clear();
  writing_.AppendBytes(state.text, state.length);
  output_.Write(entry.category, entry.takeSource ? entry.source.name : Text::Empty, writing_, entry.message);
}

void BehaviorLogger::SuppressPending() {
  for (std::size_t i = 0; i < queue_.Size(); ++i) queue_.StateAt(i).suppressed = true;
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
