#include "Component/source/Patch/ZuDudezReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Component/source/Patch/PatchErrors.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"

namespace Component::Patch::zududez_reader_test {

using PatchTest::BytesOf;
using PatchTest::MakeBlock;
using PatchTest::ReaderRecorder;
using PatchTest::StackCodes;
using Tools::Patch::ZuDudezWriter;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<ErrorStack::Code>;

void PutBig32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A small valid patch: header, free space, both options, a directory, an
// entry of two blocks and a directory removal.
Bytes ValidPatch(std::uint8_t version) {
  ZuDudezWriter writer(version);
  writer.WriteFileHeader(1);
  writer.WriteFreeSpace(1000, 2000);
  writer.WriteOption(1, 1);
  writer.WriteOption(2, 0);
  writer.WriteAddDirectory("dir");
  writer.WriteEntry("dir/file.bin", {MakeBlock('A', "", "first"), MakeBlock('M', "first", "second", 'Z', 2)});
  writer.WriteDeleteDirectory("old");
  return writer.GetBytes();
}

class ReaderTest : public ::testing::Test {
 protected:
  bool ReadBytes(const Bytes& bytes) {
    PatchTest::WriteFile(path_, bytes);
    return reader_.Read(Utf8String(path_.string()), nullptr);
  }

  TestSupport::TempFolder folder_{"corvane_patch_reader_"};
  std::filesystem::path path_ = folder_ / "patch.zdz";
  ZuDudezReader reader_;
};

TEST_F(ReaderTest, HandsEveryRecordToItsListenerInFileOrder) {
  for (const std::uint8_t version : {std::uint8_t{1}, std::uint8_t{2}}) {
    ZuDudezReader reader;
    ReaderRecorder recorder(reader);
    PatchTest::WriteFile(path_, ValidPatch(version));
    ASSERT_TRUE(reader.Read(Utf8String(path_.string()), nullptr)) << int(version);
    const std::string compressedSize = std::to_string(Tools::Patch::Deflate(BytesOf("second")).size());
    const std::string newSize = version == 2 ? "6" : "0";
    const std::vector<std::string> expected = {
        "header v" + std::to_string(version) + " n1",
        "free 1000 2000",
        "option1 1",
        "option2 0",
        "options done",
        "adir dir",
        "entry dir/file.bin 2",
        std::string("block AN 5 ") + (version == 2 ? "5" : "0") + " a0",
        "data 5",
        "block MZ " + compressedSize + " " + newSize + " a2",
        "data " + std::to_string(5 + std::stoi(compressedSize)),
        "end dir/file.bin",
        "deld old"};
    EXPECT_EQ(recorder.events, expected) << int(version);
    EXPECT_TRUE(ErrorStack::IsEmpty());
  }
}

TEST_F(ReaderTest, DefaultListenersSkipEveryEntryAndSucceed) {
  EXPECT_TRUE(ReadBytes(ValidPatch(2)));
}

TEST_F(ReaderTest, DataComesInPiecesOfAtMost2048BytesWithTheRestCounted) {
  std::string content(5000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  writer.WriteEntry("big", {MakeBlock('A', "", content)});
  std::vector<unsigned int> rests;
  ReaderRecorder recorder(reader_);
  struct Rests {
    std::vector<unsigned int>* rests;
    std::string* data;
    int Data(const unsigned char* bytes, unsigned int count, unsigned int left, void*) {
      EXPECT_LE(count, ZuDudezReader::kPieceSize);
      data->append(reinterpret_cast<const char*>(bytes), count);
      rests->push_back(left);
      return 0;
    }
  } listener{&rests, &recorder.data};
  reader_.OnBlockData.Set(&listener, &Rests::Data);
  ASSERT_TRUE(ReadBytes(writer.GetBytes()));
  EXPECT_EQ(recorder.data, content);
  EXPECT_EQ(rests, (std::vector<unsigned int>{2952, 904, 0}));
}

TEST_F(ReaderTest, FileOfSignatureAndHeaderOnlyReads) {
  ZuDudezWriter writer(1);
  writer.WriteFileHeader(0);
  ReaderRecorder recorder(reader_);
  ASSERT_TRUE(ReadBytes(writer.GetBytes()));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"header v1 n0", "options done"}));
}

TEST_F(ReaderTest, UnknownChunksAndOptionKindsArePassedOverByTheirSize) {
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  const Bytes unknownKind = {0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 'x', 'y'};
  writer.WriteChunk({'A', 'P', 'L', 'Y'}, unknownKind.data(), static_cast<std::uint32_t>(unknownKind.size()));
  writer.WriteOption(2, 1);
  // Free space after an option is out of its place: passed over as well.
  writer.WriteFreeSpace(1, 2);
  const Bytes odd = BytesOf("ETRY inside an unknown chunk is no entry");
  writer.WriteChunk({'X', 'T', 'R', 'A'}, odd.data(), static_cast<std::uint32_t>(odd.size()));
  writer.WriteEntry("after", {MakeBlock('A', "", "x")});
  ReaderRecorder recorder(reader_);
  ASSERT_TRUE(ReadBytes(writer.GetBytes()));
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"header v2 n1", "option2 1", "options done", "entry after 1",
                                      "block AN 1 1 a0", "data 1", "end after"}));
}

struct BadFile {
  const char* name;
  std::function<Bytes()> make;
  Codes expected;  // oldest first, as the stack holds them
};

Bytes WithHeader(std::function<void(ZuDudezWriter&)> rest, std::uint8_t version = 2) {
  ZuDudezWriter writer(version);
  writer.WriteFileHeader(1);
  rest(writer);
  return writer.GetBytes();
}

Bytes EntryWithSize(std::uint32_t extra) {
  // A correct entry chunk whose size field claims `extra` more bytes, with
  // that many bytes and a CRC that covers them.
  ZuDudezWriter plain(2);
  plain.WriteEntry("f", {MakeBlock('A', "", "abc")});
  Bytes chunk(plain.GetBytes().begin() + 12, plain.GetBytes().end() - 4);
  const std::uint32_t size = (std::uint32_t{chunk[0]} << 24 | std::uint32_t{chunk[1]} << 16 |
                              std::uint32_t{chunk[2]} << 8 | chunk[3]) +
                             extra;
  Bytes payload(chunk.begin() + 8, chunk.end());
  payload.insert(payload.end(), extra, 0);
  return WithHeader([&](ZuDudezWriter& writer) {
    writer.WriteChunk({'E', 'T', 'R', 'Y'}, payload.data(), size);
  });
}

const BadFile kBadFiles[] = {
    {"signature only", [] { return ZuDudezWriter(2).GetBytes(); }, {20654, 20652, 20630}},
    {"short signature",
     [] {
       return Bytes{0x91, 'Z', 'U'};
     },
     {20628}},
    {"other signature",
     [] {
       Bytes bytes = ZuDudezWriter(2).GetBytes();
       bytes[1] = 'X';
       return bytes;
     },
     {20629}},
    {"first chunk not a header",
     [] {
       ZuDudezWriter writer(2);
       writer.WriteOption(1, 1);
       return writer.GetBytes();
     },
     {20644, 20630}},
    {"header larger than 20 bytes",
     [] {
       ZuDudezWriter writer(2);
       const Bytes payload(21, 0);
       writer.WriteChunk({'F', 'H', 'D', 'R'}, payload.data(), 21);
       return writer.GetBytes();
     },
     {20712, 20630}},
    {"format version 3",
     [] {
       ZuDudezWriter writer(3);
       writer.WriteFileHeader(0);
       return writer.GetBytes();
     },
     {20696, 20630}},
    {"flipped header byte",
     [] {
       ZuDudezWriter writer(2);
       writer.WriteFileHeader(0);
       Bytes bytes = writer.GetBytes();
       bytes[12 + 8 + 11] ^= 0x01;
       return bytes;
     },
     {20643, 20641, 20630}},
    {"flipped entry byte",
     [] {
       Bytes bytes = WithHeader([](ZuDudezWriter& w) { w.WriteEntry("f", {MakeBlock('A', "", "payload")}); });
       bytes[bytes.size() - 6] ^= 0x40;
       return bytes;
     },
     {20643, 20641, 20638}},
    {"flipped directory byte",
     [] {
       Bytes bytes = WithHeader([](ZuDudezWriter& w) { w.WriteAddDirectory("dir"); });
       bytes[bytes.size() - 12] ^= 0x01;
       return bytes;
     },
     {20643, 20641, 20704}},
    {"entry one byte larger than its content", [] { return EntryWithSize(1); }, {20648, 20638}},
    {"path longer than 3 MiB",
     [] {
       Bytes payload;
       PutBig32(payload, 0x300001);
       payload.resize(payload.size() + 16, 0);
       return WithHeader([&](ZuDudezWriter& w) {
         w.WriteChunk({'E', 'T', 'R', 'Y'}, payload.data(), static_cast<std::uint32_t>(payload.size()));
       });
     },
     {20706, 20645, 20638}},
    {"path longer than its chunk",
     [] {
       Bytes payload;
       PutBig32(payload, 40);
       payload.resize(payload.size() + 16, 'a');
       return WithHeader([&](ZuDudezWriter& w) {
         w.WriteChunk({'E', 'T', 'R', 'Y'}, payload.data(), static_cast<std::uint32_t>(payload.size()));
       });
     },
     {20706, 20638}},
    {"block data reaching past the entry",
     [] {
       Tools::Patch::PatchBlock block = MakeBlock('A', "", "abc");
       ZuDudezWriter plain(2);
       plain.WriteEntry("f", {block});
       Bytes payload(plain.GetBytes().begin() + 20, plain.GetBytes().end() - 4);
       // data size field of the only block: 4 (path length) + 1 + 4 (count) + 48.
       payload[4 + 1 + 4 + 48 + 3] = 200;
       return WithHeader([&](ZuDudezWriter& w) {
         w.WriteChunk({'E', 'T', 'R', 'Y'}, payload.data(), static_cast<std::uint32_t>(payload.size()));
       });
     },
     {20648, 20638}},
    {"free space shorter than its fields",
     [] {
       ZuDudezWriter writer(2);
       writer.WriteFileHeader(0);
       const Bytes payload(12, 0);
       writer.WriteChunk({'A', 'P', 'F', 'S'}, payload.data(), 12);
       return writer.GetBytes();
     },
     {20706, 20703}},
    {"directory tail of the wrong size",
     [] {
       Bytes payload;
       PutBig32(payload, 1);
       payload.push_back('d');
       payload.resize(payload.size() + 7, 0);
       return WithHeader([&](ZuDudezWriter& w) {
         w.WriteChunk({'D', 'E', 'L', 'D'}, payload.data(), static_cast<std::uint32_t>(payload.size()));
       });
     },
     {20648, 20705}},
    {"file ends inside the next chunk's header",
     [] {
       Bytes bytes = WithHeader([](ZuDudezWriter&) {});
       bytes.push_back(0);
       bytes.push_back(0);
       return bytes;
     },
     {20600, 20649, 20703}},
    {"file ends inside a chunk size",
     [] {
       Bytes bytes = WithHeader([](ZuDudezWriter& w) { w.WriteAddDirectory("d"); });
       bytes.push_back(0);
       bytes.push_back(0);
       return bytes;
     },
     {20600, 20646, 20652}},
    {"file ends inside a payload",
     [] {
       Bytes bytes = WithHeader([](ZuDudezWriter& w) { w.WriteEntry("f", {MakeBlock('A', "", "payload")}); });
       bytes.resize(bytes.size() - 10);
       return bytes;
     },
     {20600, 20645, 20638}},
    {"option chunk too small for its value",
     [] {
       Bytes payload;
       PutBig32(payload, 1);
       PutBig32(payload, 0);
       return WithHeader([&](ZuDudezWriter& w) {
         w.WriteChunk({'A', 'P', 'L', 'Y'}, payload.data(), static_cast<std::uint32_t>(payload.size()));
       });
     },
     {20706, 20651}},
};

TEST_F(ReaderTest, MalformedFilesFailWithTheirCodes) {
  for (const BadFile& bad : kBadFiles) {
    ZuDudezReader reader;
    ReaderRecorder recorder(reader);
    PatchTest::WriteFile(path_, bad.make());
    EXPECT_FALSE(reader.Read(Utf8String(path_.string()), nullptr)) << bad.name;
    EXPECT_EQ(StackCodes(), bad.expected) << bad.name;
  }
}

TEST_F(ReaderTest, MissingFileFailsToOpen) {
  EXPECT_FALSE(reader_.Read(Utf8String((folder_ / "none").string()), nullptr));
  EXPECT_EQ(StackCodes(), Codes{20639});
}

struct FailingListener {
  const char* listener;
  int answer;
  Codes expected;
};

const FailingListener kFailingListeners[] = {
    {"header", -1, {20631, 20630}},  {"free", -1, {20702, 20703}},    {"option1", -1, {20635, 20651}},
    {"option2", -1, {20653, 20651}}, {"options", -1, {20636, 20651}}, {"entry", -1, {20634, 20638}},
    {"entry", 2, {20634, 20638}},    {"block", -1, {20633, 20638}},   {"block", 5, {20633, 20638}},
    {"data", -1, {20632, 20638}},    {"end", -1, {20637, 20638}},     {"adir", -1, {20707, 20704}},
    {"deld", -1, {20708, 20705}},
};

TEST_F(ReaderTest, RefusingListenersFailWithTheirCodes) {
  for (const FailingListener& failing : kFailingListeners) {
    ZuDudezReader reader;
    ReaderRecorder recorder(reader);
    recorder.failing = failing.listener;
    recorder.answer = failing.answer;
    PatchTest::WriteFile(path_, ValidPatch(2));
    EXPECT_FALSE(reader.Read(Utf8String(path_.string()), nullptr)) << failing.listener;
    EXPECT_EQ(StackCodes(), failing.expected) << failing.listener << " " << failing.answer;
  }
}

TEST_F(ReaderTest, AListenersOwnCodeStaysInPlaceOfTheReaders) {
  struct OwnCode {
    int Begin(const Utf8String&, unsigned int, void*) {
      ErrorStack::Push(12345);
      return -1;
    }
  } listener;
  reader_.OnEntryBegin.Set(&listener, &OwnCode::Begin);
  EXPECT_FALSE(ReadBytes(ValidPatch(2)));
  EXPECT_EQ(StackCodes(), (Codes{12345, 20638}));
}

TEST_F(ReaderTest, SkippingTheRestOfABlockReadsOnAtTheNextOne) {
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  writer.WriteEntry("f", {MakeBlock('A', "", std::string(3000, 'a')), MakeBlock('A', "", "tail")});
  struct FirstPieceOnly {
    std::string data;
    int Data(const unsigned char* bytes, unsigned int count, unsigned int, void*) {
      data.append(reinterpret_cast<const char*>(bytes), count);
      return 1;
    }
  } listener;
  ReaderRecorder recorder(reader_);
  reader_.OnBlockData.Set(&listener, &FirstPieceOnly::Data);
  ASSERT_TRUE(ReadBytes(writer.GetBytes()));
  EXPECT_EQ(listener.data, std::string(2048, 'a') + "tail");
}

TEST_F(ReaderTest, AThrownCodeEndsTheReadWithTheThrowersStack) {
  struct Thrower {
    int Begin(const Utf8String&, unsigned int, void*) { ErrorStack::Throw(20601); }
  } listener;
  reader_.OnEntryBegin.Set(&listener, &Thrower::Begin);
  EXPECT_FALSE(ReadBytes(ValidPatch(1)));
  EXPECT_EQ(StackCodes(), Codes{20601});
}

TEST(ListenerSlotTest, ReplacementsComeAndGoAndTheDefaultStays) {
  ListenerSlot<int, int> slot([](int value) { return value + 1; });
  EXPECT_TRUE(slot.IsDefault());
  EXPECT_EQ(slot.Invoke(1), 2);
  struct Doubler {
    int factor;
    int Call(int value) { return value * factor; }
  } twice{2}, thrice{3};
  slot.Set(&twice, &Doubler::Call);
  slot.Set(&thrice, &Doubler::Call);
  EXPECT_EQ(slot.Invoke(5), 15);
  slot.Reset();
  EXPECT_TRUE(slot.IsDefault());
  EXPECT_EQ(slot.Invoke(5), 6);
}

}  // namespace Component::Patch::zududez_reader_test
