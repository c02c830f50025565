// The style lookup and the path helpers on texts from markup: a part path and
// a style name looked up in a small style set (with a nested group that
// refers to itself), and two directories made relative both ways.
// Input: "<part path>\n<style name>\n<from>\n<to>".

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Component/source/Tovi/StyleTable.h"
#include "Component/source/Tovi/ToolkitPaths.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

struct Skin final : Tovi::StyleSkin {};

class Part final : public Tovi::StylePart {
 public:
  bool IsNested() const override { return group != nullptr; }
  const Tovi::StylePartGroup* NestedGroup() const override { return group; }
  const Tovi::StyleSkin* FindSkin(std::string_view name) const override {
    return name == "SkinNormal" || name == "SkinFocused" ? &skin : nullptr;
  }
  const Tovi::StylePartGroup* group = nullptr;
  Skin skin;
};

class Record final : public Tovi::StyleRecord {
 public:
  Record() { loop.group = this; }
  const Tovi::StylePart* FindPart(std::string_view name) const override {
    if (name == "Frame" || name == "Body") return &plain;
    if (name == "Loop") return &loop;
    return nullptr;
  }
  std::array<float, 2> Floats() const override { return {1.0f, 2.0f}; }
  Part plain;
  Part loop;
};

class Table final : public Tovi::StyleRecordTable {
 public:
  const Tovi::StyleRecord* FindRecord(std::string_view name) const override {
    return name == "default" || name == "big" ? &record : nullptr;
  }
  const Tovi::StyleRecord* FirstRecord() const override { return &record; }
  Record record;
};

class Registry final : public Tovi::StyleRegistry {
 public:
  const Tovi::StyleRecordTable* FindStyleTable(std::string_view name) const override {
    return name == "Button" ? &table : nullptr;
  }
  const Tovi::StyleValue* FindValue(std::string_view) const override { return nullptr; }
  Table table;
};

std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view path = NextLine(rest);
  const std::string_view styleName = NextLine(rest);
  const std::string_view from = NextLine(rest);
  const std::string_view to = NextLine(rest);

  const Registry registry;
  Tovi::StyleLookupResult result;
  const bool found = Tovi::StyleTable::Find(&registry, "", path, styleName, result);
  Check(found == !path.empty());
  for (int position = -2; position < static_cast<int>(path.size()); ++position) {
    Tovi::SkinSet set;
    const int next = Tovi::ReadSkinSet(registry.table.record, path, position, set);
    Check(next == Tovi::kPathEnd || (next > position && next < static_cast<int>(path.size())));
  }

  const std::string relative = Tovi::MakeRelativePath(from, to);
  Check(relative.find('/') == std::string::npos);
  Tovi::MakeRelativePath(to, from);
  Tovi::ResolveDataPath(to, from, path);
  return 0;
}
