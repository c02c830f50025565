// Vertex stream expansion against vertices laid out by the compiler: planar
// arrays built from a vertex struct's fields must come back as the struct
// array itself, byte for byte, with bytes no element covers left alone.

#include "src/UlkaVfx/Model/VertexStream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

constexpr std::uint8_t kUntouched = 0xCD;

struct Vertex {
  float position[3];
  std::uint8_t colour[4];     // type 5
  std::uint16_t texCoord[2];  // type 7
  std::uint8_t pad[4];        // covered by no element
};
static_assert(sizeof(Vertex) == 24);

struct ElementLayout {
  std::uint8_t count;
  std::uint8_t type;
  std::int16_t offset;
  std::size_t bytes;  // of one vertex's values
};

// A stream description in this machine's order: planar arrays taken from
// the vertices' own bytes, or one interleaved block after `fill` bytes.
std::vector<std::uint8_t> Describe(const std::vector<Vertex>& vertices,
                                   const std::vector<ElementLayout>& elements, bool planar,
                                   std::uint8_t fill = 0, std::size_t shortBy = 0) {
  std::vector<std::uint8_t> s(9);
  const auto n = static_cast<std::uint16_t>(vertices.size());
  const std::uint16_t stride = sizeof(Vertex);
  std::memcpy(&s[2], &n, 2);
  std::memcpy(&s[4], &stride, 2);
  s[6] = static_cast<std::uint8_t>(elements.size());
  for (const ElementLayout& e : elements) {
    const auto size = static_cast<std::uint32_t>(planar ? e.bytes * n - shortBy : 0);
    const std::uint8_t d[3] = {e.count, e.type, 0};
    s.insert(s.end(), d, d + 3);
    s.insert(s.end(), reinterpret_cast<const std::uint8_t*>(&size),
             reinterpret_cast<const std::uint8_t*>(&size) + 4);
  }
  for (const ElementLayout& e : elements)
    s.insert(s.end(), reinterpret_cast<const std::uint8_t*>(&e.offset),
             reinterpret_cast<const std::uint8_t*>(&e.offset) + 2);
  if (planar) {
    for (const ElementLayout& e : elements)
      for (const Vertex& v : vertices) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v) + e.offset;
        s.insert(s.end(), p, p + e.bytes - (shortBy != 0 && &v == &vertices.back() ? shortBy : 0));
      }
  } else {
    s.push_back(fill);
    s.insert(s.end(), fill, 0xEE);
    const auto* p = reinterpret_cast<const std::uint8_t*>(vertices.data());
    s.insert(s.end(), p, p + vertices.size() * sizeof(Vertex));
  }
  return s;
}

std::vector<Vertex> Sample(std::size_t n) {
  std::vector<Vertex> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto f = static_cast<float>(i);
    out[i] = {{f, -2.5f * f, 0.125f + f},
              {static_cast<std::uint8_t>(i), 7, 200, 255},
              {static_cast<std::uint16_t>(1000 + i), 0xBEEF},
              {1, 2, 3, 4}};
  }
  return out;
}

// The expected destination: each vertex's bytes where an element covers
// them, the untouched fill elsewhere.
std::vector<std::uint8_t> Expected(const std::vector<Vertex>& vertices,
                                   const std::vector<ElementLayout>& copied) {
  std::vector<std::uint8_t> out(vertices.size() * sizeof(Vertex), kUntouched);
  for (std::size_t i = 0; i < vertices.size(); ++i)
    for (const ElementLayout& e : copied)
      std::memcpy(out.data() + i * sizeof(Vertex) + e.offset,
                  reinterpret_cast<const std::uint8_t*>(&vertices[i]) + e.offset, e.bytes);
  return out;
}

const ElementLayout kPosition{3, 0, offsetof(Vertex, position), 12};
const ElementLayout kColour{4, 5, offsetof(Vertex, colour), 4};
const ElementLayout kTexCoord{2, 7, offsetof(Vertex, texCoord), 4};
const ElementLayout kOtherType{2, 3, offsetof(Vertex, texCoord), 4};  // type 3 is not copied

TEST(VertexStream, PlanarAndInterleavedStreamsExpandToTheVertexArray) {
  struct Case {
    const char* name;
    std::vector<ElementLayout> elements;
    std::vector<ElementLayout> copied;
    bool planarLayout;
    std::uint32_t mode;
    std::uint32_t planarDisabled;
    std::uint8_t fill;
    std::size_t vertices;
  };
  const Case cases[] = {
      {"planar, three types",
       {kPosition, kColour, kTexCoord},
       {kPosition, kColour, kTexCoord},
       true,
       2,
       0,
       0,
       5},
      {"planar, elements listed out of order",
       {kTexCoord, kPosition, kColour},
       {kTexCoord, kPosition, kColour},
       true,
       2,
       0,
       0,
       3},
      {"planar, another type code left untouched",
       {kPosition, kOtherType, kColour},
       {kPosition, kColour},
       true,
       2,
       0,
       0,
       4},
      {"planar, no vertices", {kPosition, kColour}, {}, true, 2, 0, 0, 0},
      {"interleaved, copied whole", {kPosition}, {{0, 0, 0, sizeof(Vertex)}}, false, 1, 0, 0, 6},
      {"interleaved after fill bytes", {kPosition, kColour}, {{0, 0, 0, sizeof(Vertex)}}, false, 1, 0, 3, 2},
      {"mode 2 with planar disabled reads interleaved",
       {kPosition},
       {{0, 0, 0, sizeof(Vertex)}},
       false,
       2,
       1,
       1,
       3},
      {"interleaved, no vertices", {kPosition}, {}, false, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Vertex> vertices = Sample(c.vertices);
    const std::vector<std::uint8_t> stream = Describe(vertices, c.elements, c.planarLayout, c.fill);
    const std::uint8_t* streams[] = {stream.data()};
    VertexStreamOwner owner{streams, 1, c.mode, c.planarDisabled};
    std::vector<std::uint8_t> destination(vertices.size() * sizeof(Vertex) + 8, kUntouched);
    ASSERT_TRUE(WriteVertices(owner, 0, destination.data(), destination.size()));
    std::vector<std::uint8_t> expected = Expected(vertices, c.copied);
    expected.resize(destination.size(), kUntouched);
    EXPECT_EQ(destination, expected);
  }
}

// What the description does not back is not read or written.
TEST(VertexStream, RefusesWhatTheDescriptionDoesNotBack) {
  const std::vector<Vertex> vertices = Sample(4);
  const std::vector<std::uint8_t> planar = Describe(vertices, {kPosition, kColour}, true);
  const std::uint8_t* streams[] = {planar.data()};
  const VertexStreamOwner owner{streams, 1, 2, 0};
  std::vector<std::uint8_t> destination(vertices.size() * sizeof(Vertex), kUntouched);
  const std::vector<std::uint8_t> untouched = destination;

  // A destination shorter than n * stride, a stream index past the owner's.
  EXPECT_FALSE(WriteVertices(owner, 0, destination.data(), destination.size() - 1));
  EXPECT_FALSE(WriteVertices(owner, 1, destination.data(), destination.size()));
  EXPECT_EQ(destination, untouched);

  // An element whose planar array holds fewer than n values, and one whose
  // place passes the stride, are skipped; the others are copied.
  const std::vector<std::uint8_t> shortArray = Describe(vertices, {kColour}, true, 0, 1);
  const std::uint8_t* shortStreams[] = {shortArray.data()};
  ASSERT_TRUE(WriteVertices({shortStreams, 1, 2, 0}, 0, destination.data(), destination.size()));
  EXPECT_EQ(destination, untouched);
  const ElementLayout pastStride{3, 0, static_cast<std::int16_t>(sizeof(Vertex) - 8), 12};
  std::vector<std::uint8_t> mixed = Describe(vertices, {kPosition}, true);
  std::int16_t offset = pastStride.offset;  // the array stays, the element moves past the stride
  std::memcpy(&mixed[9 + 7], &offset, 2);
  const std::uint8_t* mixedStreams[] = {mixed.data()};
  ASSERT_TRUE(WriteVertices({mixedStreams, 1, 2, 0}, 0, destination.data(), destination.size()));
  EXPECT_EQ(destination, untouched);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
