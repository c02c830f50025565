// The template look-up of the markup: which of the dictionaries hung on a
// control and its ancestors holds the ControlTemplate entry of a key, and
// the entry's type. Twenty dictionaries (four on each of five elements, the
// control at the bottom), 25 keyed entries each; every look-up names one of
// the 500 keys in turn, so on average half the dictionaries are passed. Side
// by side with its plainest peer: one std::unordered_map from the same keys
// to the dictionary and type; and the look-up over private copies, which are
// searched entry by entry. Ends with the ratios; run with
// --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/support/TempFolder.h"
#include "yorb/File/DataPath.h"

namespace {

using Tovi::XmlData::ResourceDictionary;
using Yorb::Misc::Utf8String;

constexpr int kElements = 5;
constexpr int kDictionariesPerElement = 4;
constexpr int kEntries = 25;

std::string KeyOf(int dictionary, int entry) {
  return "Template" + std::to_string(dictionary) + "_" + std::to_string(entry);
}

std::string TypeOf(int dictionary) {
  return "Button" + std::to_string(dictionary % 3);
}

struct Fixture {
  // `privateCopies`: every dictionary reads its own writable copy, which has
  // no index and is searched.
  explicit Fixture(bool privateCopies = false) {
    Yorb::File::SetDataRoot(Utf8String(folder.String().c_str()));
    Tovi::Utility::SetRelativeRootPath(Utf8String("\\client\\tovi"));
    Tovi::Utility::SetCurrentDirectory(Utf8String());
    for (int e = 0; e < kElements; ++e) {
      elements.push_back(std::make_unique<Tovi::FrameworkElement>());
      if (e > 0) {
        elements[e - 1]->AddLogicalChild(*elements[e]);
      }
    }
    // The top element's dictionaries are searched last.
    int dictionary = 0;
    for (int e = kElements - 1; e >= 0; --e) {
      for (int d = 0; d < kDictionariesPerElement; ++d, ++dictionary) {
        std::string xml = "<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">";
        for (int i = 0; i < kEntries; ++i) {
          xml += "<ControlTemplate x:Key=\"" + KeyOf(dictionary, i) + "\" TargetType=\"{x:Type " +
                 TypeOf(dictionary) + "}\"><Grid><Border/></Grid></ControlTemplate>";
        }
        xml += "</ResourceDictionary>";
        const std::string name = "dictionary" + std::to_string(dictionary) + ".xml";
        TestSupport::TempFolder::Write(folder / "client" / "tovi" / name, xml);
        const Utf8String path(("\\" + name).c_str());
        ResourceDictionary* loaded = nullptr;
        if (privateCopies) {
          auto* copy = new Tovi::XmlData::ToviXmlDataMaker();
          copy->SetSource(path);
          loaded = copy;
        } else {
          loaded = Tovi::XmlData::LoadResourceDictionary(path);
        }
        Tovi::XmlData::AddResourceDictionary(*elements[e], loaded);
        for (int i = 0; i < kEntries; ++i) {
          keys.emplace_back(KeyOf(dictionary, i).c_str());
          peerKeys.push_back(KeyOf(dictionary, i));
          peer.emplace(KeyOf(dictionary, i), PeerEntry{loaded, Utf8String(TypeOf(dictionary).c_str())});
        }
      }
    }
    // Every dictionary's entries in turn, spread over the search order.
    std::vector<Utf8String> spread;
    std::vector<std::string> peerSpread;
    for (int i = 0; i < kEntries; ++i) {
      for (int d = 0; d < kElements * kDictionariesPerElement; ++d) {
        spread.push_back(keys[static_cast<std::size_t>(d * kEntries + i)]);
        peerSpread.push_back(peerKeys[static_cast<std::size_t>(d * kEntries + i)]);
      }
    }
    keys = std::move(spread);
    peerKeys = std::move(peerSpread);
  }
  ~Fixture() {
    for (int e = kElements - 1; e > 0; --e) {
      elements[e - 1]->RemoveLogicalChild(*elements[e]);
    }
  }

  struct PeerEntry {
    ResourceDictionary* dictionary;
    Utf8String type;
  };
  TestSupport::TempFolder folder{"corvane_bench_templates_"};
  std::vector<std::unique_ptr<Tovi::FrameworkElement>> elements;
  std::vector<Utf8String> keys;
  std::vector<std::string> peerKeys;
  std::unordered_map<std::string, PeerEntry> peer;
};

void Lookups(benchmark::State& state, bool privateCopies) {
  Fixture fixture(privateCopies);
  Tovi::Markup::XamlControlContainer container;
  Tovi::FrameworkElement* control = fixture.elements.back().get();
  Tovi::Markup::TemplateMarkupObject root(nullptr, container, control);
  Tovi::Markup::XamlStaticResource lookup(root, control, Utf8String(), Utf8String(),
                                          Utf8String("ControlTemplate"), nullptr);
  std::size_t next = 0;
  std::size_t found = 0;
  Utf8String type;
  for (auto _ : state) {
    const Utf8String& key = fixture.keys[next];
    next = next + 1 == fixture.keys.size() ? 0 : next + 1;
    ResourceDictionary* dictionary = lookup.FindResourceDictionary(lookup, key, type);
    benchmark::DoNotOptimize(dictionary);
    found += dictionary != nullptr ? 1 : 0;
  }
  if (found != static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Tovi_TemplateLookup(benchmark::State& state) {
  Lookups(state, false);
}

void BM_Tovi_TemplateLookupSearched(benchmark::State& state) {
  Lookups(state, true);
}

void BM_Peer_UnorderedMapLookup(benchmark::State& state) {
  Fixture fixture;
  std::size_t next = 0;
  std::size_t found = 0;
  Utf8String type;
  for (auto _ : state) {
    const std::string& key = fixture.peerKeys[next];
    next = next + 1 == fixture.peerKeys.size() ? 0 : next + 1;
    const auto it = fixture.peer.find(key);
    if (it != fixture.peer.end()) {
      type = it->second.type;
      benchmark::DoNotOptimize(it->second.dictionary);
      ++found;
    }
  }
  if (found != static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Tovi_TemplateLookup);
BENCHMARK(BM_Tovi_TemplateLookupSearched);
BENCHMARK(BM_Peer_UnorderedMapLookup);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Template look-up");
  summary.PrintRatio("a ControlTemplate key over 20 dictionaries / one unordered_map of the same keys",
                     "BM_Tovi_TemplateLookup", "BM_Peer_UnorderedMapLookup");
  summary.PrintRatio("the same with every document searched (private copies) / one unordered_map",
                     "BM_Tovi_TemplateLookupSearched", "BM_Peer_UnorderedMapLookup");
  benchmark::Shutdown();
  return 0;
}
