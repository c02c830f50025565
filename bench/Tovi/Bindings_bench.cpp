// One-way bindings moving a changed value per frame: 1,000 source elements
// each get a new text, and a binding carries it to its target element's
// property. Side by side with its plainest peer: the same 1,000 writes, each
// followed by the source's list of callbacks, one callback that copies the
// source's text into the same target property by name. Both sides write and
// read through the same property tables, so the ratio is what the binding
// dispatch adds. Ends with the ratio; run with --benchmark_repetitions=N
// (medians are used).

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Data/BindingFactory.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/Component/source/Tovi/Data/BindingTestElements.h"

namespace {

using Tovi::Data::Test::BoundElement;
using Yorb::Misc::Utf8String;

constexpr int kBindings = 1000;

// Two texts per source, alternated per frame, so every write is a change.
struct Form {
  Form() {
    sources.reserve(kBindings);
    targets.reserve(kBindings);
    for (int i = 0; i < kBindings; ++i) {
      sources.push_back(std::make_unique<BoundElement>(("source" + std::to_string(i)).c_str()));
      targets.push_back(std::make_unique<BoundElement>(("target" + std::to_string(i)).c_str()));
      texts[0].emplace_back(("even " + std::to_string(i)).c_str());
      texts[1].emplace_back(("odd " + std::to_string(i)).c_str());
    }
  }
  std::vector<std::unique_ptr<BoundElement>> sources;
  std::vector<std::unique_ptr<BoundElement>> targets;
  std::vector<Utf8String> texts[2];
};

void BM_Tovi_OneWayBindings(benchmark::State& state) {
  Tovi::Data::InstallBindings();
  Form form;
  for (std::size_t i = 0; i < form.sources.size(); ++i) {
    // Each target is a child of its source and binds it by name.
    BoundElement& source = *form.sources[i];
    source.AddLogicalChild(*form.targets[i]);
    const std::string expression =
        "{Binding ElementName=" + std::string(source.GetName().GetBuffer()) + ", Path=Text, Mode=OneWay}";
    form.targets[i]->Write("Title", expression.c_str());
  }
  Tovi::DependencyObject::RunInitializeQueue();
  int frame = 0;
  for (auto _ : state) {
    const std::vector<Utf8String>& texts = form.texts[frame++ & 1];
    for (std::size_t i = 0; i < form.sources.size(); ++i) {
      form.sources[i]->SetValueFromString(BoundElement::kTextProperty, texts[i], Tovi::Local);
    }
  }
  if (form.targets.back()->Read("Title") != form.sources.back()->Read("Text")) {
    state.SkipWithError("the bindings did not move the values");
  }
  state.SetItemsProcessed(state.iterations() * kBindings);
}

void BM_Peer_CallbackCopies(benchmark::State& state) {
  Form form;
  std::vector<std::vector<std::function<void()>>> callbacks(form.sources.size());
  for (std::size_t i = 0; i < form.sources.size(); ++i) {
    BoundElement& source = *form.sources[i];
    BoundElement& target = *form.targets[i];
    source.AddLogicalChild(target);
    callbacks[i].emplace_back([&source, &target] {
      Utf8String text;
      if (source.GetValueAsString("Text", text, Tovi::kReadOwn)) {
        target.SetValueFromString("Title", text, Tovi::Local);
      }
    });
  }
  Tovi::DependencyObject::RunInitializeQueue();
  int frame = 0;
  for (auto _ : state) {
    const std::vector<Utf8String>& texts = form.texts[frame++ & 1];
    for (std::size_t i = 0; i < form.sources.size(); ++i) {
      form.sources[i]->SetValueFromString(BoundElement::kTextProperty, texts[i], Tovi::Local);
      for (const auto& callback : callbacks[i]) {
        callback();
      }
    }
  }
  if (form.targets.back()->Read("Title") != form.sources.back()->Read("Text")) {
    state.SkipWithError("the callbacks did not move the values");
  }
  state.SetItemsProcessed(state.iterations() * kBindings);
}

BENCHMARK(BM_Tovi_OneWayBindings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_CallbackCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Bindings");
  summary.PrintRatio("1,000 one-way bindings per frame / the same copies through callback lists",
                     "BM_Tovi_OneWayBindings", "BM_Peer_CallbackCopies");
  benchmark::Shutdown();
  return 0;
}
