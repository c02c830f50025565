#include "Application/Main/Element/ServerIdTable.h"

namespace Application::Main::Element {

namespace {

// A power of two; the table doubles when it would be more than half full,
// which keeps nearly every id within the group read from its home slot.
constexpr unsigned kFirstBits = 5;

}  // namespace

ServerIdTable::ServerIdTable()
    : keys_((std::size_t{1} << kFirstBits) + kGroup - 1, kVacant),
      elements_(std::size_t{1} << kFirstBits, nullptr),
      mask_((std::size_t{1} << kFirstBits) - 1),
      shift_(64 - kFirstBits) {}

void ServerIdTable::PutKey(std::size_t at, std::uint32_t key) {
  keys_[at] = key;
  if (at < kGroup - 1) keys_[mask_ + 1 + at] = key;
}

// The slot holding `id`, or the table's size when it is not there.
std::size_t ServerIdTable::FindSlot(std::uint32_t id) const {
  for (std::size_t at = Home(id);; at = (at + 1) & mask_) {
    if (keys_[at] == id) return at;
    if (keys_[at] == kVacant) return elements_.size();
  }
}

void ServerIdTable::Set(std::uint32_t id, TalmereElement* element) {
  if (element == nullptr || id == kVacant) return;
  if (const std::size_t at = FindSlot(id); at != elements_.size()) {
    elements_[at] = element;
    return;
  }
  if (2 * (count_ + 1) > elements_.size()) Grow();
  std::size_t at = Home(id);
  while (keys_[at] != kVacant) at = (at + 1) & mask_;
  PutKey(at, id);
  elements_[at] = element;
  ++count_;
}

bool ServerIdTable::Erase(std::uint32_t id) {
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

void ServerIdTable::Grow() {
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
