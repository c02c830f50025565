#include "Application/Lua/Script/Common/LentValueList.h"

namespace Application::Lua::Script::Common {

struct LentValueList::Entry {
  Component::Lua::GameEngine::FunctionKickValueList list{{}, {}};
  bool lent = false;
};

// A deque keeps the lent lists in place while a nested call adds one.
std::deque<LentValueList::Entry>& LentValueList::Pool() {
  thread_local std::deque<Entry> pool;
  return pool;
}

LentValueList::LentValueList() : entry_(nullptr) {
  std::deque<Entry>& pool = Pool();
  for (Entry& entry : pool) {
    if (!entry.lent) {
      entry_ = &entry;
      break;
    }
  }
  if (entry_ == nullptr) entry_ = &pool.emplace_back();
  entry_->lent = true;
  list_ = &entry_->list;
}

LentValueList::~LentValueList() {
  list_->argumentTypes.clear();
  list_->arguments.clear();
  list_->resultTypes.clear();
  list_->results.clear();
  entry_->lent = false;
}

}  // namespace Application::Lua::Script::Common
