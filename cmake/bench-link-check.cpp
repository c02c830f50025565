// The source of corvane_bench_link_check (top CMakeLists.txt): the program is
// the benchmarks' objects, each with its own main; a target needs a source
// of its own, and this one adds nothing.
