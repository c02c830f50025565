// Style and skin files: loading the desktop's default style file (two widget
// types, fourteen styles) with its skin file of 200 skins of every kind,
// side by side with the plainest peer: pugixml's parse of the same two texts
// plus a walk that reads every element's name and attributes. Goal: within
// 1.5x. Then 10,000 look-ups of skins by name in the loaded file against an
// unordered_map of std::string keys holding the same names. Goal: at or below
// 1.2x. Both files are read from memory (the toolkit's own cache entry
// points for given text); loading includes the release. Run with
// --benchmark_repetitions=N (medians are used). For instruction counts run
// under callgrind with --toggle-collect='*BM_Styles_Load*' (or
// '*BM_Pugi_ParseAndWalk*') and a filter to one benchmark.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/Utility/StyleResources.h"
#include "Component/source/Xml/DOMParser.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/StyleMarkup.h"

namespace {

namespace UM = Tools::UiMarkup;
using Step = UM::AnimationStepMarkup;

constexpr char kStylePath[] = "system/common/default.style";
constexpr char kSkinPath[] = "system/common/default.skin";
constexpr int kSkinCount = 200;
constexpr int kLookups = 10000;

std::string Text(const UM::MarkupElement& root) {
  std::string text;
  std::string error;
  if (!UM::WriteMarkupDocument(root, &text, &error)) std::abort();
  return text;
}

std::string SkinName(int index) {
  return "Skin." + std::to_string(index);
}

// The default style file's shape: a "Cursor" widget with eleven shape
// styles and an "Anchor" widget with three, one of which refers back.
const std::string& StyleText() {
  static const std::string text = [] {
    UM::StyleFileMarkup file(kSkinPath);
    const char* const cursors[] = {"Arrow",  "Hand",     "IBeam",  "No",   "None",    "SizeNESW",
                                   "SizeNS", "SizeNWSE", "SizeWE", "Wait", "HandGrab"};
    int serial = 0;
    UM::MarkupElement& cursor = file.AddWidget("Cursor");
    for (const char* name : cursors) {
      UM::MarkupElement& style = UM::StyleFileMarkup::AddStyle(cursor, name, "16,16");
      if (std::string(name) == "None") continue;
      UM::StyleFileMarkup::AddProperty(
          UM::StyleFileMarkup::AddFrame(style),
          {"SkinNormal", SkinName(serial++ * 7 % kSkinCount), "0,0", "0,0", "#FFFFFFFF", "#FF000000"});
    }
    UM::MarkupElement& anchor = file.AddWidget("Anchor");
    UM::MarkupElement& arrow = UM::StyleFileMarkup::AddStyle(anchor, "ArrowLeftSide", "32,16");
    UM::StyleFileMarkup::AddProperty(UM::StyleFileMarkup::AddFrame(arrow),
                                     {"SkinNormal", SkinName(11), "0,0", "0,0"});
    UM::MarkupElement& no = UM::StyleFileMarkup::AddStyle(anchor, "ArrowLeftSideNo", "32,16");
    UM::StyleFileMarkup::AddProperty(UM::StyleFileMarkup::AddFrame(no),
                                     {"SkinNormal", SkinName(12), "0,0", "0,0"});
    UM::StyleFileMarkup::AddReference(no, "Overlay", "Cursor", "No");
    UM::StyleFileMarkup::AddStyle(anchor, "None", "0,0");
    return Text(file.Root());
  }();
  return text;
}

// 200 skins: cell skins (nine-, three- and one-slice) in groups of 40, then
// image, gradient, merged and animation skins in turn.
const std::string& SkinText() {
  static const std::string text = [] {
    UM::SkinFileMarkup file;
    UM::MarkupElement* group = nullptr;
    for (int i = 0; i < kSkinCount; ++i) {
      switch (i % 5) {
        case 0:
        case 1: {
          if (group == nullptr || i % 40 == 0)
            group = &file.AddCellSkinGroup("ui/sheet" + std::to_string(i / 40) + ".png");
          const int columns = i % 2 == 0 ? 3 : 1;
          const int rows = i % 4 == 0 ? 3 : 1;
          std::vector<UM::SkinCellMarkup> cells;
          for (int c = 0; c < columns * rows; ++c)
            cells.push_back({c * 8, i, 8, 8, c == 4 ? "Tiling" : "Stretch"});
          file.AddCellSkin(*group, SkinName(i), columns, rows, cells, 0, {"1,1,1,1", "2,2,2,2", "3,3,3,3"});
          break;
        }
        case 2:
          file.AddImageSkin(SkinName(i), "ui/picture" + std::to_string(i) + ".png", {"", "1,2,3,4"});
          break;
        case 3:
          file.AddGradientSkin(SkinName(i), 0xFF000000u + static_cast<std::uint32_t>(i), 0x80FFFFFFu,
                               0xFF102030u, 0x00000000u, i % 2 == 0);
          break;
        default:
          if (i % 10 == 4) {
            file.AddMergedSkin(SkinName(i),
                               {{SkinName(i - 4), true}, {SkinName(i + 1 < kSkinCount ? i + 1 : 0), false}});
          } else {
            file.AddAnimationSkin(SkinName(i), {Step::Label("l"), Step::Show(SkinName(i - 1), 100),
                                                Step::Show(SkinName(i - 2), 100), Step::Goto("l", 0)});
          }
          break;
      }
    }
    return Text(file.Root());
  }();
  return text;
}

struct WalkSums {
  std::size_t elements = 0;
  std::size_t attributeBytes = 0;
};

void PugiWalkNode(const pugi::xml_node& node, WalkSums& sums) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    ++sums.elements;
    sums.attributeBytes += std::char_traits<char>::length(child.name());
    for (pugi::xml_attribute attribute = child.first_attribute(); attribute;
         attribute = attribute.next_attribute())
      sums.attributeBytes += std::char_traits<char>::length(attribute.value());
    PugiWalkNode(child, sums);
  }
}

WalkSums PugiParseAndWalk(const std::string& text) {
  pugi::xml_document document;
  document.load_buffer(text.data(), text.size());
  WalkSums sums;
  PugiWalkNode(document, sums);
  return sums;
}

void LoadBoth() {
  Tovi::Utility::AcquireSkinResourcesFromText(kSkinPath, SkinText());
  const Tovi::Utility::StyleResources& styles =
      Tovi::Utility::AcquireStyleResourcesFromText(kStylePath, StyleText());
  benchmark::DoNotOptimize(styles.GetWidgets().size());
  Tovi::Utility::ReleaseStyleResources(kStylePath);
  Tovi::Utility::ReleaseSkinResources(kSkinPath);
}

void BM_Styles_Load(benchmark::State& state) {
  Tovi::Utility::CreateStyleResourcesCache();
  for (auto _ : state) LoadBoth();
}
BENCHMARK(BM_Styles_Load)->Unit(benchmark::kMicrosecond);

// The toolkit's DOM parse of both texts alone: the part of the load that is
// the parser's.
void BM_Dom_Parse(benchmark::State& state) {
  for (auto _ : state) {
    Component::Xml::DOMParser style;
    style.Parse(StyleText().data(), static_cast<std::int32_t>(StyleText().size()));
    Component::Xml::DOMParser skin;
    skin.Parse(SkinText().data(), static_cast<std::int32_t>(SkinText().size()));
    benchmark::DoNotOptimize(style.GetDocument());
    benchmark::DoNotOptimize(skin.GetDocument());
  }
}
BENCHMARK(BM_Dom_Parse)->Unit(benchmark::kMicrosecond);

void BM_Pugi_ParseAndWalk(benchmark::State& state) {
  for (auto _ : state) {
    WalkSums style = PugiParseAndWalk(StyleText());
    WalkSums skin = PugiParseAndWalk(SkinText());
    benchmark::DoNotOptimize(style);
    benchmark::DoNotOptimize(skin);
  }
}
BENCHMARK(BM_Pugi_ParseAndWalk)->Unit(benchmark::kMicrosecond);

// The names looked up: every skin's name in a shuffled order, repeated.
const std::vector<std::string>& LookupNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (int i = 0; i < kSkinCount; ++i) all.push_back(SkinName(i));
    std::mt19937 random(12345);
    std::vector<std::string> order;
    while (order.size() < static_cast<std::size_t>(kLookups)) {
      std::shuffle(all.begin(), all.end(), random);
      order.insert(order.end(), all.begin(), all.end());
    }
    order.resize(kLookups);
    return order;
  }();
  return names;
}

void BM_Skins_FindByName(benchmark::State& state) {
  const Tovi::Utility::SkinResources& skins =
      Tovi::Utility::AcquireSkinResourcesFromText(kSkinPath, SkinText());
  const std::vector<std::string>& names = LookupNames();
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (const std::string& name : names) sum += reinterpret_cast<std::uintptr_t>(skins.FindSkin(name));
    benchmark::DoNotOptimize(sum);
  }
  Tovi::Utility::ReleaseSkinResources(kSkinPath);
}
BENCHMARK(BM_Skins_FindByName)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMap_FindByName(benchmark::State& state) {
  const Tovi::Utility::SkinResources& skins =
      Tovi::Utility::AcquireSkinResourcesFromText(kSkinPath, SkinText());
  std::unordered_map<std::string, const Tovi::Utility::Skin*> map;
  for (const auto& [name, skin] : skins.GetSkins()) map.emplace(name, &skin);
  const std::vector<std::string>& names = LookupNames();
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (const std::string& name : names) {
      const auto found = map.find(name);
      sum += reinterpret_cast<std::uintptr_t>(found == map.end() ? nullptr : found->second);
    }
    benchmark::DoNotOptimize(sum);
  }
  Tovi::Utility::ReleaseSkinResources(kSkinPath);
}
BENCHMARK(BM_UnorderedMap_FindByName)->Unit(benchmark::kMicrosecond);

// Both sides see the same files: every skin and widget is found.
void CheckSameFiles() {
  const WalkSums style = PugiParseAndWalk(StyleText());
  const WalkSums skin = PugiParseAndWalk(SkinText());
  Tovi::Utility::AcquireSkinResourcesFromText(kSkinPath, SkinText());
  const Tovi::Utility::StyleResources& styles =
      Tovi::Utility::AcquireStyleResourcesFromText(kStylePath, StyleText());
  const bool same =
      styles.GetSkins() != nullptr && styles.GetSkins()->GetSkins().size() == kSkinCount &&
      styles.GetWidgets().size() == 2 && style.elements > 30 && skin.elements > kSkinCount &&
      styles.FindWidget("Cursor")->FindStyle("Arrow")->FindParts("Frame")->FindProperty("SkinNormal").skin !=
          nullptr;
  if (!same) {
    std::fprintf(stderr, "files differ: %zu and %zu elements walked\n", style.elements, skin.elements);
    std::abort();
  }
  Tovi::Utility::ReleaseStyleResources(kStylePath);
  Tovi::Utility::ReleaseSkinResources(kSkinPath);
}

}  // namespace

int main(int argc, char** argv) {
  CheckSameFiles();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Loading the default style file and a 200-skin file (goal: 1.5)");
  summary.PrintRatio("style and skin load / pugixml parse and walk", "BM_Styles_Load",
                     "BM_Pugi_ParseAndWalk");
  summary.PrintHeading("10,000 skin look-ups by name (goal: 1.2)");
  summary.PrintRatio("skin file look-up / unordered_map<std::string>", "BM_Skins_FindByName",
                     "BM_UnorderedMap_FindByName");
  benchmark::Shutdown();
  Tovi::FinalizeThreadRegistries();
  return 0;
}
