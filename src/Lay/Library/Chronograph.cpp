#include "src/Lay/Library/Chronograph.h"

#include <cstdio>
#include <cstring>

#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

namespace {
constexpr std::uint64_t kMillisecondsPerSecond = 1000;

std::uint64_t PerformanceCounterMilliseconds(void*) {
  std::int64_t counter = 0;
  std::int64_t frequency = 0;
  if (!Platform::QueryPerformanceCounter(&counter) || !Platform::QueryPerformanceFrequency(&frequency) ||
      frequency <= 0)
    return 0;
  return static_cast<std::uint64_t>(counter) /
         (static_cast<std::uint64_t>(frequency) / kMillisecondsPerSecond);
}
}  // namespace

ChronographClock ChronographClock::PerformanceCounter() {
  return {&PerformanceCounterMilliseconds, nullptr};
}

Chronograph::Period::~Period() {
  // A period still holding children (one never reset) deletes them.
  pool_ = nullptr;
  Reset();
}

Chronograph::Period* Chronograph::Period::BeginChild(const char* name, std::uint64_t now) {
  Period* child = pool_ != nullptr ? pool_->Take() : new (kCategory) Period();
  if (child == nullptr) return nullptr;
  if (!children_.Append(child)) {
    if (pool_ != nullptr)
      pool_->Put(child);
    else
      delete child;
    return nullptr;
  }
  child->parent_ = this;
  child->pool_ = pool_;
  child->SetName(name);
  child->start_ = now;
  return child;
}

void Chronograph::Period::Reset() {
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) {
    Period* child = children_[i];
    if (pool_ != nullptr) {
      child->Reset();
      pool_->Put(child);
    } else {
      delete child;
    }
  }
  children_.Clear();
  parent_ = nullptr;
  start_ = 0;
  end_ = 0;
  nextFree_ = nullptr;
  pool_ = nullptr;
}

Chronograph::Period* Chronograph::Period::Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) {
    Period* child = children_[i];
    if (child->name_ == name) return child;
    if (Period* found = child->Find(name)) return found;
  }
  return nullptr;
}

void Chronograph::Period::GetTimes(std::uint64_t& total, std::uint64_t& local) const {
  total = end_ - start_;
  std::uint64_t childTotals = 0;
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i)
    childTotals += children_[i]->end_ - children_[i]->start_;
  local = total - childTotals;
}

void Chronograph::Period::AppendReport(DebugLines& lines, std::uint32_t depth, const Period* parent) const {
  std::uint64_t total = 0;
  std::uint64_t local = 0;
  GetTimes(total, local);
  char percent[16] = "----";
  if (parent != nullptr) {
    std::uint64_t parentTotal = 0;
    std::uint64_t parentLocal = 0;
    parent->GetTimes(parentTotal, parentLocal);
    const int share =
        parentTotal == 0
            ? 0
            : static_cast<int>(static_cast<double>(total) / static_cast<double>(parentTotal) * 100.0);
    std::snprintf(percent, sizeof percent, "%3d%%", share);
  }
  const std::string indent(depth, ' ');
  AppendLine(lines, "%8u %s (Local %8u) %s : %s%s", static_cast<unsigned>(total & 0xFFFFFFFFu), "msec",
             static_cast<unsigned>(local & 0xFFFFFFFFu), percent, indent.c_str(), name_.c_str());
  for (std::uint32_t i = 0; i < children_.GetCount(); ++i) children_[i]->AppendReport(lines, depth + 1, this);
}

Chronograph::PeriodPool::~PeriodPool() {
  while (Period* period = head_) {
    head_ = period->nextFree_;
    delete period;
  }
}

Chronograph::Period* Chronograph::PeriodPool::Allocate(std::uint32_t n) {
  Period* last = nullptr;
  for (std::uint32_t i = 0; i < n; ++i) {
    last = new (kCategory) Period();
    if (last != nullptr) Put(last);
  }
  return last;
}

Chronograph::Period* Chronograph::PeriodPool::Take() {
  if (head_ == nullptr && (flags_ & kGrowable) != 0) Allocate(kPoolStep);
  Period* period = head_;
  if (period != nullptr) {
    head_ = period->nextFree_;
    period->nextFree_ = nullptr;
  }
  return period;
}

void Chronograph::PeriodPool::Put(Period* period) {
  if (period == nullptr) return;
  period->nextFree_ = head_;
  head_ = period;
}

std::uint32_t Chronograph::PeriodPool::GetFreeCount() const {
  std::uint32_t count = 0;
  for (const Period* p = head_; p != nullptr; p = p->nextFree_) ++count;
  return count;
}

Chronograph::Chronograph(ChronographClock clock) : clock_(clock), current_(&root_) {
  root_.SetName("Root");
  root_.SetPool(&pool_);
  pool_.Allocate(kPoolStep);
}

Chronograph::~Chronograph() {
  root_.SetPool(&pool_);
  root_.Reset();
}

bool Chronograph::Begin(const char* name) {
  const std::uint64_t now = clock_.Now();
  if (root_.GetStart() == 0 && root_.GetEnd() == 0) root_.Start(now);
  Period* child = current_->BeginChild(name, now);
  if (child == nullptr) return false;
  current_ = child;
  return true;
}

void Chronograph::End() {
  if (current_ == &root_) return;
  current_ = current_->End(clock_.Now());
}

void Chronograph::Reset() {
  root_.SetPool(&pool_);
  root_.Reset();
  root_.SetName("Root");
  current_ = &root_;
  root_.SetPool(&pool_);
}

void Chronograph::Print() const {
  DebugLines lines;
  Dump(lines);
}

void Chronograph::Dump(DebugLines& lines) const {
  if (root_.GetEnd() == 0 || root_.GetEnd() <= root_.GetStart()) return;
  root_.AppendReport(lines, 0, nullptr);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
