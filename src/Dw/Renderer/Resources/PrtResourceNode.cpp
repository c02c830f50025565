#include "src/Dw/Renderer/Resources/PrtResourceNode.h"

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/PrtDecode.h"
#include "src/Dw/Renderer/Resources/ResourceNodeDetail.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using SceneGraph::ResourceAsyncManager;

const SceneGraph::NodeType PRTStreamResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};
const SceneGraph::NodeType PRTBlockSetResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};

namespace {

constexpr std::uint32_t kSetCountOffset = 4;
constexpr std::uint32_t kFlagsOffset = 8;
constexpr std::uint32_t kDataSizeOffset = 12;
constexpr std::uint32_t kListCountOffset = 20;
constexpr std::uint32_t kEntryCountOffset = 4;
constexpr std::uint32_t kEntrySize = 12;

}  // namespace

bool PrtStreamLoader::Start(std::uint8_t* file, std::size_t size) {
  const Chunk prtc = RootFolder(file, size).Find("PRTC");
  const Chunk head = prtc.Find("HEAD");
  std::uint32_t setCount = 0, flags = 0, dataSize = 0;
  if (!head.ReadU32(kSetCountOffset, &setCount) || !head.ReadU32(kFlagsOffset, &flags) ||
      !head.ReadU32(kDataSizeOffset, &dataSize))
    return Fail("PRT stream without a readable head");
  const Chunk psb = prtc.Find("PSB");
  if (!psb || dataSize > psb.PayloadSize())
    return Fail("PRT data record missing or shorter than its head says");
  data_.assign(psb.Payload(), psb.Payload() + dataSize);
  std::vector<std::uint8_t> decoded;
  if ((flags & kHuffmanFlag) != 0 && PrtHuffmanDecode(data_.data(), data_.size(), &decoded, kDecodedLimit) &&
      !decoded.empty())
    data_.swap(decoded);
  if ((flags & kWordLzFlag) != 0 && PrtWordLzDecode(data_.data(), data_.size(), &decoded, kDecodedLimit) &&
      !decoded.empty())
    data_.swap(decoded);

  // The whole index, checked before anything is copied: every chunk the
  // heads count must be there and every entry must lie inside the data.
  if (setCount > prtc.Size() / Chunk::kHeaderSize)
    return Fail("PRT head counts more sets than the file holds");
  std::vector<Chunk> sets;
  for (Chunk c = prtc.FirstChild(); c && sets.size() < setCount; c = c.NextSibling()) {
    if (c.TagEquals("PMSC")) sets.push_back(c);
  }
  if (sets.size() != setCount) return Fail("PRT head counts sets the file does not hold");
  result_.resize(setCount);
  for (std::uint32_t s = 0; s < setCount; ++s) {
    const char* name = sets[s].ReadText("NAME");
    std::uint32_t listCount = 0;
    if (name == nullptr || !sets[s].Find("HEAD").ReadU32(kListCountOffset, &listCount))
      return Fail("PRT set without its name or head");
    result_[s].name = name;
    std::uint32_t l = 0;
    for (Chunk list = sets[s].FirstChild(); list && l < listCount; list = list.NextSibling()) {
      if (!list.TagEquals("PMS")) continue;
      std::uint32_t entryCount = 0;
      if (!list.Find("HEAD").ReadU32(kEntryCountOffset, &entryCount))
        return Fail("PRT list without its head");
      std::uint32_t e = 0;
      for (Chunk entry = list.FirstChild(); entry && e < entryCount; entry = entry.NextSibling()) {
        if (!entry.TagEquals("PSI")) continue;
        Work work{s, l, 0, 0, 0};
        if (!entry.PayloadHas(0, kEntrySize)) return Fail("PRT entry record short");
        entry.ReadU32(0, &work.offset);
        entry.ReadU32(4, &work.size);
        entry.ReadU32(8, &work.value);
        if (work.offset > data_.size() || work.size > data_.size() - work.offset)
          return Fail("PRT entry outside the decoded data");
        work_.push_back(work);
        ++e;
      }
      if (e != entryCount) return Fail("PRT list head counts entries the list does not hold");
      ++l;
    }
    if (l != listCount) return Fail("PRT set head counts lists the set does not hold");
    result_[s].lists.resize(listCount);
  }
  return true;
}

int PrtStreamLoader::Step() {
  ResourceAsyncManager* manager = ResourceAsyncManager::GetInstance();
  while (next_ < work_.size()) {
    if (manager != nullptr) manager->PushTimer();
    const Work& w = work_[next_];
    PrtEntry entry;
    entry.value = w.value;
    entry.wordCount = w.size / 4;
    if (entry.wordCount != 0) entry.bytes.assign(data_.begin() + w.offset, data_.begin() + w.offset + w.size);
    result_[w.set].lists[w.list].entries.push_back(std::move(entry));
    if (manager != nullptr) manager->PopTimer();
    ++next_;
    if (next_ >= work_.size()) break;
    if (manager != nullptr && !manager->HasTimeLeft()) return 0;
  }
  data_.clear();
  data_.shrink_to_fit();
  return 1;
}

PRTStreamResourceNode::PRTStreamResourceNode(const char* name, std::uint32_t type, const void* data,
                                             std::uint32_t size)
    : BindResourceNode(name) {
  SetType(type);
  loader_ = std::make_unique<PrtStreamLoader>();
  if (!loader_->Start(static_cast<std::uint8_t*>(const_cast<void*>(data)), size)) {
    error_ = loader_->GetError();
    loader_.reset();
    return;
  }
  JoinBinding();
}

bool PRTStreamResourceNode::Bind() {
  if (!loader_) return true;
  if (loader_->Step() == 0) return false;
  data_ = std::make_unique<PrtStreamData>(loader_->TakeResult());
  loader_.reset();
  ready_ = 1;
  return true;
}

PRTBlockSetResourceNode::PRTBlockSetResourceNode(const char* name, std::uint32_t type, const void* data,
                                                 std::uint32_t size)
    : ResourceNode(name) {
  SetType(type);
  const Chunk head = RootFolder(static_cast<std::uint8_t*>(const_cast<void*>(data)), size).Find("HEAD");
  std::uint32_t n = 0;
  // The head holds 16 slots per array: a larger count names values it does not have.
  if (!head.PayloadHas(0, kHeadSize) || !head.ReadU32(0, &n) || n > kSlots) return;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t value = 0;
    head.ReadU32(kFirstArrayOffset + 4 * i, &value);
    first_.push_back(value);
    head.ReadU32(kSecondArrayOffset + 4 * i, &value);
    second_.push_back(value);
  }
  count_ = static_cast<std::int32_t>(n);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
