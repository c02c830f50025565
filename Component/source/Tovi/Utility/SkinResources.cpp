#include "Component/source/Tovi/Utility/SkinResources.h"

#include <algorithm>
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

struct SkinAttributeNames {
  StyleAttributeName name{"Name"};
  StyleAttributeName hitMargin{"HitMargin"};
  StyleAttributeName skinMargin{"SkinMargin"};
  StyleAttributeName borderThickness{"SkinBorderThickness"};
  StyleAttributeName imageSource{"ImageSource"};
  StyleAttributeName source{"Source"};
  StyleAttributeName cells{"Cells"};
  StyleAttributeName visualFilter{"VisualFilter"};
  StyleAttributeName rectangle{"Rectangle"};
  StyleAttributeName drawMode{"DrawMode"};
  StyleAttributeName skinElement{"SkinElement"};
  StyleAttributeName isMinimumSize{"IsMinimumSize"};
  StyleAttributeName topLeft{"TopLeft"};
  StyleAttributeName topRight{"TopRight"};
  StyleAttributeName bottomLeft{"BottomLeft"};
  StyleAttributeName bottomRight{"BottomRight"};
  StyleAttributeName pattern{"Pattern"};
  StyleAttributeName operation{"Operation"};
  StyleAttributeName parameter{"Parameter"};
  StyleAttributeName time{"Time"};
};

const SkinAttributeNames& SkinNames() {
  static const SkinAttributeNames names;
  return names;
}

SkinMargins ReadSkinMargins(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  std::array<std::string_view, 4> parts{};
  if (SplitAtCommas(text, parts) == parts.size()) {
    return {ReadStyleNumber(parts[0]), ReadStyleNumber(parts[1]), ReadStyleNumber(parts[2]),
            ReadStyleNumber(parts[3])};
  }
  const float all = ReadStyleNumber(parts[0]);
  return {all, all, all, all};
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
    std::size_t unused = 0;
    const std::uint32_t digit = i < text.size() ? ReadHexDigits(text.substr(i, 1), unused) : 0;
    value = (value << 4) | digit;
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
  std::string result(path);
  std::replace(result.begin(), result.end(), '/', '\\');
  const std::size_t dot = result.rfind('.');
  if (dot != std::string::npos) {
    result.erase(dot);
  }
  result += kSkinImageExtension;
  return result;
}

// Reads one skin file's document into its SkinResources.
class SkinFileReader {
 public:
  explicit SkinFileReader(SkinResources& file) : file_(file), names_(SkinNames()) {}

  void Read(const DOM_Node& root) {
    file_.nextId_ = 1;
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
    std::string skinName;
    Skin* merged = nullptr;
    bool isMinimumSize = true;
  };

  // The skin to read an element into: its own entry in the skins map when
  // its Name is free, else a scratch skin that is dropped afterwards (the
  // first skin of a name wins). Either way it takes the next id and its
  // margins. Finish makes an entered skin findable.
  Skin& Begin(SkinKind kind, const DOM_Node& element, std::string_view name) {
    const std::int32_t id = file_.nextId_;
    if (file_.nextId_ < std::numeric_limits<std::int32_t>::max()) {
      ++file_.nextId_;
    }
    const auto [entry, made] = file_.skins_.try_emplace(std::string(name), kind, id);
    Skin* skin = nullptr;
    if (made) {
      entered_ = &*entry;
      skin = &entry->second;
    } else {
      entered_ = nullptr;
      scratch_.emplace(kind, id);
      skin = &*scratch_;
    }
    skin->hitMargin_ = ReadSkinMargins(AttributeText(element, names_.hitMargin));
    skin->borderThickness_ = ReadSkinMargins(AttributeText(element, names_.borderThickness));
    const SkinMargins margin = ReadSkinMargins(AttributeText(element, names_.skinMargin));
    skin->skinMargin_ = {margin[0], margin[1], margin[0] + margin[2], margin[1] + margin[3]};
    return *skin;
  }

  // Answers whether the skin Begin gave was entered.
  bool Finish() {
    if (entered_ == nullptr) {
      scratch_.reset();
      return false;
    }
    file_.index_.emplace(entered_->first, &entered_->second);
    entered_ = nullptr;
    return true;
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
      Skin& skin = Begin(SkinKind::kImage, *element, AttributeText(*element, names_.name));
      SkinCellTable& table = skin.cellTable_.emplace();
      table.rows = 1;
      table.columns = 1;
      table.cells.resize(1);
      table.image = RegisterImage(AttributeText(*element, names_.imageSource));
      Finish();
    }
  }

  void ReadCell(const DOM_Node& element, SkinCell& cell) {
    std::array<std::string_view, 4> parts{};
    SplitAtCommas(AttributeText(element, names_.rectangle), parts);
    const float x = static_cast<float>(ReadStyleInteger(parts[0]));
    const float y = static_cast<float>(ReadStyleInteger(parts[1]));
    const float width = static_cast<float>(ReadStyleInteger(parts[2]));
    const float height = static_cast<float>(ReadStyleInteger(parts[3]));
    cell = SkinCell{ReadSkinDrawMode(AttributeText(element, names_.drawMode)), x, x + width, y, y + height};
  }

  void ReadCellSkin(const DOM_Node& element, std::int32_t image) {
    Skin& skin = Begin(SkinKind::kCell, element, AttributeText(element, names_.name));
    SkinCellTable* table = &skin.cellTable_.emplace();
    std::array<std::string_view, 2> counts{};
    SplitAtCommas(AttributeText(element, names_.cells), counts);
    table->columns = ReadStyleInteger(counts[0]);
    table->rows = ReadStyleInteger(counts[1]);
    table->visualFilter = ReadStyleInteger(AttributeText(element, names_.visualFilter));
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
    const std::int32_t image = RegisterImage(AttributeText(group, names_.source));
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
      const std::string_view name = AttributeText(*element, names_.name);
      Skin& skin = Begin(SkinKind::kMerged, *element, name);
      std::vector<PendingReference> references;
      for (const DOM_Node* holder : element->GetChildren()) {
        if (!HasNodeName(*holder, "MergedSkin.SkinReferences")) {
          continue;
        }
        for (const DOM_Node* reference : holder->GetChildren()) {
          if (HasNodeName(*reference, "SkinReference")) {
            references.push_back(
                PendingReference{std::string(AttributeText(*reference, names_.skinElement)), &skin,
                                 AttributeText(*reference, names_.isMinimumSize) != "False"});
          }
        }
      }
      // A skin whose name is taken is not kept, so its references are not
      // kept either (they would point at a dropped skin).
      if (Finish()) {
        for (PendingReference& reference : references) {
          pending_.emplace(std::string(name), std::move(reference));
        }
      }
    }
  }

  void ReadGradientSkins(const DOM_Node& group) {
    for (const DOM_Node* element : group.GetChildren()) {
      if (!HasNodeName(*element, "GradientSkin")) {
        continue;
      }
      Skin& skin = Begin(SkinKind::kGradient, *element, AttributeText(*element, names_.name));
      SkinGradient* gradient = &skin.gradient_.emplace();
      gradient->topLeft = ReadGradientColour(AttributeText(*element, names_.topLeft));
      gradient->topRight = ReadGradientColour(AttributeText(*element, names_.topRight));
      gradient->bottomLeft = ReadGradientColour(AttributeText(*element, names_.bottomLeft));
      gradient->bottomRight = ReadGradientColour(AttributeText(*element, names_.bottomRight));
      gradient->pattern = AttributeText(*element, names_.pattern) == "Pattern2" ? 1 : 0;
      Finish();
    }
  }

  void ReadSequence(const DOM_Node& element, std::map<std::string, std::int32_t, std::less<>>& labels,
                    std::vector<AnimationOperation>& operations) {
    const std::string_view operation = AttributeText(element, names_.operation);
    const std::string_view parameter = AttributeText(element, names_.parameter);
    const auto position = static_cast<std::int32_t>(operations.size());
    AnimationOperation op;
    if (operation == "Label") {
      op.kind = AnimationOperationKind::kLabel;
      op.target = position;
      labels.emplace(std::string(parameter), position);
    } else if (operation == "Goto") {
      op.kind = AnimationOperationKind::kGoto;
      const std::size_t comma = parameter.find(',');
      const auto found = labels.find(parameter.substr(0, comma));
      op.target = found != labels.end() ? found->second : 0;
      op.repeatCount = comma != std::string_view::npos ? ReadStyleInteger(parameter.substr(comma + 1)) : 0;
    } else if (operation == "Scroll") {
      op.kind = AnimationOperationKind::kScroll;
      std::array<std::string_view, 2> speeds{};
      SplitAtCommas(parameter, speeds);
      op.speedX = ReadStyleNumber(speeds[0]);
      op.speedY = ReadStyleNumber(speeds[1]);
      op.time = ReadStyleInteger(AttributeText(element, names_.time));
    } else if (operation == "None" || operation.empty()) {
      op.kind = AnimationOperationKind::kShow;
      const std::string_view skinName = AttributeText(element, names_.skinElement);
      op.skin = skinName == "NULL" ? nullptr : file_.FindSkin(skinName);
      op.time = ReadStyleInteger(AttributeText(element, names_.time));
    } else {
      return;
    }
    operations.push_back(op);
  }

  void ReadAnimationSkins(const DOM_Node& group) {
    for (const DOM_Node* element : group.GetChildren()) {
      if (!HasNodeName(*element, "AnimationSkin")) {
        continue;
      }
      Skin& skin = Begin(SkinKind::kAnimation, *element, AttributeText(*element, names_.name));
      for (const DOM_Node* sequences : element->GetChildren()) {
        if (!HasNodeName(*sequences, "AnimationSkin.Sequences")) {
          continue;
        }
        std::map<std::string, std::int32_t, std::less<>> labels;
        for (const DOM_Node* sequence : sequences->GetChildren()) {
          if (HasNodeName(*sequence, "Sequence")) {
            ReadSequence(*sequence, labels, skin.operations_);
          }
        }
      }
      Finish();
    }
  }

  // Merged skins by name in byte order, each name's references in the
  // order they were read; a name that finds no skin is dropped.
  void Link() {
    for (auto& entry : pending_) {
      PendingReference& reference = entry.second;
      if (const Skin* target = file_.FindSkin(reference.skinName)) {
        reference.merged->references_.push_back(SkinReference{target, reference.isMinimumSize});
      }
    }
    pending_.clear();
  }

  SkinResources& file_;
  const SkinAttributeNames& names_;
  std::multimap<std::string, PendingReference, std::less<>> pending_;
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
  const auto found = index_.find(name);
  return found == index_.end() ? nullptr : found->second;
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
