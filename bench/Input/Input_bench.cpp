// The input devices' message path and text conversion against plain peers,
// side by side in one run:
//
// - BM_DeviceHooks: 10,000 synthetic window messages (key downs and ups,
//   characters, button messages, wheel turns) through what the keyboard and
//   mouse hooks do, with a main tick every 10 messages (Update, a copy of
//   GetState's record, Clear for both devices). BM_FlatSwitch: the same
//   messages through one switch filling a flat state with the same bits,
//   events, wheel remainder and repeats, cleared the same way.
// - BM_Utf16ToUtf8 against BM_Utf16ToUtf8Iconv: a 4096-unit mixed text
//   (ASCII, accented Latin, kana, symbols and surrogate pairs) to UTF-8 with
//   the base library's converter and with glibc's iconv.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Shell/Message.h"
#include "yorb/Input/KeyboardDevice.h"
#include "yorb/Input/KeyboardState.h"
#include "yorb/Input/MouseDevice.h"
#include "yorb/Misc/Utf8String.h"

namespace {

constexpr std::size_t kMessages = 10000;
constexpr std::size_t kMessagesPerTick = 10;
constexpr std::size_t kTextUnits = 4096;

struct Message {
  Platform::UINT message;
  Platform::WPARAM wParam;
};

std::vector<Message> SyntheticMessages() {
  std::mt19937 random(20261218);
  std::vector<Message> messages;
  messages.reserve(kMessages);
  const Platform::WPARAM keys[] = {'W', 'A', 'S', 'D', 0x20, 0x1B, 0x0D, 0x10, 0xA0, 0x25, 0x70, 0xBA};
  while (messages.size() < kMessages) {
    const std::uint32_t pick = random() % 10;
    const Platform::WPARAM key = keys[random() % (sizeof keys / sizeof keys[0])];
    switch (pick) {
      case 0:
      case 1:
      case 2:
        messages.push_back({Platform::WM_KEYDOWN, key});
        break;
      case 3:
      case 4:
        messages.push_back({Platform::WM_KEYUP, key});
        break;
      case 5:
        messages.push_back({Platform::WM_CHAR, static_cast<Platform::WPARAM>(0x41 + random() % 0x3000)});
        break;
      case 6:
        messages.push_back({Platform::WM_LBUTTONDOWN, 0});
        break;
      case 7:
        messages.push_back({Platform::WM_LBUTTONUP, 0});
        break;
      case 8:
        messages.push_back({Platform::WM_MOUSEWHEEL, static_cast<Platform::WPARAM>(static_cast<std::uint16_t>(
                                                         static_cast<std::int16_t>(random() % 241) - 120))
                                                         << 16});
        break;
      default:
        messages.push_back({Platform::WM_RBUTTONDOWN, 0});
        break;
    }
  }
  return messages;
}

const std::vector<Message>& Messages() {
  static const std::vector<Message> messages = SyntheticMessages();
  return messages;
}

void BM_DeviceHooks(benchmark::State& state) {
  Yorb::Input::ApplicationWindowInfo info;  // no window: the hooks' work is called directly
  Yorb::Input::KeyboardDevice keyboard(&info);
  Yorb::Input::MouseDevice mouse(&info);
  const std::vector<Message>& messages = Messages();
  Yorb::Input::KeyboardState keyboardCopy;
  Yorb::Input::MouseState mouseCopy;
  for (auto _ : state) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const Message& m = messages[i];
      Yorb::Input::KeyboardDevice::HandleMessage(m.message, m.wParam);
      Yorb::Input::MouseDevice::HandleMessage(m.message, m.wParam);
      if (i % kMessagesPerTick == kMessagesPerTick - 1) {
        mouse.Update();
        mouseCopy = *mouse.GetState();
        mouse.Clear();
        keyboard.Update();
        keyboardCopy = *keyboard.GetState();
        keyboard.Clear();
      }
    }
    benchmark::DoNotOptimize(keyboardCopy.keys[0x1B]);
    benchmark::DoNotOptimize(mouseCopy.held);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages.size()));
}
BENCHMARK(BM_DeviceHooks);

// The peer: one switch, one flat record, the same bits and repeats.
struct FlatEvent {
  std::uint8_t kind;
  std::uint8_t key;
  std::uint32_t character;
};

struct FlatState {
  std::uint32_t keys[Yorb::Input::kKeyCount] = {};
  std::uint8_t keyCounters[Yorb::Input::kKeyCount] = {};
  std::vector<FlatEvent> events;
  bool changed = false;
  std::int32_t held = 0, pressed = 0, released = 0, doubleClicked = 0, wheel = 0, remainder = 0, repeat = 0;
  std::uint8_t buttonCounters[3] = {};
};

std::array<std::int16_t, 256> FlatKeyTable() {
  std::array<std::int16_t, 256> table{};
  for (std::uint32_t v = 0; v < 256; ++v) table[v] = static_cast<std::int16_t>(Yorb::Input::KeyCodeOf(v));
  return table;
}

void FlatMessage(FlatState& s, const std::array<std::int16_t, 256>& table, Platform::UINT message,
                 Platform::WPARAM wParam) {
  switch (message) {
    case Platform::WM_KEYDOWN: {
      const std::int16_t k = wParam < 256 ? table[wParam] : -1;
      if (k < 0) return;
      s.keys[k] |= 3;
      s.events.push_back({1, static_cast<std::uint8_t>(k), 0});
      s.changed = true;
      return;
    }
    case Platform::WM_KEYUP: {
      const std::int16_t k = wParam < 256 ? table[wParam] : -1;
      if (k < 0) return;
      s.keys[k] = (s.keys[k] & ~1u) | 4;
      s.events.push_back({2, static_cast<std::uint8_t>(k), 0});
      return;
    }
    case Platform::WM_CHAR: {
      char bytes[4] = {};
      Yorb::Misc::Utf8String::EncodeUcs2(static_cast<char16_t>(wParam), bytes);
      std::uint32_t character = 0;
      std::memcpy(&character, bytes, 4);
      s.events.push_back({4, 0, character});
      s.changed = true;
      return;
    }
    case Platform::WM_LBUTTONDOWN:
      s.held |= 1;
      s.pressed |= 1;
      return;
    case Platform::WM_LBUTTONUP:
      s.held &= ~1;
      s.released |= 1;
      return;
    case Platform::WM_RBUTTONDOWN:
      s.held |= 4;
      s.pressed |= 4;
      return;
    case Platform::WM_MOUSEWHEEL: {
      const std::int32_t total = s.remainder + static_cast<std::int16_t>(wParam >> 16);
      s.wheel = total / 120;
      s.remainder = total - 120 * s.wheel;
      return;
    }
    default:
      return;
  }
}

void FlatTick(FlatState& s) {
  for (std::int32_t k = 0; k < Yorb::Input::kKeyCount; ++k) {
    std::uint8_t& c = s.keyCounters[k];
    if ((s.keys[k] & 1) == 0) {
      c = 0;
    } else if (++c > 8) {
      c = 7;
      s.keys[k] |= 8;
    }
  }
  s.repeat = 0;
  for (int b = 0; b < 3; ++b) {
    std::uint8_t& c = s.buttonCounters[b];
    if ((s.held & (1 << b)) == 0) {
      c = 0;
    } else if (++c > 8) {
      c = 7;
      s.repeat |= 1 << b;
    }
  }
}

void BM_FlatSwitch(benchmark::State& state) {
  const std::array<std::int16_t, 256> table = FlatKeyTable();
  const std::vector<Message>& messages = Messages();
  FlatState s;
  FlatState copy;
  for (auto _ : state) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
      FlatMessage(s, table, messages[i].message, messages[i].wParam);
      if (i % kMessagesPerTick == kMessagesPerTick - 1) {
        FlatTick(s);
        copy = s;
        s.pressed = s.released = s.doubleClicked = s.wheel = 0;
        s.changed = false;
        s.events.clear();
        for (std::uint32_t& k : s.keys) k &= 1;
      }
    }
    benchmark::DoNotOptimize(copy.keys[0x1B]);
    benchmark::DoNotOptimize(copy.held);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages.size()));
}
BENCHMARK(BM_FlatSwitch);

std::u16string MixedText() {
  std::mt19937 random(42);
  std::u16string text;
  while (text.size() < kTextUnits) {
    switch (random() % 5) {
      case 0:
      case 1:
        text.push_back(static_cast<char16_t>(0x20 + random() % 0x5F));
        break;
      case 2:
        text.push_back(static_cast<char16_t>(0xC0 + random() % 0x40));
        break;
      case 3:
        text.push_back(static_cast<char16_t>(0x3041 + random() % 0x56));
        break;
      default:
        text.push_back(static_cast<char16_t>(0xD83D));
        text.push_back(static_cast<char16_t>(0xDE00 + random() % 0x40));
        break;
    }
  }
  return text;
}

void BM_Utf16ToUtf8(benchmark::State& state) {
  const std::u16string text = MixedText();
  std::vector<char> out(text.size() * 4);
  for (auto _ : state) {
    const int n = Yorb::Misc::Utf8String::WStringToUtf8(text, out.data());
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Utf16ToUtf8);

void BM_Utf16ToUtf8Iconv(benchmark::State& state) {
  const std::u16string text = MixedText();
  std::vector<char> out(text.size() * 4);
  iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
  for (auto _ : state) {
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * 2;
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(converter);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Utf16ToUtf8Iconv);

}  // namespace

BENCHMARK_MAIN();
