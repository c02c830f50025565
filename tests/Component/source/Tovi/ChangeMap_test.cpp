#include "Component/source/Tovi/ChangeMap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::ChangeMap;
using Tovi::DependencyObject;
using Tovi::DependencyProperty;

// Stand-in addresses: the map only compares and stores them.
struct Addresses {
  int storage[4] = {};
  const DependencyObject* Element(int i) const {
    return reinterpret_cast<const DependencyObject*>(&storage[i]);
  }
  const DependencyProperty* Key(int i) const {
    return reinterpret_cast<const DependencyProperty*>(&storage[i]);
  }
};

std::string TextOr(const Yorb::Misc::Utf8String* text, const char* none) {
  return text == nullptr ? none : text->GetBuffer();
}

TEST(ChangeMapTest, RecordsAreFoundErasedAndCopiedPerElementAndKey) {
  const Addresses a;
  for (const bool locking : {false, true}) {
    SCOPED_TRACE(locking ? "locking" : "unlocked");
    ChangeMap map(locking);
    EXPECT_EQ(map.IsLockingEnabled(), locking);
    map.Insert(a.Element(0), a.Key(0), "@first");
    map.Insert(a.Element(0), a.Key(0), "@second");
    map.Insert(a.Element(0), a.Key(1), "@other key");
    map.Insert(a.Element(1), a.Key(0), "@other element");
    EXPECT_EQ(map.size(), 4u);
    struct Lookup {
      const char* name;
      int element;
      int key;
      const char* text;
    };
    const Lookup lookups[] = {
        {"the first record of the key", 0, 0, "@first"}, {"another key of the element", 0, 1, "@other key"},
        {"another element", 1, 0, "@other element"},     {"an element without records", 2, 0, "none"},
        {"a key the element lacks", 1, 1, "none"},
    };
    for (const Lookup& lookup : lookups) {
      SCOPED_TRACE(lookup.name);
      EXPECT_EQ(TextOr(map.Find(a.Element(lookup.element), a.Key(lookup.key)), "none"), lookup.text);
    }

    EXPECT_TRUE(map.Erase(a.Element(0), a.Key(0)));
    EXPECT_EQ(TextOr(map.Find(a.Element(0), a.Key(0)), "none"), "@second") << "only the first record goes";
    EXPECT_FALSE(map.Erase(a.Element(2), a.Key(0)));

    ChangeMap other(!locking);
    other.Insert(a.Element(3), a.Key(3), "@kept");
    map.CopyInto(other);
    EXPECT_EQ(other.size(), 4u);
    EXPECT_EQ(map.size(), 3u) << "copying leaves the source as it was";
    EXPECT_EQ(TextOr(other.Find(a.Element(1), a.Key(0)), "none"), "@other element");
    map.CopyInto(map);
    EXPECT_EQ(map.size(), 3u) << "a copy into itself changes nothing";

    other.EraseAll(a.Element(0));
    EXPECT_EQ(other.size(), 2u);
    EXPECT_EQ(other.Find(a.Element(0), a.Key(1)), nullptr);

    std::vector<std::string> texts;
    for (const auto& [element, record] : map) {
      texts.emplace_back(record.text.GetBuffer());
    }
    EXPECT_EQ(texts.size(), 3u);
    const auto lock = map.Lock();
    EXPECT_EQ(lock.owns_lock(), locking);
    map.Erase(map.begin(), std::next(map.begin(), 2));
    EXPECT_EQ(map.size(), 1u);
    map.Clear();
    EXPECT_TRUE(map.empty());
  }
}

TEST(ChangeMapTest, AThreadContextsMapRunsUnlockedAndMergesByCopy) {
  const Addresses a;
  Tovi::ThreadContext own;
  Tovi::ThreadContext worker;
  EXPECT_FALSE(own.GetChangeMap().IsLockingEnabled());
  own.GetChangeMap().Insert(a.Element(0), a.Key(0), "@own");
  worker.GetChangeMap().Insert(a.Element(1), a.Key(0), "@worker");
  own.MergeFrom(worker);
  EXPECT_EQ(own.GetChangeMap().size(), 2u);
  EXPECT_TRUE(worker.GetChangeMap().empty());
  own.ForgetPendingReferences(a.Element(1));
  EXPECT_EQ(own.GetChangeMap().Find(a.Element(1), a.Key(0)), nullptr);
}

// Records what a merge hands it.
class RecordingSlot final : public Tovi::ThreadContextSlot {
 public:
  explicit RecordingSlot(int& merges) : merges_(merges) {}
  void MergeFrom(ThreadContextSlot&) override { ++merges_; }

 private:
  int& merges_;
};

TEST(ThreadContextSlotTest, AMergeHandsOverOrMergesEachSlot) {
  constexpr auto kTimers = Tovi::ThreadContextSlotId::kTimers;
  int merges = 0;
  Tovi::ThreadContext own;
  Tovi::ThreadContext worker;
  EXPECT_EQ(own.GetSlot(kTimers), nullptr);
  auto workerSlot = std::make_unique<RecordingSlot>(merges);
  RecordingSlot* moved = workerSlot.get();
  worker.SetSlot(kTimers, std::move(workerSlot));
  own.MergeFrom(worker);
  EXPECT_EQ(own.GetSlot(kTimers), moved) << "a slot this context lacks is taken over";
  EXPECT_EQ(worker.GetSlot(kTimers), nullptr);
  EXPECT_EQ(merges, 0);
  worker.SetSlot(kTimers, std::make_unique<RecordingSlot>(merges));
  own.MergeFrom(worker);
  EXPECT_EQ(merges, 1) << "both have one: this context's merges the other's";
  EXPECT_EQ(own.GetSlot(kTimers), moved);
}

}  // namespace
