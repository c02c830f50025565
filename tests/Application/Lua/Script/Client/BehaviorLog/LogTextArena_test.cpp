// The arena of arrived texts: texts added and dropped in any order keep
// their bytes until dropped, long texts get a chunk of their own, and the
// chunks are made again or freed once their texts are gone.

#include "Application/Lua/Script/Client/BehaviorLog/LogTextArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace Application::Lua::Script::Client::BehaviorLog::log_text_arena_test {
namespace {

struct Piece {
  const char* bytes;
  std::size_t length;
};

std::string Bytes(const Piece& piece) {
  return std::string(piece.bytes, piece.length);
}

TEST(LogTextArena, TextsKeepTheirBytesUntilDroppedInAnyOrder) {
  struct Case {
    const char* name;
    std::size_t texts;
    std::size_t longEvery;  // every n-th text longer than a chunk (0: none)
  };
  const Case cases[] = {
      {"many short texts over several chunks", 3000, 0},
      {"long texts between short ones", 200, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogTextArena arena;
    std::vector<std::string> expected;
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < c.texts; ++i) {
      const bool isLong = c.longEvery != 0 && i % c.longEvery == 0;
      std::string text = isLong ? std::string(LogTextArena::kChunkBytes + i, static_cast<char>('a' + i % 26))
                                : "line " + std::to_string(i);
      pieces.push_back({arena.Add(text.data(), static_cast<std::uint32_t>(text.size())), text.size()});
      expected.push_back(std::move(text));
    }
    std::vector<std::size_t> order(c.texts);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    for (std::size_t k = 0; k < order.size(); ++k) {
      const std::size_t i = order[k];
      ASSERT_EQ(expected[i], Bytes(pieces[i])) << i;
      arena.Drop(pieces[i].bytes);
      // Texts still held are untouched by the drops before them.
      if (k + 1 < order.size()) ASSERT_EQ(expected[order[k + 1]], Bytes(pieces[order[k + 1]]));
    }
    // Only the current chunk and one spare stay.
    EXPECT_LE(arena.GetChunkCount(), 2u);
  }
}

TEST(LogTextArena, EmptyTextsTakeNoRoomAndAnEmptiedChunkStartsAgain) {
  LogTextArena arena;
  EXPECT_EQ(nullptr, arena.Add("", 0));
  arena.Drop(nullptr);
  EXPECT_EQ(0u, arena.GetChunkCount());
  const char* first = arena.Add("abc", 3);
  arena.Drop(first);
  // The emptied current chunk is written from its start again.
  const char* again = arena.Add("xyz", 3);
  EXPECT_EQ(first, again);
  EXPECT_EQ("xyz", std::string(again, 3));
  EXPECT_EQ(1u, arena.GetChunkCount());
  arena.Drop(again);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::BehaviorLog::log_text_arena_test
