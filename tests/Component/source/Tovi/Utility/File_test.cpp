#define OPENSSL_SUPPRESS_DEPRECATED
#include "Component/source/Tovi/Utility/File.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/Utility/ToolkitContainer.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "yorb/File/DataPath.h"

namespace {

using namespace std::string_literals;
using Tovi::Utility::File;
using Tovi::Utility::ToolkitFileTest;
using Yorb::Misc::Utf8String;

constexpr std::size_t kBlock = 8;

std::uint32_t LoadLittleEndian(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void StoreLittleEndian(std::uint32_t word, unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>(word >> (8 * i));
  }
}

// The container as OpenSSL's Blowfish writes it: each whole block's halves
// taken as little-endian words (left half first), the tail in the clear.
std::string ReferenceContainer(const std::string& key, const std::string& content) {
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
  std::string out = "YORB"s + std::string(4, '\0') + content;
  auto* bytes = reinterpret_cast<unsigned char*>(out.data()) + Tovi::Utility::kContainerHeaderSize;
  for (std::size_t offset = 0; offset + kBlock <= content.size(); offset += kBlock) {
    BF_LONG halves[2] = {LoadLittleEndian(bytes + offset), LoadLittleEndian(bytes + offset + 4)};
    BF_encrypt(halves, &schedule);
    StoreLittleEndian(halves[0], bytes + offset);
    StoreLittleEndian(halves[1], bytes + offset + 4);
  }
  return out;
}

std::string Loaded(const File& file) {
  return std::string(file.GetBuffer(), file.GetSize());
}

std::string Pattern(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = static_cast<char>('a' + (i * 7) % 26);
  }
  return out;
}

class ToolkitFileReaderTest : public ToolkitFileTest {};

TEST_F(ToolkitFileReaderTest, ReadsContainersAsOpenSslsBlowfishWritesThem) {
  struct Case {
    const char* label;
    const char* stored;  // the file's name below the root
    std::string key;     // the bytes that key the cipher
    std::size_t size;
  };
  const Case cases[] = {
      {"one block", "style.xml", "style.xml", 8},
      {"blocks and a partial tail", "style.xml", "style.xml", 8 * 5 + 3},
      {"name below a folder", "skin/button.xml", "button.xml", 64},
      // Five characters, six bytes: the key is the first five bytes.
      {"multi-byte name keys with its character count",
       "\xC3\xA4"
       "b.xm",
       "\xC3\xA4"
       "b.x",
       24},
      {"long name past the cipher's key range",
       "a_very_long_toolkit_file_name_that_keeps_going_past_seventy_two_bytes.xml",
       "a_very_long_toolkit_file_name_that_keeps_going_past_seventy_two_bytes.xml", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string content = Pattern(c.size);
    WriteToolkit(c.stored, ReferenceContainer(c.key, content));
    File file;
    std::string name = c.stored;
    std::replace(name.begin(), name.end(), '/', '\\');
    ASSERT_NE(file.Load(Utf8String(name)), nullptr);
    EXPECT_EQ(Loaded(file), content);
  }
}

TEST_F(ToolkitFileReaderTest, ShortAndPlainFilesKeepTheirBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string loaded;
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"plain text", "<Style/>", "<Style/>"},
      {"almost the mark", "YORb1234abcdefgh", "YORb1234abcdefgh"},
      {"mark only", "YORB", ""},
      {"header cut short", "YORB12", ""},
      {"header alone", "YORB1234", ""},
      {"header and a partial block in the clear", "YORB1234abc", "abc"},
      {"header and seven clear bytes", "YORB1234abcdefg", "abcdefg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteToolkit("file.bin", c.bytes);
    File file;
    const char* loaded = file.Load("file.bin");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded, file.GetBuffer());
    EXPECT_EQ(Loaded(file), c.loaded);
    EXPECT_EQ(loaded[file.GetSize()], '\0');
  }
}

TEST_F(ToolkitFileReaderTest, FailedLoadsAnswerNullAndForgetTheLastFile) {
  WriteToolkit("style.xml", "content");
  WriteData("secret.txt", "secret");
  File file;
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_EQ(file.GetBuffer()[0], '\0');
  ASSERT_NE(file.Load("style.xml"), nullptr);
  EXPECT_EQ(Loaded(file), "content");

  // A system path is a name below the root like any other.
  const std::string systemPath = DataRoot() + "/secret.txt";
  for (const std::string& name : {"missing.xml"s, "..\\..\\secret.txt"s, ""s, "\\"s, systemPath}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(file.Load(name.c_str()), nullptr);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetBuffer()[0], '\0');
    ASSERT_NE(file.Load("style.xml"), nullptr);
  }
}

TEST_F(ToolkitFileReaderTest, DataFilesLoadByIdAndAMissingOneAnswersNull) {
  constexpr std::uint32_t kId = 0x0A1B2C3D;
  File file;
  EXPECT_EQ(file.LoadDataFile(kId), nullptr);
  EXPECT_EQ(file.GetSize(), 0u);

  // The key of a data file is its own name.
  const std::string content = Pattern(21);
  WriteData("data/0A/1B/2C/3D.DAT", ReferenceContainer("3D.DAT", content));
  ASSERT_NE(file.LoadDataFile(kId), nullptr);
  EXPECT_EQ(Loaded(file), content);
}

TEST_F(ToolkitFileReaderTest, PlatformFilesResolveTheirVariant) {
  struct Case {
    const char* label;
    bool plainLayout;
    const char* stored;  // below the data base directory
    const char* name;
  };
  const Case cases[] = {
      {"one dot loads the name itself", true, "client/tovi/style.xml", "style.xml"},
      {"two dots in the plain layout", true, "client/tovi/skin", "skin.style.xml"},
      {"two dots find the win32 variant", false, "client/tovi/skin.win32.xml", "skin.style.xml"},
      {"two dots find another win32 variant", false, "client/tovi/menu.x86win32.xml", "menu.style.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Yorb::File::SetPlainDataLayout(c.plainLayout);
    WriteData(c.stored, c.label);
    File file;
    ASSERT_NE(file.LoadPlatformFile(Utf8String(c.name)), nullptr);
    EXPECT_EQ(Loaded(file), c.label);
  }
  Yorb::File::SetPlainDataLayout(true);
  WriteData("secret.txt", "secret");
  File file;
  EXPECT_EQ(file.LoadPlatformFile(Utf8String("..\\..\\..\\secret.txt")), nullptr);
  EXPECT_EQ(file.LoadPlatformFile(Utf8String("missing.style.xml")), nullptr);
}

}  // namespace
