#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Lua/Work/Memory/ContainerInterface.h"
#include "Component/source/Lua/Work/Memory/SharedWorkInterface.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace Component::Lua::GameEngine::Work::Memory::work_doubles {

// The group's shared work: one shared block [blockOffset, blockOffset +
// block size) per area, used for any type other than -1.
class GroupWorkDouble : public SharedWorkInterface {
 public:
  GroupWorkDouble(std::uint32_t blockOffset, std::uint32_t blockSize)
      : blockOffset_(blockOffset),
        blocks_{std::vector<std::uint8_t>(blockSize), std::vector<std::uint8_t>(blockSize),
                std::vector<std::uint8_t>(blockSize)} {}

  Yorb::Misc::Utf8String GetSaveWholeName() const override { return "_globalClientSave"; }
  Yorb::Misc::Utf8String GetSavePerElementName() const override { return "_memberClientSave"; }
  Yorb::Misc::Utf8String GetTempWholeName() const override { return "_globalClientTemp"; }
  Yorb::Misc::Utf8String GetTempPerElementName() const override { return "_memberClientTemp"; }
  Yorb::Misc::Utf8String GetSyncWholeName() const override { return "_globalSave"; }
  Yorb::Misc::Utf8String GetSyncWholeName2() const override { return "_globalTemp"; }
  Yorb::Misc::Utf8String GetSyncPerElementName() const override { return "_memberSave"; }
  Yorb::Misc::Utf8String GetSyncPerElementName2() const override { return "_memberTemp"; }

  void RegisterSaveRange(std::uint32_t offset, std::uint32_t size) override {
    ranges.push_back({0, offset, size});
  }
  void RegisterTempRange(std::uint32_t offset, std::uint32_t size) override {
    ranges.push_back({1, offset, size});
  }
  void RegisterSyncRange(std::uint32_t offset, std::uint32_t size) override {
    ranges.push_back({2, offset, size});
  }
  void RegisterSaveCount(std::uint32_t count) override { counts[0] = count; }
  void RegisterTempCount(std::uint32_t count) override { counts[1] = count; }
  void RegisterSyncCount(std::uint32_t count) override { counts[2] = count; }
  void RegisterSaveElement(std::uint32_t index, std::uint32_t offset, std::uint32_t size) override {
    elements.push_back({0, index, offset, size});
  }
  void RegisterTempElement(std::uint32_t index, std::uint32_t offset, std::uint32_t size) override {
    elements.push_back({1, index, offset, size});
  }
  void RegisterSyncElement(std::uint32_t index, std::uint32_t offset, std::uint32_t size) override {
    elements.push_back({2, index, offset, size});
  }

  bool IsSaveShared(const std::int16_t* type, std::uint32_t offset) override { return Shared(type, offset); }
  bool IsTempShared(const std::int16_t* type, std::uint32_t offset) override { return Shared(type, offset); }
  bool IsSyncShared(const std::int16_t* type, std::uint32_t offset) override { return Shared(type, offset); }
  void ReadSave(void* d, const std::int16_t* t, std::uint32_t o, std::uint16_t s) override {
    Get(0, d, t, o, s);
  }
  void ReadTemp(void* d, const std::int16_t* t, std::uint32_t o, std::uint16_t s) override {
    Get(1, d, t, o, s);
  }
  void ReadSync(void* d, const std::int16_t* t, std::uint32_t o, std::uint16_t s) override {
    Get(2, d, t, o, s);
  }
  void WriteSave(const std::int16_t* t, std::uint32_t o, const void* s, std::uint16_t n,
                 WorkOperatorInterface* w) override {
    Put(0, t, o, s, n, w);
  }
  void WriteTemp(const std::int16_t* t, std::uint32_t o, const void* s, std::uint16_t n,
                 WorkOperatorInterface* w) override {
    Put(1, t, o, s, n, w);
  }
  void WriteSync(const std::int16_t* t, std::uint32_t o, const void* s, std::uint16_t n,
                 WorkOperatorInterface* w) override {
    Put(2, t, o, s, n, w);
  }

  std::vector<std::uint8_t>& Block(int area) { return blocks_[area]; }

  struct Range {
    int area;
    std::uint32_t offset;
    std::uint32_t size;
  };
  struct Element {
    int area;
    std::uint32_t index;
    std::uint32_t offset;
    std::uint32_t size;
  };
  std::vector<Range> ranges;
  std::vector<Element> elements;
  std::uint32_t counts[3] = {0, 0, 0};
  int writes = 0;
  std::vector<std::int16_t> typesSeen;
  std::vector<WorkOperatorInterface*> writers;

 private:
  bool Shared(const std::int16_t* type, std::uint32_t offset) const {
    return *type != -1 && offset >= blockOffset_ && offset < blockOffset_ + blocks_[0].size();
  }
  void Get(int area, void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) {
    typesSeen.push_back(*type);
    std::memcpy(dest, blocks_[area].data() + (offset - blockOffset_), size);
  }
  void Put(int area, const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
           WorkOperatorInterface* writer) {
    typesSeen.push_back(*type);
    writers.push_back(writer);
    ++writes;
    std::memcpy(blocks_[area].data() + (offset - blockOffset_), src, size);
  }

  std::uint32_t blockOffset_;
  std::vector<std::uint8_t> blocks_[3];
};

// The synchronisers' chunk marker test.
class MarkerChecker : public SyncWriterLargeDataCheckerInterface {
 public:
  bool IsFirstChunk(const std::uint8_t* data, std::uint16_t size) const override {
    return data[size - 1] == 1;
  }
  bool IsMiddleChunk(const std::uint8_t* data, std::uint16_t size) const override {
    return data[size - 1] == 2;
  }
  bool IsLastChunk(const std::uint8_t* data, std::uint16_t size) const override {
    return data[size - 1] == 3;
  }
};

// Keeps the writers it is given by their key, as the client's synchronisers do.
class WriterSetDouble : public SyncWriterSetListenerInterface {
 public:
  explicit WriterSetDouble(bool mode = true, int* destroyed = nullptr) : mode_(mode), destroyed_(destroyed) {}
  ~WriterSetDouble() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }
  void AddWriter(std::unique_ptr<SyncWriterInterface> writer, const std::uint8_t* key) override {
    std::uint32_t k = 0;
    for (int i = 3; i >= 0; --i) k = (k << 8) | key[i];
    writers[k] = std::move(writer);
  }
  bool GetMode() const override { return mode_; }

  std::map<std::uint32_t, std::unique_ptr<SyncWriterInterface>> writers;

 private:
  bool mode_;
  int* destroyed_;
};

class ChangeListenerDouble : public ChangeListenerInterface {
 public:
  explicit ChangeListenerDouble(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~ChangeListenerDouble() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }
  void OnWrite(const ChangeNotice& notice) override { notices.push_back(notice); }
  void OnExternalChange(const ChangeNotice& notice, const std::uint32_t* pathHash, const void* tag) override {
    external.push_back(notice);
    lastPathHash = *pathHash;
    lastTag = tag;
  }
  std::int32_t PassThrough1(std::int32_t a, std::int32_t b) override { return a + b; }
  std::int32_t PassThrough2(std::int32_t a, std::int32_t b) override { return a * b; }
  std::int32_t PassThrough3(std::int32_t a, const WorkUpdateRequest& request, std::int32_t c,
                            std::int32_t d) override {
    lastRequest = request;
    return a + c + d + request.valueA;
  }

  std::vector<ChangeNotice> notices;
  std::vector<ChangeNotice> external;
  std::uint32_t lastPathHash = 0;
  const void* lastTag = nullptr;
  WorkUpdateRequest lastRequest;

 private:
  int* destroyed_;
};

}  // namespace Component::Lua::GameEngine::Work::Memory::work_doubles
