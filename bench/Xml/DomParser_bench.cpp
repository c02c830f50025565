// Our DOM parser against pugixml's DOM parse, on a 1 MiB sheet list and a
// 1 MiB markup file, in the same run. Goal: within 2x of pugixml.
//
// Both sides build and free megabytes per iteration. When the C heap hands
// that memory back to the system between iterations, the next one faults it
// in again, and on a virtual machine those faults can cost more than the
// parse; which side suffers depends on the heap's layout after the other
// benchmarks. To compare the parsers themselves, run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.mmap_threshold=100000000
// or count instructions (valgrind --tool=callgrind --toggle-collect='*RunOurs*').
//
// History (per parse; times are medians with the settings above on one core
// of a shared machine, ours / pugixml):
//   before: sheet list 27.6M instructions (pugixml 15.8M), 1.58x time;
//           markup 22.6M (pugixml 13.7M), 1.54x.
//   attribute names filtered by a bit of their length and end bytes (a
//   repeat search only when the bit was set before), the usual attribute
//   stored without the slow path's frame, name and blank scans inlined:
//           sheet list 25.7M, 1.46-1.55x; markup 21.0M, 1.41-1.43x.
// What remains is mostly per node: every node is a DOM object with a child
// list of its own, parent and sibling links and a virtual CreateElement
// (about 40 instructions to link a child, 35 to make an element), where
// pugixml links bare records.
// 2026-12-14 (settings above, CPU time, one core of a machine with a load of
// 20-26 on 8 cores): sheet list 1.50 ms against 0.85 ms (1.78x), markup 1.14
// ms against 0.71 ms (1.60x), nothing changed (the earlier 1.41-1.55x were
// taken on a quieter machine). Profile of the sheet list (perf, task-clock):
// ElementTagStep 41% (names, attributes and values scanned byte by byte
// against the character-class table; the samples are spread evenly over the
// function, no one loop stands out), Parse 18%, TextStep 11%, LinkChild 9%,
// memmove 6%, CreateElement 5%, AddAttribute 4%. LinkChild, CreateElement and
// AddAttribute (18%) are the per-node DOM objects the parser must build (a
// node with its own child list, parent and sibling links, made through the
// virtual CreateElement); the scans are where more would have to come from,
// and with values of 5-20 bytes the fixed cost of a vector scan eats most of
// what it saves.
// 2026-12-16 (callgrind, per parse): blank runs between tags skipped once in
// Parse, elements made without the virtual call: sheet list 26.6M -> 24.4M
// (pugixml 15.8M, 1.68x -> 1.55x), markup 20.3M -> 19.6M (13.7M, 1.49x ->
// 1.43x). CPU time on a loaded machine: 1.5-1.6x and 1.3-1.5x.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tools/Sheet/SheetWriter.h"

namespace {

constexpr std::size_t kTargetSize = 1 << 20;

const std::string& SheetList() {
  static const std::string text = [] {
    std::vector<Tools::Sheet::SheetDefinition> sheets;
    std::string built;
    for (int i = 0; built.size() < kTargetSize; ++i) {
      Tools::Sheet::SheetDefinition sheet;
      sheet.name = "xtx/_text_" + std::to_string(i);
      sheet.param = "[SHEET|DEF;2][TABLE|0;1;2;3]";
      sheet.lang = (i % 3 == 0) ? "en" : "";
      sheet.columnMax = "4";
      sheet.columnCount = "3";
      sheet.cache = "10";
      sheet.types = {"u32", "str", "s16"};
      sheet.indexes = {"0", "2", "3"};
      for (int b = 0; b < 3; ++b) {
        sheet.blocks.push_back({std::to_string(0x02000000 + i * 4 + b), std::to_string(b * 1000), "1000",
                                std::to_string(0x03000000 + i * 4 + b),
                                std::to_string(0x04000000 + i * 4 + b)});
      }
      sheets.push_back(sheet);
      if (i % 64 == 63) built = Tools::Sheet::BuildSheetList(sheets);
    }
    return built;
  }();
  return text;
}

// Toolkit-like markup: nested panels and controls with attributes, text,
// comments and references.
const std::string& Markup() {
  static const std::string text = [] {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window Title=\"Main\" Width=\"1280\">\n";
    for (int i = 0; out.size() < kTargetSize; ++i) {
      out += "  <!-- panel " + std::to_string(i) + " -->\n";
      out += "  <StackPanel Name=\"panel" + std::to_string(i) +
             "\" Orientation=\"Vertical\" Margin=\"4,4,4,4\">\n";
      for (int j = 0; j < 6; ++j) {
        out += "    <Button Name=\"b" + std::to_string(j) +
               "\" Width=\"120\" Height=\"32\" "
               "Style=\"{StaticResource ButtonStyle}\">Press &amp; hold &#x41;</Button>\n";
      }
      out += "    <TextBlock Text=\"Caption &lt;" + std::to_string(i) + "&gt;\" FontSize=\"14\"/>\n";
      out += "  </StackPanel>\n";
    }
    out += "</Window>\n";
    return out;
  }();
  return text;
}

void RunOurs(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    Component::Xml::DOMParser parser;
    benchmark::DoNotOptimize(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())));
    benchmark::DoNotOptimize(parser.GetDocument()->GetChildren().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void RunPugixml(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    pugi::xml_document document;
    // The same work as ours: comments and CDATA kept, references decoded.
    benchmark::DoNotOptimize(document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_cdata));
    benchmark::DoNotOptimize(document.first_child());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_DomParser_SheetList(benchmark::State& state) {
  RunOurs(state, SheetList());
}
void BM_Pugixml_SheetList(benchmark::State& state) {
  RunPugixml(state, SheetList());
}
void BM_DomParser_Markup(benchmark::State& state) {
  RunOurs(state, Markup());
}
void BM_Pugixml_Markup(benchmark::State& state) {
  RunPugixml(state, Markup());
}

BENCHMARK(BM_DomParser_SheetList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml_SheetList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomParser_Markup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml_Markup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
