#include "Component/source/Lua/StringPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Lua/NameHash.h"

namespace Component::Lua::GameEngine::string_pool_test {

using Yorb::Misc::Utf8String;

// Two texts with the same hash (found by search).
constexpr const char kCollidingA[] = "name113319";
constexpr const char kCollidingB[] = "name122915";

class RecordingListener : public NameCollisionListener {
 public:
  void OnNameCollision(const Utf8String& existing, const Utf8String& added) override {
    reports.push_back(std::string(existing.GetBuffer()) + "|" + added.GetBuffer());
  }
  std::vector<std::string> reports;
};

TEST(StringPool, SameTextSharesOneEntryUntilBothHandlesRelease) {
  StringPool pool;
  InternedString a = pool.Intern("_onInit");
  InternedString b = pool.Intern("_onInit");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetRefCount(), 2u);
  EXPECT_EQ(a.GetHash(), NameHash(Utf8String("_onInit")));
  EXPECT_EQ(a.GetByteLength(), 7u);
  EXPECT_EQ(pool.GetEntryCount(), 1u);
  a.Release();
  EXPECT_EQ(a.GetHash(), InternedString::kReleasedHash);
  EXPECT_EQ(b.GetRefCount(), 1u);
  b.Release();
  EXPECT_EQ(pool.GetEntryCount(), 0u);
}

TEST(StringPool, AssigningTheSameNameMovesNoReference) {
  StringPool pool;
  InternedString a = pool.Intern("loop");
  InternedString b = pool.Intern("loop");
  b = a;
  EXPECT_EQ(a.GetRefCount(), 2u);
  InternedString c = pool.Intern("other");
  b = c;
  EXPECT_EQ(a.GetRefCount(), 1u);
  EXPECT_EQ(c.GetRefCount(), 2u);
}

TEST(StringPool, EmptyTextsAndEmptyHandles) {
  StringPool pool;
  const InternedString fromEmpty = pool.Intern(Utf8String());
  const InternedString defaulted;
  EXPECT_EQ(fromEmpty.GetHash(), 0u);
  EXPECT_EQ(defaulted.GetHash(), InternedString::kReleasedHash);
  EXPECT_TRUE(fromEmpty.GetString().Equals(defaulted.GetString()));
  EXPECT_EQ(&fromEmpty.GetString(), &defaulted.GetString());
  EXPECT_EQ(fromEmpty, defaulted);
  EXPECT_EQ(fromEmpty.HashValue(), defaulted.HashValue());
  EXPECT_EQ(pool.GetEntryCount(), 0u);
}

TEST(StringPool, CollidingTextsStayTwoNamesAndAreReportedOnce) {
  ASSERT_EQ(NameHash(Utf8String(kCollidingA)), NameHash(Utf8String(kCollidingB)));
  StringPool pool;
  RecordingListener listener;
  pool.SetCollisionListener(&listener);
  InternedString a = pool.Intern(kCollidingA);
  InternedString b = pool.Intern(kCollidingB);
  InternedString b2 = pool.Intern(kCollidingB);
  EXPECT_EQ(a.GetHash(), b.GetHash());
  EXPECT_NE(a, b);
  EXPECT_EQ(b, b2);
  EXPECT_STREQ(b.GetString().GetBuffer(), kCollidingB);
  EXPECT_EQ(pool.GetCollisionCount(), 1u);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0], std::string(kCollidingA) + "|" + kCollidingB);
  // An assignment between the two is a real change of name.
  InternedString target = a;
  target = b;
  EXPECT_STREQ(target.GetString().GetBuffer(), kCollidingB);
  EXPECT_EQ(a.GetRefCount(), 1u);
  // Releasing one leaves the other findable.
  a.Release();
  target.Release();
  EXPECT_EQ(pool.Intern(kCollidingB), b);
  EXPECT_EQ(pool.GetEntryCount(), 1u);
}

// When the entry that answered for a shared hash goes, a later text with
// that hash is still told as a collision, against the text that stayed.
TEST(StringPool, ACollisionIsToldAfterTheFirstTextOfTheHashWent) {
  StringPool pool;
  RecordingListener listener;
  pool.SetCollisionListener(&listener);
  InternedString a = pool.Intern(kCollidingA);
  InternedString b = pool.Intern(kCollidingB);
  a.Release();
  InternedString again = pool.Intern(kCollidingA);
  EXPECT_NE(again, b);
  EXPECT_EQ(pool.GetCollisionCount(), 2u);
  ASSERT_EQ(listener.reports.size(), 2u);
  EXPECT_EQ(listener.reports[1], std::string(kCollidingB) + "|" + kCollidingA);
  // With both gone the hash is free again.
  again.Release();
  b.Release();
  InternedString alone = pool.Intern(kCollidingB);
  EXPECT_EQ(pool.GetCollisionCount(), 2u);
  EXPECT_EQ(pool.GetEntryCount(), 1u);
}

// Texts of every length up to 64 (the word compares of short names and the
// general compare of the rest), each with variants that differ from it in
// one byte or in length only: every text is its own name, found again as
// that name, and the table empties when released in an order unlike the
// order of interning.
TEST(StringPool, EveryShortLengthFindsItsOwnEntry) {
  constexpr std::size_t kLongest = 64;
  std::vector<std::string> texts;
  for (std::size_t length = 1; length <= kLongest; ++length) {
    std::string base;
    for (std::size_t i = 0; i < length; ++i) base.push_back(static_cast<char>('a' + (i * 5 + 3) % 26));
    texts.push_back(base);
    for (std::size_t i = 0; i < length; ++i) {
      std::string variant = base;
      variant[i] = static_cast<char>(variant[i] ^ 0x20);
      texts.push_back(variant);
    }
  }
  StringPool pool;
  std::vector<InternedString> held;
  for (const std::string& text : texts) held.push_back(pool.Intern(Utf8String(text)));
  ASSERT_EQ(pool.GetEntryCount(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Utf8String text(texts[i]);
    const InternedString found = pool.Intern(text);
    ASSERT_EQ(found, held[i]) << texts[i];
    EXPECT_EQ(found.GetRefCount(), 2u) << texts[i];
    EXPECT_EQ(found.GetHash(), NameHash(text)) << texts[i];
    EXPECT_EQ(found.GetByteLength(), texts[i].size()) << texts[i];
    EXPECT_STREQ(found.GetString().GetBuffer(), texts[i].c_str());
  }
  for (std::size_t step = 0; step < 7; ++step) {
    for (std::size_t i = step; i < held.size(); i += 7) held[i].Release();
    for (std::size_t i = step + 1; i < 7 && i < held.size(); ++i) {
      ASSERT_EQ(pool.Intern(Utf8String(texts[i])), held[i]) << texts[i];
    }
  }
  EXPECT_EQ(pool.GetEntryCount(), 0u);
}

TEST(StringPool, EndsWithCountsCharacters) {
  const struct {
    const char* text;
    const char* tail;
    bool expected;
  } cases[] = {
      {"Class:__dummy__", ":__dummy__", true},
      {":__dummy__", ":__dummy__", true},
      {"dummy__", ":__dummy__", false},
      {"Class:run", ":__dummy__", false},
      {"\xe3\x81\x82\xe3\x81\x84", "\xe3\x81\x84", true},
      {"abc", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EndsWith(Utf8String(c.text), Utf8String(c.tail)), c.expected) << c.text;
}

}  // namespace Component::Lua::GameEngine::string_pool_test
