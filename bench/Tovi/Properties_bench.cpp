// Properties set by name from text, and value texts parsed and written, side
// by side with their plainest peers: a case-insensitive std::unordered_map
// from name to a float member plus strtof, and strtof/strtoul/snprintf. Ends
// with a summary of ratios; run with --benchmark_repetitions=N (medians are
// used).

#include <benchmark/benchmark.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Yorb::Misc::Utf8String;

constexpr int kPropertyWrites = 10'000;
constexpr int kValueTexts = 100'000;
constexpr int kBenchProperties = 8;

constexpr const char* kNames[kBenchProperties] = {"Width",   "height",   "MinWidth",       "maxheight",
                                                  "Opacity", "FontSize", "ToviLeftOffset", "ToviTopOffset"};

// An element with eight float properties, as a layout element has.
class BenchElement : public Tovi::FrameworkElement {
 public:
  static inline const Tovi::DependencyProperty kRecords[kBenchProperties] = {
      {"Width", 0, Tovi::MetaAffectsMeasure},          {"Height", 1, Tovi::MetaAffectsMeasure},
      {"MinWidth", 2, Tovi::MetaAffectsMeasure},       {"MaxHeight", 3, Tovi::MetaAffectsMeasure},
      {"Opacity", 4, Tovi::MetaAffectsRender},         {"FontSize", 5, 0x3a},
      {"ToviLeftOffset", 6, Tovi::MetaAffectsArrange}, {"ToviTopOffset", 7, Tovi::MetaAffectsArrange}};
  static inline const Tovi::DependencyProperty* const kPointers[kBenchProperties] = {
      &kRecords[0], &kRecords[1], &kRecords[2], &kRecords[3],
      &kRecords[4], &kRecords[5], &kRecords[6], &kRecords[7]};

  BenchElement() {
    static const Tovi::DependencyPropertyInfo<BenchElement> table(kPointers, &BenchElement::Get,
                                                                  &BenchElement::Set);
    AddPropertyData(this, table);
  }
  bool Get(std::int32_t id, Utf8String& out) const {
    if (id < 0 || id >= kBenchProperties) return false;
    values[static_cast<std::size_t>(id)].GetText(out);
    return true;
  }
  bool Set(std::int32_t id, const Utf8String& text, Tovi::ValueSource source) {
    if (id < 0 || id >= kBenchProperties) return false;
    return values[static_cast<std::size_t>(id)].SetFromText(text, source);
  }

  std::array<Tovi::PropertyValue<float>, kBenchProperties> values{
      Tovi::PropertyValue<float>{*this, kRecords[0]}, Tovi::PropertyValue<float>{*this, kRecords[1]},
      Tovi::PropertyValue<float>{*this, kRecords[2]}, Tovi::PropertyValue<float>{*this, kRecords[3]},
      Tovi::PropertyValue<float>{*this, kRecords[4]}, Tovi::PropertyValue<float>{*this, kRecords[5]},
      Tovi::PropertyValue<float>{*this, kRecords[6]}, Tovi::PropertyValue<float>{*this, kRecords[7]}};
};

struct PlainStruct {
  float values[kBenchProperties] = {};
};

struct CaseInsensitiveHash {
  std::size_t operator()(const std::string& text) const {
    std::size_t hash = 1469598103934665603ull;
    for (char c : text)
      hash =
          (hash ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
    return hash;
  }
};
struct CaseInsensitiveEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  }
};

std::vector<std::string> ValueStrings(int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(std::to_string(i % 977) + "." + std::to_string(i % 10));
  return texts;
}

void BM_Tovi_SetByName(benchmark::State& state) {
  BenchElement element;
  std::vector<Utf8String> texts;
  for (const std::string& text : ValueStrings(kPropertyWrites)) texts.emplace_back(text.c_str());
  for (auto _ : state) {
    for (int i = 0; i < kPropertyWrites; ++i) {
      element.SetValueFromString(kNames[i % kBenchProperties], texts[static_cast<std::size_t>(i)],
                                 Tovi::Local);
    }
    benchmark::DoNotOptimize(element.values[0].Get());
  }
}

void BM_Peer_SetByName(benchmark::State& state) {
  PlainStruct plain;
  std::unordered_map<std::string, float*, CaseInsensitiveHash, CaseInsensitiveEqual> map;
  for (int i = 0; i < kBenchProperties; ++i) map[BenchElement::kRecords[i].name] = &plain.values[i];
  const std::vector<std::string> texts = ValueStrings(kPropertyWrites);
  std::vector<std::string> names;
  for (int i = 0; i < kPropertyWrites; ++i) names.emplace_back(kNames[i % kBenchProperties]);
  for (auto _ : state) {
    for (int i = 0; i < kPropertyWrites; ++i) {
      const auto it = map.find(names[static_cast<std::size_t>(i)]);
      if (it != map.end()) *it->second = std::strtof(texts[static_cast<std::size_t>(i)].c_str(), nullptr);
    }
    benchmark::DoNotOptimize(plain.values[0]);
  }
}

// A third each of numbers, colours and thicknesses, parsed and written.
std::vector<std::string> MixedTexts() {
  std::vector<std::string> texts;
  char buffer[64];
  for (int i = 0; i < kValueTexts; ++i) {
    switch (i % 3) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%d.%d", i % 1000, i % 7);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer, "#%08x", static_cast<unsigned>(i * 2654435761u));
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", i % 9, i % 5, i % 11, i % 3);
        break;
    }
    texts.emplace_back(buffer);
  }
  return texts;
}

void BM_Tovi_ParseFormat(benchmark::State& state) {
  const std::vector<std::string> texts = MixedTexts();
  Utf8String out;
  for (auto _ : state) {
    for (int i = 0; i < kValueTexts; ++i) {
      const char* text = texts[static_cast<std::size_t>(i)].c_str();
      out.Clear();
      switch (i % 3) {
        case 0:
          Tovi::FormatLength(Tovi::ParseLength(text), out);
          break;
        case 1:
          Tovi::Media::FormatColor(Tovi::Media::ParseColor(text), out);
          break;
        default:
          Tovi::FormatThickness(Tovi::ParseThickness(text, nullptr), out);
          break;
      }
      benchmark::DoNotOptimize(out.GetBuffer());
    }
  }
}

void BM_Peer_ParseFormat(benchmark::State& state) {
  const std::vector<std::string> texts = MixedTexts();
  char out[256];
  for (auto _ : state) {
    for (int i = 0; i < kValueTexts; ++i) {
      const char* text = texts[static_cast<std::size_t>(i)].c_str();
      switch (i % 3) {
        case 0:
          std::snprintf(out, sizeof out, "%f", static_cast<double>(std::strtof(text, nullptr)));
          break;
        case 1: {
          const unsigned long v = std::strtoul(text + 1, nullptr, 16);
          std::snprintf(out, sizeof out, "#%02x%02x%02x%02x", static_cast<unsigned>((v >> 24) & 0xff),
                        static_cast<unsigned>((v >> 16) & 0xff), static_cast<unsigned>((v >> 8) & 0xff),
                        static_cast<unsigned>(v & 0xff));
          break;
        }
        default: {
          char* end = nullptr;
          float f[4] = {};
          const char* p = text;
          for (float& value : f) {
            value = std::strtof(p, &end);
            p = *end == ',' ? end + 1 : end;
          }
          std::snprintf(out, sizeof out, "%f,%f,%f,%f", static_cast<double>(f[0]), static_cast<double>(f[1]),
                        static_cast<double>(f[2]), static_cast<double>(f[3]));
          break;
        }
      }
      benchmark::DoNotOptimize(out);
    }
  }
}

BENCHMARK(BM_Tovi_SetByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_SetByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tovi_ParseFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_ParseFormat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Toolkit properties and value texts");
  summary.PrintRatio("10,000 properties set by name from text / map + strtof", "BM_Tovi_SetByName",
                     "BM_Peer_SetByName");
  summary.PrintRatio("100,000 numbers, colours, thicknesses / strtof + snprintf", "BM_Tovi_ParseFormat",
                     "BM_Peer_ParseFormat");
  benchmark::Shutdown();
  Tovi::ThreadContext::Destroy();
  return 0;
}
