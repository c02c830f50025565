#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 200;

// Look-ups from several threads, while another thread adds and removes
// events of its own names, always find the table's events.
TEST(RoutedEventRegistryThreads, LookUpsDuringRegistrationOfOtherNames) {
  StartupList list;
  RegisterApplicationRoutedEvents(list);
  RegisterRoutedEvents(list);
  const RoutedEvent* click = RoutedEvents::Get(RoutedEventId::Click);
  const RoutedEvent* keyDown = RoutedEvents::Get(RoutedEventId::KeyDown);
  ASSERT_NE(click, nullptr);
  ASSERT_NE(keyDown, nullptr);

  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t) {
    readers.emplace_back([&] {
      const Yorb::Misc::Utf8String qualified("ButtonBase.Click");
      const Yorb::Misc::Utf8String plain("KeyDown");
      const Yorb::Misc::Utf8String miss("NoSuchEvent");
      for (int i = 0; i < kRounds; ++i) {
        if (RoutedEvent::Find(qualified) != click || RoutedEvent::Find(plain) != keyDown ||
            RoutedEvent::Find(miss) != nullptr) {
          ++wrong;
        }
      }
    });
  }
  std::thread writer([] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string name = "Threaded" + std::to_string(i % 8);
      const RoutedEvent own(RoutingStrategy::Bubble, RoutedEvent::kApplicationEventId, name.c_str());
      RoutedEvent::Find(Yorb::Misc::Utf8String(name));
    }
  });
  for (std::thread& reader : readers) {
    reader.join();
  }
  writer.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(RoutedEvent::GetRegisteredCount(), 72u);
}

}  // namespace
}  // namespace Tovi
