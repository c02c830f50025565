#pragma once

// Shared pieces of the patch tests: patch bytes from the writer, a recorder
// of everything the reader hands out, and small file helpers.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Component/source/Patch/ZuDudezReader.h"
#include "tests/support/TempFolder.h"
#include "tools/Patch/ZuDudezWriter.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch::PatchTest {

inline std::vector<std::uint8_t> BytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A block whose data is the content itself ('N') or its zlib stream ('Z').
inline Tools::Patch::PatchBlock MakeBlock(char operation, const std::string& oldContent,
                                          const std::string& content, char compression = 'N',
                                          std::uint8_t attributes = 0) {
  Tools::Patch::PatchBlock block;
  block.operation = operation;
  block.compression = compression;
  block.attributes = attributes;
  if (!oldContent.empty() || operation != 'A') Tools::Patch::DigestOf(BytesOf(oldContent), block.oldDigest);
  if (operation != 'D') Tools::Patch::DigestOf(BytesOf(content), block.newDigest);
  block.newSize = operation == 'D' ? 0 : static_cast<std::uint32_t>(content.size());
  if (operation != 'D')
    block.data = compression == 'Z' ? Tools::Patch::Deflate(BytesOf(content)) : BytesOf(content);
  return block;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  TestSupport::TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

inline std::vector<Yorb::Misc::ErrorStack::Code> StackCodes() {
  Yorb::Misc::ErrorStack::Codes codes;
  Yorb::Misc::ErrorStack::Save(codes);
  return std::vector<Yorb::Misc::ErrorStack::Code>(codes.begin(), codes.end());
}

inline bool OnStack(Yorb::Misc::ErrorStack::Code code) {
  return Yorb::Misc::ErrorStack::Contains(code);
}

inline mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Records each listener call of a reader as one line, and answers as told.
class ReaderRecorder {
 public:
  explicit ReaderRecorder(ZuDudezReader& reader) {
    reader.OnFileHeader.Set(this, &ReaderRecorder::FileHeader);
    reader.OnOption1.Set(this, &ReaderRecorder::Option1);
    reader.OnOption2.Set(this, &ReaderRecorder::Option2);
    reader.OnOptionsDone.Set(this, &ReaderRecorder::OptionsDone);
    reader.OnFreeSpace.Set(this, &ReaderRecorder::FreeSpace);
    reader.OnEntryBegin.Set(this, &ReaderRecorder::EntryBegin);
    reader.OnBlockHeader.Set(this, &ReaderRecorder::BlockHeader);
    reader.OnBlockData.Set(this, &ReaderRecorder::BlockData);
    reader.OnEntryEnd.Set(this, &ReaderRecorder::EntryEnd);
    reader.OnAddDirectory.Set(this, &ReaderRecorder::AddDirectory);
    reader.OnDeleteDirectory.Set(this, &ReaderRecorder::DeleteDirectory);
  }

  std::vector<std::string> events;
  std::string data;
  std::uint32_t largestPiece = 0;
  // The listener named here answers `answer` instead of reading on.
  std::string failing;
  int answer = -1;

  int FileHeader(const Yorb::Misc::Utf8String&, const FileHeaderV2& header, void*) {
    return Note("header v" + std::to_string(header.version) + " n" + std::to_string(header.entryCount),
                "header");
  }
  int Option1(bool value, void*) { return Note(std::string("option1 ") + (value ? "1" : "0"), "option1"); }
  int Option2(bool value, void*) { return Note(std::string("option2 ") + (value ? "1" : "0"), "option2"); }
  int OptionsDone(void*) { return Note("options done", "options"); }
  int FreeSpace(const ApplyFreeSpace& space, void*) {
    return Note("free " + std::to_string(space.first) + " " + std::to_string(space.second), "free");
  }
  int EntryBegin(const Yorb::Misc::Utf8String& path, unsigned int blocks, void*) {
    return Note("entry " + std::string(path.GetBuffer()) + " " + std::to_string(blocks), "entry");
  }
  int BlockHeader(const DeltaDataHeaderV2& header, void*) {
    return Note(std::string("block ") + header.operation + header.compression + " " +
                    std::to_string(header.dataSize) + " " + std::to_string(header.newSize) + " a" +
                    std::to_string(header.attributes),
                "block");
  }
  int BlockData(const unsigned char* bytes, unsigned int count, unsigned int left, void*) {
    data.append(reinterpret_cast<const char*>(bytes), count);
    largestPiece = std::max(largestPiece, count);
    if (failing == "data") return answer;
    if (left == 0) events.push_back("data " + std::to_string(data.size()));
    return 0;
  }
  int EntryEnd(const Yorb::Misc::Utf8String& path, void*) {
    return Note("end " + std::string(path.GetBuffer()), "end");
  }
  int AddDirectory(const Yorb::Misc::Utf8String& path, void*) {
    return Note("adir " + std::string(path.GetBuffer()), "adir");
  }
  int DeleteDirectory(const Yorb::Misc::Utf8String& path, void*) {
    return Note("deld " + std::string(path.GetBuffer()), "deld");
  }

 private:
  int Note(const std::string& event, const char* name) {
    events.push_back(event);
    return failing == name ? answer : 0;
  }
};

}  // namespace Component::Patch::PatchTest
