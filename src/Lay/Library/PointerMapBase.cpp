#include "src/Lay/Library/PointerMapBase.h"

#include <cstring>

#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

namespace {
// The hash keeps only 32 bits of the multiplied key, as the table indexes do.
constexpr std::uint32_t kLargestCapacity = 0x80000000u;
// Growth marks the used entries of this many old entries at a time.
constexpr std::uint32_t kRehashGroup = 64;

std::uint32_t NextPowerOfTwo(std::uint32_t n) {
  std::uint32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}
}  // namespace

PointerMapBase::PointerMapBase() {
  Reserve(kDefaultCapacity);
}

PointerMapBase::PointerMapBase(std::uint32_t capacity) {
  Reserve(capacity);
}

PointerMapBase::~PointerMapBase() {
  Release();
}

bool PointerMapBase::Reserve(std::uint32_t n) {
  if (n < 2 || n > kLargestCapacity) return false;
  const std::uint32_t old = GetCapacity();
  if (old >= n) return true;
  const std::uint32_t capacity = NextPowerOfTwo(n);
  const std::size_t bytes = 2u * static_cast<std::size_t>(capacity) * sizeof(Key);
  auto* fresh = static_cast<Key*>(LayoutMemoryManager::Instance().Allocate(bytes, kCategory));
  if (fresh == nullptr) return false;
  // Only the keys mark entries free; a free entry's value is never read.
  std::memset(fresh, 0, static_cast<std::size_t>(capacity) * sizeof(Key));
  Key* previous = table_;
  table_ = fresh;
  mask_ = capacity - 1;
  count_ = 0;
  if (previous != nullptr) {
    // Re-inserted in old-table order. The keys are distinct and the new
    // table holds only keys placed here, so each goes to the first free
    // entry from its home without looking for itself. The new homes follow
    // the old order (a doubled table sends the entries of old entry i to i
    // or i + old capacity, give or take a short probe), so both tables are
    // walked nearly in sequence. At growth a third of the old entries are
    // free, at random: the used ones of each 64 are marked first, in one
    // pass without branches, and visited by their marks, so that a free
    // entry costs no mispredicted jump.
    Key* const keys = table_;
    Key* const values = table_ + capacity;
    std::uint32_t placed = 0;
    for (std::uint32_t base = 0; base < old; base += kRehashGroup) {
      const std::uint32_t end = old - base < kRehashGroup ? old : base + kRehashGroup;
      std::uint64_t used = 0;
      for (std::uint32_t i = base; i < end; ++i) used |= std::uint64_t{previous[i] != 0} << (i - base);
      for (; used != 0; used &= used - 1) {
        const std::uint32_t i = base + static_cast<std::uint32_t>(__builtin_ctzll(used));
        const Key key = previous[i];
        std::uint32_t j = Hash(key);
        while (keys[j] != 0) j = (j + 1) & mask_;
        keys[j] = key;
        values[j] = previous[old + i];
        ++placed;
      }
    }
    count_ = placed;
    LayoutMemoryManager::Instance().Free(previous);
  }
  return true;
}

void PointerMapBase::Place(Key key, Value value) {
  const std::uint32_t capacity = GetCapacity();
  std::uint32_t i = Hash(key);
  // The value lies a table's half away from its key: both are fetched at
  // once rather than the value after the probe (in a large table each is a
  // cache miss of its own).
  __builtin_prefetch(table_ + capacity + i, 1);
  while (table_[i] != 0 && table_[i] != key) i = (i + 1) & mask_;
  if (table_[i] == 0) {
    table_[i] = key;
    ++count_;
  }
  table_[capacity + i] = value;
}

bool PointerMapBase::Insert(Key key, Value value) {
  if (key == 0) return false;
  if (table_ == nullptr && !Reserve(kDefaultCapacity)) return false;
  if (count_ + count_ / 2 >= GetCapacity()) {
    if (GetCapacity() >= kLargestCapacity || !Reserve(GetCapacity() * 2)) return false;
  }
  Place(key, value);
  return true;
}

bool PointerMapBase::Erase(Key key) {
  const std::uint32_t capacity = GetCapacity();
  std::uint32_t hole = Find(key);
  if (hole == capacity) return false;
  --count_;
  Key* const keys = table_;
  Key* const values = table_ + capacity;
  keys[hole] = 0;  // ends the walk should it come round a full table
  // Backward shift: an entry moves into the hole unless its home lies
  // cyclically between the hole and where it sits. Only keys mark entries
  // free, so a vacated value is left as it is.
  std::uint32_t j = (hole + 1) & mask_;
  for (Key moving = keys[j]; moving != 0; j = (j + 1) & mask_, moving = keys[j]) {
    // Distance from home to j against distance from hole to j, both cyclic.
    const std::uint32_t fromHome = (j - Hash(moving)) & mask_;
    const std::uint32_t fromHole = (j - hole) & mask_;
    if (fromHome >= fromHole) {
      keys[hole] = moving;
      values[hole] = values[j];
      hole = j;
    }
  }
  keys[hole] = 0;
  return true;
}

std::uint32_t PointerMapBase::First() const {
  return Next(static_cast<std::uint32_t>(-1));
}

std::uint32_t PointerMapBase::Next(std::uint32_t index) const {
  const std::uint32_t capacity = GetCapacity();
  for (std::uint32_t i = index + 1; i < capacity; ++i)
    if (table_[i] != 0) return i;
  return capacity;
}

void PointerMapBase::Clear() {
  if (table_ != nullptr) std::memset(table_, 0, static_cast<std::size_t>(GetCapacity()) * sizeof(Key));
  count_ = 0;
}

bool PointerMapBase::ClearAndReserve(std::uint32_t n) {
  Clear();
  return Reserve(n);
}

void PointerMapBase::Release() {
  if (table_ != nullptr) LayoutMemoryManager::Instance().Free(table_);
  table_ = nullptr;
  mask_ = 0xFFFFFFFFu;
  count_ = 0;
}

bool PointerMapBase::Validate() const {
  if (table_ == nullptr) return false;
  const std::uint32_t capacity = GetCapacity();
  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < capacity; ++i) {
    if (table_[i] == 0) continue;
    ++used;
    std::uint32_t j = Hash(table_[i]);
    while (j != i) {
      if (table_[j] == 0) return false;
      j = (j + 1) & mask_;
    }
  }
  return used == count_;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
