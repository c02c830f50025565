#include "tools/ToviFile/ToviFileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/ToolkitContainer.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace {

using Tovi::Utility::File;
using Tovi::Utility::ToolkitFileTest;

std::vector<char> Pattern(std::size_t size) {
  std::vector<char> out(size);
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = static_cast<char>(i * 31 + 5);
  }
  return out;
}

std::string Text(const std::vector<char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::uint32_t SizeField(const std::vector<char>& bytes) {
  std::uint32_t size = 0;
  for (int i = 3; i >= 0; --i) {
    size = size << 8 | static_cast<unsigned char>(bytes[4 + i]);
  }
  return size;
}

class ToviFileTest : public ToolkitFileTest {};

TEST_F(ToviFileTest, WrittenContainersReadBackThroughTheToolkitsReader) {
  struct Case {
    const char* label;
    std::size_t size;
  };
  const Case cases[] = {
      {"empty", 0},
      {"one byte", 1},
      {"one short of a block", 7},
      {"one block", 8},
      {"block and one", 9},
      {"two blocks", 16},
      {"many blocks", 8 * 40},
      {"partial last block", 8 * 40 + 5},
      {"a page", 4096},
      {"a page and a tail", 4099},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<char> content = Pattern(c.size);
    const std::vector<char> container = ToviFile::Wrap("out\\style.xml", content);
    ASSERT_EQ(container.size(), content.size() + Tovi::Utility::kContainerHeaderSize);
    EXPECT_EQ(std::string(container.data(), 4), "YORB");
    EXPECT_EQ(SizeField(container), c.size);
    // Whole blocks are hidden; the partial tail stays as it was.
    const std::size_t whole = c.size / 8 * 8;
    if (whole > 0) {
      EXPECT_NE(std::string(container.begin() + 8, container.begin() + 8 + whole),
                std::string(content.begin(), content.begin() + whole));
    }
    EXPECT_EQ(std::string(container.begin() + 8 + whole, container.end()),
              std::string(content.begin() + whole, content.end()));

    const auto unwrapped = ToviFile::Unwrap("style.xml", container);
    ASSERT_TRUE(unwrapped.has_value());
    EXPECT_EQ(Text(*unwrapped), Text(content));

    WriteToolkit("style.xml", Text(container));
    File file;
    ASSERT_NE(file.Load("style.xml"), nullptr);
    EXPECT_EQ(std::string(file.GetBuffer(), file.GetSize()), Text(content));
  }
}

TEST_F(ToviFileTest, DamagedContainersReadAsGarbageOfTheRightLength) {
  const std::vector<char> content = Pattern(8 * 6 + 3);
  const std::vector<char> container = ToviFile::Wrap("style.xml", content);
  struct Case {
    const char* label;
    std::vector<char> bytes;
    const char* storedAs;
    std::size_t size;
  };
  std::vector<char> flipped = container;
  flipped[8 + 12] = static_cast<char>(flipped[8 + 12] ^ 0x40);
  std::vector<char> cut(container.begin(), container.end() - 4);
  const Case cases[] = {
      {"a flipped byte", flipped, "style.xml", content.size()},
      {"cut inside a block", cut, "style.xml", content.size() - 4},
      {"stored under another name", container, "other.xml", content.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteToolkit(c.storedAs, Text(c.bytes));
    File file;
    ASSERT_NE(file.Load(c.storedAs), nullptr);
    EXPECT_EQ(file.GetSize(), c.size);
    EXPECT_NE(std::string(file.GetBuffer(), file.GetSize()), Text(content).substr(0, c.size));
  }
}

TEST_F(ToviFileTest, UnwrapRefusesBytesWithoutTheMark) {
  EXPECT_FALSE(ToviFile::Unwrap("style.xml", Pattern(16)).has_value());
  EXPECT_FALSE(ToviFile::Unwrap("style.xml", std::vector<char>{'Y', 'O', 'R'}).has_value());
  const std::vector<char> header{'Y', 'O', 'R', 'B', 0, 0};
  EXPECT_TRUE(ToviFile::Unwrap("style.xml", header).value().empty());
}

TEST_F(ToviFileTest, FileHelpersReportFailure) {
  std::vector<char> bytes{'x'};
  EXPECT_FALSE(ToviFile::ReadFileBytes(Root() + "/missing", bytes));
  EXPECT_EQ(bytes, std::vector<char>{'x'});
  EXPECT_FALSE(ToviFile::WriteFileBytes(DataRoot() + "/no/such/folder/file", bytes));
  ASSERT_TRUE(ToviFile::WriteFileBytes(DataRoot() + "/file", Pattern(3)));
  ASSERT_TRUE(ToviFile::ReadFileBytes(DataRoot() + "/file", bytes));
  EXPECT_EQ(bytes, Pattern(3));
}

}  // namespace
