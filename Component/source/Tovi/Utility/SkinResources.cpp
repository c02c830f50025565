#include "Component/source/Tovi/Utility/SkinResources.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/StyleFileXml.h"
#include "Component/source/Tovi/Utility/StyleValueText.h"
#include "Component/source/Xml/DOMParser.h"

namespace Tovi::Utility {

namespace {

using Component::Xml::DOM_Node;

// A cell table larger than this is refused (left without cells): the
// counts come from the file, and the table is allocated before its cells
// are read.
constexpr std::int64_t kMaxSkinCells = 4096;

constexpr std::string_view kSkinImageExtension = ".win32.gtex";

// The attributes every skin element has come first in each kind's list.
enum SkinAttributeIndex : std::size_t {
  kSkinName,
  kSkinHitMargin,
  kSkinMarginText,
  kSkinBorderThickness,
  kSkinOwnAttributes,
};

constexpr std::array<std::string_view, 4> kPlainSkinAttributes{"Name", "HitMargin", "SkinMargin",
                                                               "SkinBorderThickness"};
constexpr std::array<std::string_view, 5> kImageSkinAttributes{"Name", "HitMargin", "SkinMargin",
                                                               "SkinBorderThickness", "ImageSource"};
constexpr std::array<std::string_view, 6> kCellSkinAttributes{
    "Name", "HitMargin", "SkinMargin", "SkinBorderThickness", "Cells", "VisualFilter"};
constexpr std::array<std::string_view, 9> kGradientSkinAttributes{
    "Name",       "HitMargin",   "SkinMargin", "SkinBorderThickness", "TopLeft", "TopRight",
    "BottomLeft", "BottomRight", "Pattern"};
constexpr std::array<std::string_view, 1> kCellSkinsAttributes{"Source"};
constexpr std::array<std::string_view, 2> kCellAttributes{"Rectangle", "DrawMode"};
constexpr std::array<std::string_view, 2> kSkinReferenceAttributes{"SkinElement", "IsMinimumSize"};
constexpr std::array<std::string_view, 4> kSequenceAttributes{"Operation", "Parameter", "Time",
                                                              "SkinElement"};

// The value of each hexadecimal digit; 0 for any other byte.
constexpr std::array<std::uint8_t, 256> kGradientHexDigits = [] {
  std::array<std::uint8_t, 256> digits{};
  for (int c = '0'; c <= '9'; ++c) digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c)
    digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c)
    digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
  return digits;
}();

std::uint32_t GradientHexDigit(char c) {
  return kGradientHexDigits[static_cast<unsigned char>(c)];
}

SkinMargins ReadSkinMargins(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  std::array<float, 4> numbers{};
  if (ReadStyleNumbers(text, numbers) == numbers.size()) {
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
  }
  return {numbers[0], numbers[0], numbers[0], numbers[0]};
}

SkinDrawMode ReadSkinDrawMode(std::string_view text) {
  if (text == "Tiling") {
    return SkinDrawMode::kTiling;
  }
  if (text == "ConstantSize") {
    return SkinDrawMode::kConstantSize;
  }
  // "Stretch", and any other name.
  return SkinDrawMode::kStretch;
}

// '#' and eight digits AARRGGBB, taken from the 2nd to the 9th character;
// a missing or non-digit character counts as 0.
std::uint32_t ReadGradientColour(std::string_view text) {
  std::uint32_t value = 0;
  for (std::size_t i = 1; i <= 8; ++i) {
    value = (value << 4) | (i < text.size() ? GradientHexDigit(text[i]) : 0);
  }
  return PackColourBytes(value >> 16, value >> 8, value, value >> 24);
}

}  // namespace

const SkinCellTable* Skin::GetCellTable() const {
  return cellTable_ ? &*cellTable_ : nullptr;
}

const SkinGradient* Skin::GetGradient() const {
  return gradient_ ? &*gradient_ : nullptr;
}

std::string MakeSkinImagePath(std::string_view path) {
  // The separators do not move the last '.': cut first, then copy once.
  const std::string_view stem = path.substr(0, path.rfind('.'));
  std::string result;
  result.reserve(stem.size() + kSkinImageExtension.size());
  result.append(stem);
  std::replace(result.begin(), result.end(), '/', '\\');
  result.append(kSkinImageExtension);
  return result;
}

// Reads one skin file's document into its SkinResources. Each element's
// attributes are taken in one pass; texts the reader keeps only while it
// reads (label and reference names) are views of the document.
class SkinFileReader {
 public:
  explicit SkinFileReader(SkinResources& file) : file_(file) {}

  void Read(const DOM_Node& root) {
    file_.nextId_ = 1;
    Reserve(root);
    for (const DOM_Node* group : root.GetChildren()) {
      if (HasNodeName(*group, "ImageSkins")) {
        ReadImageSkins(*group);
      } else if (HasNodeName(*group, "CellSkins")) {
        ReadCellSkins(*group);
      } else if (HasNodeName(*group, "MergedSkins")) {
        ReadMergedSkins(*group);
      } else if (HasNodeName(*group, "AnimationSkins")) {
        ReadAnimationSkins(*group);
      } else if (HasNodeName(*group, "GradientSkins")) {
        ReadGradientSkins(*group);
      }
    }
    Link();
  }

 private:
  struct PendingReference {
    std::string_view skinName;
    Skin* merged = nullptr;
    bool isMinimumSize = true;
  };

  // The index and the image list sized once for the file's skins and cell
  // groups (an upper bound: children that are no skins count too).
  void Reserve(const DOM_Node& root) {
    std::size_t skins = 0;
    std::size_t images = 0;
    for (const DOM_Node* group : root.GetChildren()) {
      skins += group->GetChildCount();
      if (HasNodeName(*group, "CellSkins")) {
        ++images;
      } else if (HasNodeName(*group, "ImageSkins")) {
        images += group->GetChildCount();
      }
    }
    file_.index_.Reserve(file_.index_.GetSize() + skins);
    file_.images_.reserve(file_.images_.size() + images);
  }

  // The skin to read an element into: its own entry in the skins map when
  // its Name is free, else a scratch skin that is dropped afterwards (the
  // first skin of a name wins). Either way it takes the next id and its
  // margins. Finish makes an entered skin findable.
  template <std::size_t N>
  Skin& Begin(SkinKind kind, const std::array<std::string_view, N>& attributes) {
    static_assert(N >= kSkinOwnAttributes);
    const std::int32_t id = file_.nextId_;
    if (file_.nextId_ < std::numeric_limits<std::int32_t>::max()) {
      ++file_.nextId_;
    }
    const auto [entry, made] = file_.skins_.try_emplace(std::string(attributes[kSkinName]), kind, id);
    Skin* skin = nullptr;
    if (made) {
      entered_ = &*entry;
      skin = &entry->second;
    } else {
      entered_ = nullptr;
      scratch_.emplace(kind, id);
      skin = &*scratch_;
    }
    skin->hitMargin_ = ReadSkinMargins(attributes[kSkinHitMargin]);
    skin->borderThickness_ = ReadSkinMargins(attributes[kSkinBorderThickness]);
    const SkinMargins margin = ReadSkinMargins(attributes[kSkinMarginText]);
    skin->skinMargin_ = {margin[0], margin[1], margin[0] + margin[2], margin[1] + margin[3]};
    return *skin;
  }

  // Answers whether the skin Begin gave was entered.
  bool Finish() {
    if (entered_ == nullptr) {
      scratch_.reset();
      return false;
    }
    file_.index_.Insert(entered_->first, &entered_->second);
    entered_ = nullptr;
    return true;
  }

  // The skin's cell table, its cells from the skin's memory.
  static SkinCellTable& EmplaceCellTable(Skin& skin) {
    // Made with the allocator: a pmr list assigned to keeps its own.
    return skin.cellTable_.emplace(SkinCellTable{.cells = std::pmr::vector<SkinCell>(skin.get_allocator())});
  }

  std::int32_t RegisterImage(std::string_view path) {
    file_.images_.push_back(MakeSkinImagePath(path));
    return static_cast<std::int32_t>(file_.images_.size() - 1);
  }

  void ReadImageSkins(const DOM_Node& group) {
    for (const DOM_Node* element : group.GetChildren()) {
      if (!HasNodeName(*element, "ImageSkin")) {
        continue;
      }
      const auto attributes = ReadAttributeTexts<kImageSkinAttributes>(*element);
      Skin& skin = Begin(SkinKind::kImage, attributes);
      SkinCellTable& table = EmplaceCellTable(skin);
      table.rows = 1;
      table.columns = 1;
      table.cells.resize(1);
      table.image = RegisterImage(attributes[kSkinOwnAttributes]);
      Finish();
    }
  }

  static void ReadCell(const DOM_Node& element, SkinCell& cell) {
    const auto attributes = ReadAttributeTexts<kCellAttributes>(element);
    std::array<std::int32_t, 4> rectangle{};
    ReadStyleIntegers(attributes[0], rectangle);
    const float x = static_cast<float>(rectangle[0]);
    const float y = static_cast<float>(rectangle[1]);
    const float width = static_cast<float>(rectangle[2]);
    const float height = static_cast<float>(rectangle[3]);
    cell = SkinCell{ReadSkinDrawMode(attributes[1]), x, x + width, y, y + height};
  }

  void ReadCellSkin(const DOM_Node& element, std::int32_t image) {
    const auto attributes = ReadAttributeTexts<kCellSkinAttributes>(element);
    Skin& skin = Begin(SkinKind::kCell, attributes);
    SkinCellTable* table = &EmplaceCellTable(skin);
    std::array<std::int32_t, 2> counts{};
    ReadStyleIntegers(attributes[kSkinOwnAttributes], counts);
    table->columns = counts[0];
    table->rows = counts[1];
    table->visualFilter = ReadStyleInteger(attributes[kSkinOwnAttributes + 1]);
    table->image = image;
    const std::int64_t total = std::int64_t{table->columns} * table->rows;
    if (table->columns < 0 || table->rows < 0 || total > kMaxSkinCells) {
      ReportRefusedStyleFile("skin", file_.name_, "a cell table is larger than the reader allows");
      table->columns = 0;
      table->rows = 0;
    } else {
      // Cells the file does not give stay zero-sized Stretch cells; cells
      // beyond the table are ignored.
      table->cells.resize(static_cast<std::size_t>(total));
      const DOM_Node* first = element.GetFirstChild();
      const DOM_Node& holder = first != nullptr && HasNodeName(*first, "CellSkin.Cells") ? *first : element;
      std::size_t next = 0;
      for (const DOM_Node* cell : holder.GetChildren()) {
        if (next >= table->cells.size()) {
          break;
        }
        if (HasNodeName(*cell, "Cell")) {
          ReadCell(*cell, table->cells[next++]);
        }
      }
    }
    Finish();
  }

  void ReadCellSkins(const DOM_Node& group) {
    const std::array<std::string_view, 1> source = ReadAttributeTexts<kCellSkinsAttributes>(group);
    const std::int32_t image = RegisterImage(source[0]);
    for (const DOM_Node* element : group.GetChildren()) {
      if (HasNodeName(*element, "CellSkin")) {
        ReadCellSkin(*element, image);
      }
    }
  }

  void ReadMergedSkins(const DOM_Node& group) {
    for (const DOM_Node* element : group.GetChildren()) {
      if (!HasNodeName(*element, "MergedSkin")) {
        continue;
      }
      Skin& skin = Begin(SkinKind::kMerged, ReadAttributeTexts<kPlainSkinAttributes>(*element));
      const std::size_t firstReference = pending_.size();
      for (const DOM_Node* holder : element->GetChildren()) {
        if (!HasNodeName(*holder, "MergedSkin.SkinReferences")) {
          continue;
        }
        for (const DOM_Node* reference : holder->GetChildren()) {
          if (HasNodeName(*reference, "SkinReference")) {
            const auto attributes = ReadAttributeTexts<kSkinReferenceAttributes>(*reference);
            pending_.push_back(PendingReference{attributes[0], &skin, attributes[1] != "False"});
          }
        }
      }
      // A skin whose name is taken is not kept, so its references are not
      // kept either (they would point at a dropped skin).
      if (!Finish()) {
        pending_.resize(firstReference);
      }
    }
  }

  void ReadGradientSkins(const DOM_Node& group) {
    for (const DOM_Node* element : group.GetChildren()) {
      if (!HasNodeName(*element, "GradientSkin")) {
        continue;
      }
      const auto attributes = ReadAttributeTexts<kGradientSkinAttributes>(*element);
      Skin& skin = Begin(SkinKind::kGradient, attributes);
      SkinGradient* gradient = &skin.gradient_.emplace();
      gradient->topLeft = ReadGradientColour(attributes[kSkinOwnAttributes]);
      gradient->topRight = ReadGradientColour(attributes[kSkinOwnAttributes + 1]);
      gradient->bottomLeft = ReadGradientColour(attributes[kSkinOwnAttributes + 2]);
      gradient->bottomRight = ReadGradientColour(attributes[kSkinOwnAttributes + 3]);
      gradient->pattern = attributes[kSkinOwnAttributes + 4] == "Pattern2" ? 1 : 0;
      Finish();
    }
  }

  // A label's position, by name; the first label of a name wins.
  struct AnimationLabel {
    std::string_view name;
    std::int32_t position = 0;
  };

  void ReadSequence(const DOM_Node& element, std::pmr::vector<AnimationOperation>& operations) {
    const auto attributes = ReadAttributeTexts<kSequenceAttributes>(element);
    const std::string_view operation = attributes[0];
    const std::string_view parameter = attributes[1];
    const auto position = static_cast<std::int32_t>(operations.size());
    AnimationOperation op;
    if (operation == "Label") {
      op.kind = AnimationOperationKind::kLabel;
      op.target = position;
      if (FindLabel(parameter) == nullptr) {
        labels_.push_back(AnimationLabel{parameter, position});
      }
    } else if (operation == "Goto") {
      op.kind = AnimationOperationKind::kGoto;
      const std::size_t comma = parameter.find(',');
      const AnimationLabel* found = FindLabel(parameter.substr(0, comma));
      op.target = found != nullptr ? found->position : 0;
      op.repeatCount = comma != std::string_view::npos ? ReadStyleInteger(parameter.substr(comma + 1)) : 0;
    } else if (operation == "Scroll") {
      op.kind = AnimationOperationKind::kScroll;
      std::array<float, 2> speeds{};
      ReadStyleNumbers(parameter, speeds);
      op.speedX = speeds[0];
      op.speedY = speeds[1];
      op.time = ReadStyleInteger(attributes[2]);
    } else if (operation == "None" || operation.empty()) {
      op.kind = AnimationOperationKind::kShow;
      const std::string_view skinName = attributes[3];
      op.skin = skinName == "NULL" ? nullptr : file_.FindSkin(skinName);
      op.time = ReadStyleInteger(attributes[2]);
    } else {
      return;
    }
    operations.push_back(op);
  }

  const AnimationLabel* FindLabel(std::string_view name) const {
    for (const AnimationLabel& label : labels_) {
      if (label.name == name) {
        return &label;
      }
    }
    return nullptr;
  }

  void ReadAnimationSkins(const DOM_Node& group) {
    for (const DOM_Node* element : group.GetChildren()) {
      if (!HasNodeName(*element, "AnimationSkin")) {
        continue;
      }
      Skin& skin = Begin(SkinKind::kAnimation, ReadAttributeTexts<kPlainSkinAttributes>(*element));
      for (const DOM_Node* sequences : element->GetChildren()) {
        if (!HasNodeName(*sequences, "AnimationSkin.Sequences")) {
          continue;
        }
        // Labels are known within their own list of sequences only.
        labels_.clear();
        skin.operations_.reserve(skin.operations_.size() + sequences->GetChildCount());
        for (const DOM_Node* sequence : sequences->GetChildren()) {
          if (HasNodeName(*sequence, "Sequence")) {
            ReadSequence(*sequence, skin.operations_);
          }
        }
      }
      Finish();
    }
  }

  // Each merged skin's references in the order they were read; a name that
  // finds no skin is dropped. Linking waits for the whole file, so a
  // reference may name a skin read after it.
  void Link() {
    for (const PendingReference& reference : pending_) {
      if (const Skin* target = file_.FindSkin(reference.skinName)) {
        reference.merged->references_.push_back(SkinReference{target, reference.isMinimumSize});
      }
    }
    pending_.clear();
  }

  SkinResources& file_;
  std::vector<PendingReference> pending_;
  std::vector<AnimationLabel> labels_;
  // The map entry of the skin being read, or null while it is read into
  // the scratch skin.
  SkinResources::SkinMap::value_type* entered_ = nullptr;
  std::optional<Skin> scratch_;
};

void SkinResources::Load() {
  File file;
  const char* text = file.Load(name_.c_str());
  if (text == nullptr || file.GetSize() == 0) {
    ReportRefusedStyleFile("skin", name_, "the file cannot be read or is empty");
    return;
  }
  LoadFromText(text, file.GetSize());
}

void SkinResources::LoadFromText(const char* text, std::uint32_t length) {
  images_.clear();
  Component::Xml::DOMParser parser;
  const auto bounded = static_cast<std::int32_t>(
      std::min<std::uint32_t>(length, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
  parser.Parse(text, bounded);
  const Component::Xml::DOM_Node* root = FindTopLevelNode(*parser.GetDocument(), "SkinResources");
  if (root == nullptr) {
    ReportRefusedStyleFile("skin", name_, "no \"SkinResources\" element");
    return;
  }
  SkinFileReader(*this).Read(*root);
}

const Skin* SkinResources::FindSkin(std::string_view name) const {
  return index_.Find(name);
}

// --- the thread's cache ---

SkinResourcesCache::~SkinResourcesCache() = default;

SkinResourcesCache* SkinResourcesCache::Get() {
  ThreadRegistries* registries = ThreadRegistries::Get();
  return registries != nullptr ? static_cast<SkinResourcesCache*>(registries->GetSkinResourcesCache())
                               : nullptr;
}

SkinResources& SkinResourcesCache::Acquire(std::string_view path) {
  auto found = files_.find(path);
  if (found == files_.end()) {
    auto file = std::make_unique<SkinResources>(std::string(path));
    file->Load();
    found = files_.emplace(std::string(path), std::move(file)).first;
  }
  ++found->second->referenceCount_;
  return *found->second;
}

SkinResources& SkinResourcesCache::AcquireFromText(std::string_view path, std::string_view text) {
  auto found = files_.find(path);
  if (found == files_.end()) {
    auto file = std::make_unique<SkinResources>(std::string(path));
    file->LoadFromText(text.data(),
                       static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX)));
    found = files_.emplace(std::string(path), std::move(file)).first;
  }
  ++found->second->referenceCount_;
  return *found->second;
}

void SkinResourcesCache::Release(std::string_view name) {
  const auto found = files_.find(name);
  if (found == files_.end()) {
    return;
  }
  if (--found->second->referenceCount_ <= 0) {
    files_.erase(found);
  }
}

const SkinResources* SkinResourcesCache::Find(std::string_view name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : found->second.get();
}

void CreateSkinResourcesCache() {
  InitializeThreadRegistries();
  ThreadRegistries& registries = *ThreadRegistries::Get();
  if (registries.GetSkinResourcesCache() == nullptr) {
    registries.SetSkinResourcesCache(std::make_unique<SkinResourcesCache>());
  }
}

void DestroySkinResourcesCache() {
  if (ThreadRegistries* registries = ThreadRegistries::Get()) {
    registries->SetSkinResourcesCache(nullptr);
  }
}

SkinResources& AcquireSkinResources(std::string_view path) {
  CreateSkinResourcesCache();
  return SkinResourcesCache::Get()->Acquire(path);
}

SkinResources& AcquireSkinResourcesFromText(std::string_view path, std::string_view text) {
  CreateSkinResourcesCache();
  return SkinResourcesCache::Get()->AcquireFromText(path, text);
}

void ReleaseSkinResources(std::string_view name) {
  if (SkinResourcesCache* cache = SkinResourcesCache::Get()) {
    cache->Release(name);
  }
}

}  // namespace Tovi::Utility
