#include "Application/Main/Element/ElementIdTable.h"

namespace Application::Main::Element {

namespace {

// A power of two; the table doubles when it would be more than a quarter
// full, which keeps nearly every id in its home slot (about nine in ten
// for random ids).
constexpr unsigned kFirstBits = 6;
constexpr std::size_t kFullness = 4;

}  // namespace

ElementIdTable::ElementIdTable()
    : keys_((std::size_t{1} << kFirstBits) + kGroup - 1, kVacant),
      elements_(std::size_t{1} << kFirstBits, nullptr),
      mask_((std::size_t{1} << kFirstBits) - 1),
      shift_(64 - kFirstBits) {}

void ElementIdTable::PutKey(std::size_t at, std::uint32_t key) {
  keys_[at] = key;
  if (at < kGroup - 1) keys_[mask_ + 1 + at] = key;
}

TalmereElement* ElementIdTable::FindAway(std::size_t home, std::uint32_t id) const {
  for (std::size_t at = home;; at = (at + kGroup) & mask_) {
    if (const unsigned match = Matches(at, id); match != 0)
      return elements_[(at + static_cast<std::size_t>(__builtin_ctz(match))) & mask_];
    if (Matches(at, kVacant) != 0) return nullptr;
  }
}

// The slot holding `id`, or the table's size when it is not there.
std::size_t ElementIdTable::FindSlot(std::uint32_t id) const {
  for (std::size_t at = Home(id);; at = (at + 1) & mask_) {
    if (keys_[at] == id) return at;
    if (keys_[at] == kVacant) return elements_.size();
  }
}

void ElementIdTable::Set(std::uint32_t id, TalmereElement* element) {
  if (element == nullptr || id == kVacant) return;
  if (const std::size_t at = FindSlot(id); at != elements_.size()) {
    elements_[at] = element;
    return;
  }
  if (kFullness * (count_ + 1) > elements_.size()) Grow();
  std::size_t at = Home(id);
  while (keys_[at] != kVacant) at = (at + 1) & mask_;
  PutKey(at, id);
  elements_[at] = element;
  ++count_;
}

bool ElementIdTable::Erase(std::uint32_t id) {
  if (id == kVacant) return false;
  std::size_t hole = FindSlot(id);
  if (hole == elements_.size()) return false;
  // Moves back each later entry of the run whose home does not lie between
  // the hole and itself (cyclically): a probe for it passes the hole.
  for (std::size_t next = (hole + 1) & mask_; keys_[next] != kVacant; next = (next + 1) & mask_) {
    const std::size_t home = Home(keys_[next]);
    const bool homeAfterHole = ((next - home) & mask_) < ((next - hole) & mask_);
    if (homeAfterHole) continue;
    PutKey(hole, keys_[next]);
    elements_[hole] = elements_[next];
    hole = next;
  }
  PutKey(hole, kVacant);
  elements_[hole] = nullptr;
  --count_;
  return true;
}

void ElementIdTable::Grow() {
  std::vector<std::uint32_t> oldKeys(2 * elements_.size() + kGroup - 1, kVacant);
  std::vector<TalmereElement*> oldElements(2 * elements_.size(), nullptr);
  oldKeys.swap(keys_);
  oldElements.swap(elements_);
  mask_ = elements_.size() - 1;
  --shift_;
  for (std::size_t i = 0; i < oldElements.size(); ++i) {
    if (oldKeys[i] == kVacant) continue;
    std::size_t at = Home(oldKeys[i]);
    while (keys_[at] != kVacant) at = (at + 1) & mask_;
    PutKey(at, oldKeys[i]);
    elements_[at] = oldElements[i];
  }
}

}  // namespace Application::Main::Element
