#pragma once

// PRT data: stream files ("prt": named sets of coefficient blocks, coded in
// one data record and indexed by a chunk tree), loaded one block per step
// under the binding budget, and block-set files ("pbs": two arrays of at
// most 16 values). Both read their bytes while they are created (the stream
// node keeps its own copy of the decoded data until it is loaded).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

inline constexpr std::uint32_t kTypePrtStream = SceneGraph::Resource::MakeTypeCode("prt");
inline constexpr std::uint32_t kTypePrtBlockSet = SceneGraph::Resource::MakeTypeCode("pbs");

struct PrtEntry {
  std::uint32_t value = 0;
  std::uint32_t wordCount = 0;
  std::vector<std::uint8_t> bytes;  // empty when the word count is 0
};
struct PrtList {
  std::vector<PrtEntry> entries;
};
struct PrtSet {
  std::string name;
  std::vector<PrtList> lists;
};
using PrtStreamData = std::vector<PrtSet>;

class PrtStreamLoader {
 public:
  static constexpr std::uint32_t kHuffmanFlag = 0x100;
  static constexpr std::uint32_t kWordLzFlag = 0x1;
  // Decoded data beyond this is refused.
  static constexpr std::size_t kDecodedLimit = std::size_t{1} << 28;

  // Decodes the data record and reads the whole index: false (with GetError)
  // when a chunk is missing or an entry lies outside the decoded data.
  bool Start(std::uint8_t* file, std::size_t size);
  // 1 when every entry is copied, 0 when the budget ran out first.
  int Step();
  PrtStreamData TakeResult() { return std::move(result_); }
  const char* GetError() const { return error_; }
  const std::vector<std::uint8_t>& GetDecoded() const { return data_; }

 private:
  struct Work {
    std::uint32_t set;
    std::uint32_t list;
    std::uint32_t value;
    std::uint32_t offset;
    std::uint32_t size;
  };
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }

  PrtStreamData result_;
  std::vector<std::uint8_t> data_;
  std::vector<Work> work_;
  std::size_t next_ = 0;
  const char* error_ = nullptr;
};

class PRTStreamResourceNode : public SceneGraph::Resource::BindResourceNode {
 public:
  static const SceneGraph::NodeType kType;
  PRTStreamResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  ~PRTStreamResourceNode() override = default;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool Bind() override;
  std::uint8_t GetBindState() const override { return ready_; }
  bool HasFailed() const override { return error_ != nullptr; }
  bool HasData() const override { return data_ != nullptr; }
  const PrtStreamData* GetData() const { return data_.get(); }
  const char* GetError() const { return error_; }

 private:
  std::uint8_t ready_ = 0;
  std::unique_ptr<PrtStreamData> data_;
  std::unique_ptr<PrtStreamLoader> loader_;
  const char* error_ = nullptr;
};

class PRTBlockSetResourceNode : public SceneGraph::Resource::ResourceNode {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr std::uint32_t kSlots = 16;
  static constexpr std::uint32_t kHeadSize = 144;
  static constexpr std::uint32_t kSecondArrayOffset = 16;
  static constexpr std::uint32_t kFirstArrayOffset = 80;

  PRTBlockSetResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool HasFailed() const override { return count_ < 0; }
  std::int32_t GetCount() const { return count_; }
  const std::vector<std::uint32_t>& GetFirst() const { return first_; }
  const std::vector<std::uint32_t>& GetSecond() const { return second_; }

 private:
  std::int32_t count_ = -1;
  std::vector<std::uint32_t> first_;
  std::vector<std::uint32_t> second_;
};

// PRT nodes are built over copies only: no handle path.
inline constexpr SceneGraph::Resource::ResourceNodeFactoryTraits kPrtFactoryTraits{
    .fromHandle = false, .acceptsHandle = false, .acceptsHandleInFile = false, .dropFailed = true};

class PRTStreamResourceNodeFactory
    : public SceneGraph::Resource::ResourceNodeFactory<PRTStreamResourceNode, kPrtFactoryTraits> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  PRTStreamResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
};

class PRTBlockSetResourceNodeFactory
    : public SceneGraph::Resource::ResourceNodeFactory<PRTBlockSetResourceNode, kPrtFactoryTraits> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer.PRTBlockSetNode";
  PRTBlockSetResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
