// Own MD5, SHA-1 and Blowfish against OpenSSL's EVP on 1 MiB buffers, SHA-1
// also against OpenSSL's integer path (its SIMD and SHA-instruction paths
// masked off, in a second copy of the library), and Utf8String append, find
// and compare against std::string, side by side. Ends with a summary of
// ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/Misc/RatioSummary.h"
#include "yorb/Crypt/Blowfish.h"
#include "yorb/Crypt/Md5.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Crypt/Sha1Blocks.h"
#include "yorb/Misc/Utf8String.h"

namespace {

constexpr std::size_t kMiB = 1 << 20;

const std::vector<std::uint8_t>& Buffer() {
  static const std::vector<std::uint8_t> buffer = [] {
    std::vector<std::uint8_t> b(kMiB);
    std::mt19937 rng(1);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
  }();
  return buffer;
}

void Own_Md5(benchmark::State& state) {
  const auto& b = Buffer();
  std::uint8_t digest[16];
  for (auto _ : state) {
    Yorb::Crypt::Md5Context c;
    Yorb::Crypt::Md5::Init(&c);
    Yorb::Crypt::Md5::Update(&c, b.data(), static_cast<std::uint32_t>(b.size()));
    Yorb::Crypt::Md5::Final(&c, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

void Own_Sha1(benchmark::State& state) {
  const auto& b = Buffer();
  std::uint8_t digest[20];
  for (auto _ : state) {
    Yorb::Crypt::Sha1Context c;
    Yorb::Crypt::Sha1::Reset(&c);
    Yorb::Crypt::Sha1::Input(&c, b.data(), static_cast<std::uint32_t>(b.size()));
    Yorb::Crypt::Sha1::Result(&c, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

// The portable block function alone over the same megabyte: what the digest
// costs on a processor without the SHA instructions (the final padded block,
// one in 16385, is left out).
void Own_Sha1Portable(benchmark::State& state) {
  const auto& b = Buffer();
  std::uint32_t hash[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  for (auto _ : state) {
    Yorb::Crypt::Sha1Blocks::Portable(hash, b.data(), kMiB / 64);
    benchmark::DoNotOptimize(hash);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

void Own_BlowfishEcb(benchmark::State& state) {
  const auto& b = Buffer();
  std::vector<std::uint8_t> out(kMiB);
  Yorb::Crypt::BlowfishContext c;
  Yorb::Crypt::Blowfish::Init(&c, "benchmark key 16", 16);
  for (auto _ : state) {
    Yorb::Crypt::Blowfish::Encrypt(&c, b.data(), out.data(), static_cast<std::uint32_t>(kMiB));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

void OpenSsl_Digest(benchmark::State& state, const EVP_MD* md) {
  const auto& b = Buffer();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  for (auto _ : state) {
    EVP_DigestInit_ex(c, md, nullptr);
    EVP_DigestUpdate(c, b.data(), b.size());
    EVP_DigestFinal_ex(c, digest, &length);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(c);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

void OpenSsl_Md5(benchmark::State& state) {
  OpenSsl_Digest(state, EVP_md5());
}
void OpenSsl_Sha1(benchmark::State& state) {
  OpenSsl_Digest(state, EVP_sha1());
}

// OpenSSL reads its CPU capability mask (environment OPENSSL_ia32cap) once,
// when the library is loaded: a second copy in a namespace of its own, loaded
// with SSSE3 and AVX (CPUID 1 ECX bits 9 and 28) and AVX2 and the SHA
// extensions (CPUID 7 EBX bits 5 and 29) masked off, runs its integer-only
// SHA-1. On x86-64 that is the closest OpenSSL has to a plain C path: the
// distribution's library carries no C block function there, and the integer
// path is its hand-scheduled assembly without vectors, at least as fast as its
// C. Cross-check: with the same mask in the environment of the whole program,
// OpenSsl_Sha1 runs at the speed of OpenSslPlain_Sha1.
// The block functions are used rather than the one-shot SHA1(), which goes
// through the provider machinery of the second copy.
struct PlainSha1 {
  int (*init)(SHA_CTX*) = nullptr;
  int (*update)(SHA_CTX*, const void*, std::size_t) = nullptr;
  int (*final)(unsigned char*, SHA_CTX*) = nullptr;
  bool Available() const { return init != nullptr && update != nullptr && final != nullptr; }
};

const PlainSha1& PlainOpenSslSha1() {
  static const PlainSha1 functions = [] {
    PlainSha1 f;
    const char* old = std::getenv("OPENSSL_ia32cap");
    const std::string saved = old != nullptr ? old : "";
    setenv("OPENSSL_ia32cap", "~0x1000020000000000:~0x20000020", 1);
    void* library = dlmopen(LM_ID_NEWLM, "libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (old != nullptr) {
      setenv("OPENSSL_ia32cap", saved.c_str(), 1);
    } else {
      unsetenv("OPENSSL_ia32cap");
    }
    if (library == nullptr) return f;
    f.init = reinterpret_cast<int (*)(SHA_CTX*)>(dlsym(library, "SHA1_Init"));
    f.update = reinterpret_cast<int (*)(SHA_CTX*, const void*, std::size_t)>(dlsym(library, "SHA1_Update"));
    f.final = reinterpret_cast<int (*)(unsigned char*, SHA_CTX*)>(dlsym(library, "SHA1_Final"));
    return f;
  }();
  return functions;
}

void OpenSslPlain_Sha1(benchmark::State& state) {
  const PlainSha1& sha1 = PlainOpenSslSha1();
  if (!sha1.Available()) {
    state.SkipWithError("a second copy of libcrypto could not be loaded");
    for (auto _ : state) {
    }
    return;
  }
  const auto& b = Buffer();
  unsigned char digest[20];
  for (auto _ : state) {
    SHA_CTX context;
    sha1.init(&context);
    sha1.update(&context, b.data(), b.size());
    sha1.final(digest, &context);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

void OpenSsl_BlowfishEcb(benchmark::State& state) {
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* builtin = OSSL_PROVIDER_load(nullptr, "default");
  (void)builtin;
  EVP_CIPHER* cipher = legacy ? EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr) : nullptr;
  if (cipher == nullptr) {
    state.SkipWithError("Blowfish is not available (OpenSSL legacy provider missing)");
    for (auto _ : state) {
    }
    return;
  }
  const auto& b = Buffer();
  std::vector<std::uint8_t> out(kMiB + 16);
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex2(c, cipher, reinterpret_cast<const unsigned char*>("benchmark key 16"), nullptr,
                      nullptr);
  EVP_CIPHER_CTX_set_padding(c, 0);
  for (auto _ : state) {
    int n = 0;
    EVP_EncryptUpdate(c, out.data(), &n, b.data(), static_cast<int>(kMiB));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(c);
  EVP_CIPHER_free(cipher);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}

// Strings: 4096 appends of a 16-byte piece (the string's capacity keeps its
// 32-byte steps, but it grows in place into its block's room, and blocks past
// the pool's classes come with half as much room again), searches forward and
// backward in 64 KiB of text and in a path, and comparisons of two 4 KiB texts
// that differ at the end and of short keys.
constexpr char kPiece[] = "abcdefgh\xC3\xA9klmnop";  // 16 bytes, one 2-byte character

void Utf8_Append(benchmark::State& state) {
  for (auto _ : state) {
    Yorb::Misc::Utf8String s;
    for (int i = 0; i < 4096; ++i) s.AppendBytes(kPiece, 16);
    benchmark::DoNotOptimize(s.GetBuffer());
  }
}

void Std_Append(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (int i = 0; i < 4096; ++i) s.append(kPiece, 16);
    benchmark::DoNotOptimize(s.data());
  }
}

std::string Haystack() {
  std::string text;
  for (int i = 0; i < 4096; ++i) text.append(kPiece, 16);
  return text + "needle";
}

void Utf8_Find(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(Haystack());
  const Yorb::Misc::Utf8String needle("needle");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}

void Std_Find(benchmark::State& state) {
  const std::string text = Haystack();
  for (auto _ : state) benchmark::DoNotOptimize(text.find("needle"));
}

// A needle of multi-byte characters at the end of 64 KiB of Cyrillic and
// Latin text: byte matches of the first byte are frequent.
std::string MultiByteHaystack() {
  std::string text;
  for (int i = 0; i < 4096; ++i) text += "\xD0\xBF\xD1\x80\xD0\xB8 abc\xC3\xA9\xD0\xBC";
  return text + "\xD0\xBC\xD0\xB8\xD1\x80";
}

void Utf8_FindMultiByte(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(MultiByteHaystack());
  const Yorb::Misc::Utf8String needle("\xD0\xBC\xD0\xB8\xD1\x80");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}

void Std_FindMultiByte(benchmark::State& state) {
  const std::string text = MultiByteHaystack();
  for (auto _ : state) benchmark::DoNotOptimize(text.find("\xD0\xBC\xD0\xB8\xD1\x80"));
}

// A short needle in a 16-byte string, as in lookups in names and keys: the
// fixed cost of a search. In the ASCII text the hit is at its byte offset; in
// the text with one 2-byte character the characters before the hit are
// counted (the string answers character indices, std::string byte offsets).
// History (medians, one core of a shared 2.1 GHz machine; Utf8String / std):
// with memmem for every short search, 3.9 (ASCII), 12.6 (multi-byte), 3.4
// (no match); with one 16-byte look for candidates, a vector comparison of
// the needle and the characters before a hit walked by a table, 0.84-0.94,
// 2.1-2.3 and 0.50. The multi-byte case stays above std::string mostly for
// the search's fixed cost (some 8 ns here against a single memchr hit of 4
// ns); counting the characters adds about 1 ns of it.
// 2026-12-14 (old and new binaries in turn, 4 rounds of medians of 3, CPU
// time, one core of a machine with a load of 20-26 on 8 cores, so the lows
// are the steady figures): a needle of more than one byte searched from a
// start inside the known ASCII stretch goes from the inline Find straight
// to the 16-byte search instead of through FindCounting's call and checks.
// Lows before / after: ASCII 4.8 / 3.8 ns (std 4.3-4.5), multi-byte 5.0 /
// 4.5 ns (std 2.2-2.4: 2.1x -> 2.0x), miss 3.7 / 3.1 ns (std 7.2-7.4).
// Profile of the multi-byte case (perf, task-clock): FindFrom 76%,
// FindCounting 16% (now skipped), the benchmark loop 7%; FindFrom's samples
// are spread evenly over its instructions (the calls overlap one another,
// so the count of instructions, not a chain, sets the time). Of its work,
// the walk that turns the hit's byte offset into a character index (two
// table steps here) is the documented cost of answering character indices,
// about 0.6-0.7 ns (the ASCII case's 3.8 ns against 4.5); the rest is the
// fixed cost of the one 16-byte look (broadcast of the needle's first and
// last byte, two loads, the candidate mask, one 16-byte comparison). The
// std side's multi-byte figure is its best case (memchr's first hit is the
// match; its ASCII figure, with one false candidate, is 4.3 ns), so the
// ratio stays at 2x: the 1.5x goal would need our whole search, count
// included, at 3.3-3.6 ns, below what the ASCII case costs without one.
// 2026-12-15 (same method, 3 rounds): Find is one out-of-line call with the
// 16-byte search inlined into it (the header's inline Find was not inlined
// and called FindFrom). Before / after, Utf8String against std: ASCII
// 5.1-6.6 / 4.1-4.5 ns (std 4.9-7.2; 0.7-0.9x), multi-byte 6.2-7.8 / 4.9-5.6
// ns (std 2.0-4.1; 1.8-2.0x), miss 3.9-6.8 / 3.3-4.3 ns (std 7.2-10.6). A
// memchr of the first byte and a comparison instead of the 16-byte look:
// multi-byte 7.4 ns, ASCII 8.1 ns (a memchr per false candidate); not kept.
// yorb/Misc/NOTES.md has the table and the profile.
constexpr char kShortAscii[] = "texture_ground02";  // 16 bytes
constexpr char kShortNeedle[] = "und";

void Utf8_FindShort(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(kShortAscii);
  const Yorb::Misc::Utf8String needle(kShortNeedle);
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}

void Std_FindShort(benchmark::State& state) {
  const std::string text(kShortAscii);
  for (auto _ : state) benchmark::DoNotOptimize(text.find(kShortNeedle));
}

void Utf8_FindShortMultiByte(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(kPiece);
  const Yorb::Misc::Utf8String needle("lmn");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}

void Std_FindShortMultiByte(benchmark::State& state) {
  const std::string text(kPiece);
  for (auto _ : state) benchmark::DoNotOptimize(text.find("lmn"));
}

// A short needle that is not in the 16-byte string.
void Utf8_FindShortMiss(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(kShortAscii);
  const Yorb::Misc::Utf8String needle("unx");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}

void Std_FindShortMiss(benchmark::State& state) {
  const std::string text(kShortAscii);
  for (auto _ : state) benchmark::DoNotOptimize(text.find("unx"));
}

// Paths: the first and the last separator of a typical data file path.
constexpr char kPath[] = "data/levels/\xC3\xA9t\xC3\xA9/textures/ground_rock_detail_02.dds";

void Utf8_FindPath(benchmark::State& state) {
  const Yorb::Misc::Utf8String path(kPath);
  const Yorb::Misc::Utf8String separator("/");
  for (auto _ : state) benchmark::DoNotOptimize(path.Find(separator, 5));
}

void Std_FindPath(benchmark::State& state) {
  const std::string path(kPath);
  for (auto _ : state) benchmark::DoNotOptimize(path.find('/', 5));
}

void Utf8_ReverseFindPath(benchmark::State& state) {
  const Yorb::Misc::Utf8String path(kPath);
  const Yorb::Misc::Utf8String separator("/");
  for (auto _ : state) benchmark::DoNotOptimize(path.ReverseFind(separator));
}

void Std_ReverseFindPath(benchmark::State& state) {
  const std::string path(kPath);
  for (auto _ : state) benchmark::DoNotOptimize(path.rfind('/'));
}

// A backward search for a needle near the start of 64 KiB: both sides scan
// the whole text back.
std::string EarlyNeedleHaystack() {
  std::string text = "needle";
  for (int i = 0; i < 4096; ++i) text.append(kPiece, 16);
  return text;
}

void Utf8_ReverseFindEarly(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(EarlyNeedleHaystack());
  const Yorb::Misc::Utf8String needle("needle");
  for (auto _ : state) benchmark::DoNotOptimize(text.ReverseFind(needle));
}

void Std_ReverseFindEarly(benchmark::State& state) {
  const std::string text = EarlyNeedleHaystack();
  for (auto _ : state) benchmark::DoNotOptimize(text.rfind("needle"));
}

// A backward search for the needle at the end of 64 KiB: std::string answers
// a byte offset at once, the string a character index. The string counts its
// length once (cached) and, the text being well-formed, counts the hit's
// index back from the end.
void Utf8_ReverseFindLate(benchmark::State& state) {
  const Yorb::Misc::Utf8String text(Haystack());
  const Yorb::Misc::Utf8String needle("needle");
  for (auto _ : state) benchmark::DoNotOptimize(text.ReverseFind(needle));
}

void Std_ReverseFindLate(benchmark::State& state) {
  const std::string text = Haystack();
  for (auto _ : state) benchmark::DoNotOptimize(text.rfind("needle"));
}

void Utf8_Compare(benchmark::State& state) {
  std::string a(4096, 'x');
  std::string b = a;
  b.back() = 'y';
  const Yorb::Misc::Utf8String sa(a), sb(b);
  for (auto _ : state) benchmark::DoNotOptimize(sa.Compare(sb));
}

void Std_Compare(benchmark::State& state) {
  std::string a(4096, 'x');
  std::string b = a;
  b.back() = 'y';
  for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}

// Short keys, as in maps of names: 14 bytes that differ in the last one.
void Utf8_CompareShort(benchmark::State& state) {
  const Yorb::Misc::Utf8String a("texture_ground"), b("texture_grounf");
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.Compare(b));
    benchmark::DoNotOptimize(b.Compare(a));
  }
}

void Std_CompareShort(benchmark::State& state) {
  const std::string a("texture_ground"), b("texture_grounf");
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.compare(b));
    benchmark::DoNotOptimize(b.compare(a));
  }
}

BENCHMARK(Own_Md5);
BENCHMARK(OpenSsl_Md5);
BENCHMARK(Own_Sha1);
BENCHMARK(Own_Sha1Portable);
BENCHMARK(OpenSsl_Sha1);
BENCHMARK(OpenSslPlain_Sha1);
BENCHMARK(Own_BlowfishEcb);
BENCHMARK(OpenSsl_BlowfishEcb);
BENCHMARK(Utf8_Append);
BENCHMARK(Std_Append);
BENCHMARK(Utf8_Find);
BENCHMARK(Std_Find);
BENCHMARK(Utf8_FindMultiByte);
BENCHMARK(Std_FindMultiByte);
BENCHMARK(Utf8_FindShort);
BENCHMARK(Std_FindShort);
BENCHMARK(Utf8_FindShortMultiByte);
BENCHMARK(Std_FindShortMultiByte);
BENCHMARK(Utf8_FindShortMiss);
BENCHMARK(Std_FindShortMiss);
BENCHMARK(Utf8_FindPath);
BENCHMARK(Std_FindPath);
BENCHMARK(Utf8_ReverseFindPath);
BENCHMARK(Std_ReverseFindPath);
BENCHMARK(Utf8_ReverseFindEarly);
BENCHMARK(Std_ReverseFindEarly);
BENCHMARK(Utf8_ReverseFindLate);
BENCHMARK(Std_ReverseFindLate);
BENCHMARK(Utf8_Compare);
BENCHMARK(Std_Compare);
BENCHMARK(Utf8_CompareShort);
BENCHMARK(Std_CompareShort);

void PrintSummary(const BenchSupport::RatioSummary& summary) {
  summary.PrintHeading("Own code against OpenSSL and the standard library");
  summary.PrintRatio("MD5: own / OpenSSL", "Own_Md5", "OpenSsl_Md5");
  summary.PrintRatio("SHA-1: own / OpenSSL", "Own_Sha1", "OpenSsl_Sha1");
  summary.PrintRatio("SHA-1: own / OpenSSL integer path", "Own_Sha1", "OpenSslPlain_Sha1");
  summary.PrintRatio("SHA-1: own portable blocks / OpenSSL integer path", "Own_Sha1Portable",
                     "OpenSslPlain_Sha1");
  summary.PrintRatio("Blowfish ECB: own / OpenSSL", "Own_BlowfishEcb", "OpenSsl_BlowfishEcb");
  summary.PrintRatio("Append: Utf8String / std::string", "Utf8_Append", "Std_Append");
  summary.PrintRatio("Find: Utf8String / std::string", "Utf8_Find", "Std_Find");
  summary.PrintRatio("Find, multi-byte: Utf8String / std::string", "Utf8_FindMultiByte", "Std_FindMultiByte");
  summary.PrintRatio("Find, short needle in 16 bytes: Utf8String / std::string", "Utf8_FindShort",
                     "Std_FindShort");
  summary.PrintRatio("Find, short needle in 16 bytes, multi-byte: Utf8String / std",
                     "Utf8_FindShortMultiByte", "Std_FindShortMultiByte");
  summary.PrintRatio("Find, short needle in 16 bytes, no match: Utf8String / std", "Utf8_FindShortMiss",
                     "Std_FindShortMiss");
  summary.PrintRatio("Find in a path: Utf8String / std::string", "Utf8_FindPath", "Std_FindPath");
  summary.PrintRatio("ReverseFind in a path: Utf8String / std::string", "Utf8_ReverseFindPath",
                     "Std_ReverseFindPath");
  summary.PrintRatio("ReverseFind, needle near the start: Utf8String / std::string", "Utf8_ReverseFindEarly",
                     "Std_ReverseFindEarly");
  summary.PrintRatio("ReverseFind, needle at the end: Utf8String / std", "Utf8_ReverseFindLate",
                     "Std_ReverseFindLate");
  summary.PrintRatio("Compare: Utf8String / std::string", "Utf8_Compare", "Std_Compare");
  summary.PrintRatio("Compare, short keys: Utf8String / std::string", "Utf8_CompareShort",
                     "Std_CompareShort");
}

}  // namespace

int main(int argc, char** argv) {
  // The second copy of libcrypto is loaded before the first one initialises
  // its providers; loaded later it does not survive its own start-up.
  PlainOpenSslSha1();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  PrintSummary(summary);
  benchmark::Shutdown();
  return 0;
}
