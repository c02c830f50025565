// `_setProperty` of a script widget: 100,000 calls (integer, real, four
// reals) through the set-property processor and the form element, against
// the peer a hand-written caller would use: snprintf into a buffer and the
// toolkit's set-value-from-string on the control directly. Beside them, the
// value formatting alone against snprintf.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "Application/Main/Element/FormElement.h"
#include "Application/Main/Element/PropertyText.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Text = Yorb::Misc::Utf8String;
namespace Element = Application::Main::Element;

constexpr int kCalls = 100000;

struct Widget {
  Widget() : element(0xC0000200u, nullptr, nullptr, nullptr) {
    Tovi::InstallThreadContext();
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    window = new Tovi::Controls::Window();
    form->ReplaceName(Text("Window_Bench"), window);
    form->SetRootWindow(window);
    form->AdoptElement(*window);
    form->ReplaceName(Text("TextBox_Value"), &box);
    element.AdoptForm(std::move(form));
  }
  ~Widget() { Tovi::ProcessDeferredDeletes(); }
  Tovi::Controls::TextBox box;
  Element::FormElement element;
  Tovi::Controls::Window* window = nullptr;
};

float RealOf(int i) {
  return static_cast<float>(i) * 0.37f - 1000.0f;
}

void BM_SetPropertyThroughProcessor(benchmark::State& state) {
  Widget widget;
  const Text control("TextBox_Value");
  const Text property("Text");
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      Element::SetPropertyProcessor processor(widget.element, 0, control, property);
      switch (i % 3) {
        case 0:
          processor.SetInt(i);
          break;
        case 1:
          processor.SetFloat(RealOf(i));
          break;
        default:
          processor.SetFloat4(RealOf(i), 1.5f, -2.25f, RealOf(i + 1));
          break;
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetPropertyThroughProcessor)->Unit(benchmark::kMillisecond);

void BM_SetPropertyPeerSnprintf(benchmark::State& state) {
  Widget widget;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      char buffer[256];
      switch (i % 3) {
        case 0:
          std::snprintf(buffer, sizeof buffer, "%d", i);
          break;
        case 1:
          std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(RealOf(i)));
          break;
        default:
          std::snprintf(buffer, sizeof buffer, "%f,%f,%f,%f", static_cast<double>(RealOf(i)), 1.5, -2.25,
                        static_cast<double>(RealOf(i + 1)));
          break;
      }
      widget.box.SetValueFromString("Text", Text(buffer), Tovi::Local);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetPropertyPeerSnprintf)->Unit(benchmark::kMillisecond);

void BM_FormatValues(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      char buffer[4 * Element::kRealTextCapacity];
      char* at = buffer;
      switch (i % 3) {
        case 0:
          at = Element::AppendIntText(at, i);
          break;
        case 1:
          at = Element::AppendRealText(at, RealOf(i));
          break;
        default:
          at = Element::AppendRealText(at, RealOf(i));
          *at++ = ',';
          at = Element::AppendRealText(at, 1.5f);
          *at++ = ',';
          at = Element::AppendRealText(at, -2.25f);
          *at++ = ',';
          at = Element::AppendRealText(at, RealOf(i + 1));
          break;
      }
      benchmark::DoNotOptimize(buffer);
      benchmark::DoNotOptimize(at);
    }
  }
}
BENCHMARK(BM_FormatValues)->Unit(benchmark::kMillisecond);

void BM_FormatValuesPeerSnprintf(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      char buffer[256];
      int written = 0;
      switch (i % 3) {
        case 0:
          written = std::snprintf(buffer, sizeof buffer, "%d", i);
          break;
        case 1:
          written = std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(RealOf(i)));
          break;
        default:
          written = std::snprintf(buffer, sizeof buffer, "%f,%f,%f,%f", static_cast<double>(RealOf(i)), 1.5,
                                  -2.25, static_cast<double>(RealOf(i + 1)));
          break;
      }
      benchmark::DoNotOptimize(buffer);
      benchmark::DoNotOptimize(written);
    }
  }
}
BENCHMARK(BM_FormatValuesPeerSnprintf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Widget properties (goals: 1.2 through the form element, 1.0 for the formatting)");
  summary.PrintRatio("100,000 _setProperty through processor and form element / snprintf and set-from-string",
                     "BM_SetPropertyThroughProcessor", "BM_SetPropertyPeerSnprintf");
  summary.PrintRatio("the value formatting alone / snprintf", "BM_FormatValues",
                     "BM_FormatValuesPeerSnprintf");
  benchmark::Shutdown();
  return 0;
}
