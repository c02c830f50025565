// Property triggers of a style against their plainest peer. Each of 10,000
// writes changes a width; the styled element offers the change to its
// style's eight property triggers, the first that matches (by property and a
// numeric comparison of the new value's text) runs a setter that writes the
// height from text, and that change is offered again. The peer keeps the
// same eight rules in a vector of structs and does the same text round trips
// with snprintf and strtof. A second pair shows what a style without
// triggers adds to plain changes. Ends with a summary of ratios; run with
// --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/Templates/Setter.h"
#include "Component/source/Tovi/Templates/Style.h"
#include "Component/source/Tovi/Templates/Trigger.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Yorb::Misc::Utf8String;

constexpr int kWrites = 10'000;
constexpr int kTriggers = 8;
// The watched properties: only the last rule watches Width, so every change
// passes seven non-matching triggers first.
constexpr const char* kWatched[kTriggers] = {"MinWidth", "MaxWidth", "MinHeight", "MaxHeight",
                                             "Height",   "Margin",   "Name",      "Width"};

std::vector<Utf8String> WidthTexts() {
  std::vector<Utf8String> texts;
  for (int i = 0; i < kWrites; ++i) {
    texts.emplace_back(std::to_string(10 + (i % 97)).c_str());
  }
  return texts;
}

// A styled element with the eight triggers; the Width trigger fires for
// widths of at least 50 and writes the height.
std::unique_ptr<Tovi::FrameworkElement> MakeTriggeredElement(int triggers) {
  auto element = std::make_unique<Tovi::FrameworkElement>();
  auto* style = new Tovi::Templates::Style(element.get(), Utf8String("Bench"));
  element->SetStyle(style);
  for (int i = 0; i < triggers; ++i) {
    auto* trigger = new Tovi::Templates::Trigger(style, element.get());
    style->GetTriggers().AddOwned(trigger);
    trigger->SetValueFromString("Property", Utf8String(kWatched[i]), Tovi::Local);
    trigger->SetValueFromString("Value", Utf8String("50"), Tovi::Local);
    trigger->SetValueFromString("ToviOperator", Utf8String(">="), Tovi::Local);
    auto* setter = new Tovi::Templates::Setter();
    setter->SetProperty(Utf8String("Height"));
    setter->SetValue(Utf8String(std::to_string(i).c_str()));
    trigger->GetActions().Add(setter);
  }
  return element;
}

void BM_Tovi_PropertyTriggers(benchmark::State& state) {
  const std::vector<Utf8String> texts = WidthTexts();
  auto element = MakeTriggeredElement(kTriggers);
  std::int64_t fired = 0;
  for (auto _ : state) {
    for (const Utf8String& text : texts) {
      element->SetValueFromString("Width", text, Tovi::Local);
    }
    benchmark::DoNotOptimize(element->GetHeight());
    fired += element->GetHeight() == static_cast<float>(kTriggers - 1) ? 1 : 0;
    element->SetValueFromString("Height", Utf8String("0"), Tovi::Local);
  }
  // Every pass ends with the Width trigger's setter having written.
  state.counters["fired"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
}

// The peer: named float properties, rules of (property, threshold, target
// value) checked in order on every change, the new value passed as text.
struct PeerRule {
  int property;
  float threshold;
  std::string value;
};

struct PeerElement {
  std::array<float, kTriggers> values{};
  std::vector<PeerRule> rules;

  void Write(int property, const char* text) {
    const float value = std::strtof(text, nullptr);
    if (values[static_cast<std::size_t>(property)] == value) {
      return;
    }
    values[static_cast<std::size_t>(property)] = value;
    char changed[64];
    std::snprintf(changed, sizeof changed, "%f", static_cast<double>(value));
    for (const PeerRule& rule : rules) {
      if (rule.property == property && std::strtof(changed, nullptr) >= rule.threshold) {
        Write(4, rule.value.c_str());
        return;
      }
    }
  }
};

void BM_Plain_PropertyRules(benchmark::State& state) {
  const std::vector<Utf8String> texts = WidthTexts();
  PeerElement element;
  for (int i = 0; i < kTriggers; ++i) {
    element.rules.push_back({i == kTriggers - 1 ? 7 : i, 50.0f, std::to_string(i)});
  }
  for (auto _ : state) {
    for (const Utf8String& text : texts) {
      element.Write(7, text.GetBuffer());
    }
    benchmark::DoNotOptimize(element.values[4]);
    element.Write(4, "0");
  }
}

// Plain changes of an element whose style has no triggers, and of one
// without a style.
void WriteWidths(benchmark::State& state, Tovi::FrameworkElement& element) {
  const std::vector<Utf8String> texts = WidthTexts();
  for (auto _ : state) {
    for (const Utf8String& text : texts) {
      element.SetValueFromString("Width", text, Tovi::Local);
    }
    benchmark::DoNotOptimize(element.GetWidth());
  }
}

void BM_Tovi_StyleWithoutTriggers(benchmark::State& state) {
  auto element = MakeTriggeredElement(0);
  WriteWidths(state, *element);
}

void BM_Tovi_NoStyle(benchmark::State& state) {
  Tovi::FrameworkElement element;
  WriteWidths(state, element);
}

BENCHMARK(BM_Tovi_PropertyTriggers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_PropertyRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tovi_StyleWithoutTriggers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tovi_NoStyle)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int status = 0;
  {
    auto registration = Tovi::Registration::RegisterToolkit({});
    Tovi::StartupList events;
    Tovi::RegisterRoutedEvents(events);
    BenchSupport::RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.PrintHeading("Style triggers");
    summary.PrintRatio("10,000 width changes through 8 property triggers / rules in a vector",
                       "BM_Tovi_PropertyTriggers", "BM_Plain_PropertyRules");
    summary.PrintRatio("10,000 width changes, style without triggers / no style",
                       "BM_Tovi_StyleWithoutTriggers", "BM_Tovi_NoStyle");
    status = registration != nullptr ? 0 : 1;
  }
  benchmark::Shutdown();
  Tovi::ThreadContext::Destroy();
  return status;
}
