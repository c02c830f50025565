#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/StartupList.h"

namespace {

using Tovi::Input::RoutedCommand;
using Yorb::Misc::Utf8String;

constexpr int kReaderCount = 4;
constexpr int kRoundsPerReader = 400;
constexpr int kMadeCommandCount = 200;

// Looks names up the way markup does from any thread: built-in names,
// names shared with the other readers and names that never exist.
void Read(int reader, std::atomic<int>& wrongAnswers) {
  const Utf8String builtIn[] = {Utf8String("TalmereCommands.MoveCharacter"),
                                Utf8String("ApplicationCommands.Close"), Utf8String("Slider.MinimizeValue"),
                                Utf8String("TabControl.PreviousTabItem")};
  const Utf8String shared[] = {Utf8String("Game.SharedA"), Utf8String("Game.SharedB")};
  const Utf8String missing("Game.NeverMade");
  const Utf8String own(("Game.Reader" + std::to_string(reader)).c_str());
  for (int round = 0; round < kRoundsPerReader; ++round) {
    const Utf8String& name = builtIn[round % std::size(builtIn)];
    RoutedCommand* found = RoutedCommand::Find(name);
    if (found == nullptr || !found->GetCommandName().Equals(name) || RoutedCommand::IsAlive(found)) {
      ++wrongAnswers;
    }
    if (RoutedCommand::Find(missing) != nullptr) {
      ++wrongAnswers;
    }
    for (const Utf8String* counted : {&shared[round % 2], &own}) {
      RoutedCommand* made = RoutedCommand::GetOrCreate(*counted);
      if (made == nullptr || !made->GetCommandName().Equals(*counted) || !RoutedCommand::IsAlive(made)) {
        ++wrongAnswers;
      }
      RoutedCommand::Release(*counted);
    }
  }
}

// Makes run-time commands by name while the readers look, then lets them go.
void MakeCommands(std::atomic<int>& wrongAnswers) {
  std::vector<Utf8String> names;
  for (int i = 0; i < kMadeCommandCount; ++i) {
    names.emplace_back(("Game.Made" + std::to_string(i)).c_str());
    if (RoutedCommand::GetOrCreate(names.back()) == nullptr) {
      ++wrongAnswers;
    }
  }
  for (const Utf8String& name : names) {
    if (RoutedCommand::GetUseCount(RoutedCommand::Find(name)) != 1) {
      ++wrongAnswers;
    }
    RoutedCommand::Release(name);
  }
}

TEST(RoutedCommandThreadsTest, LookUpsAndCountedCommandsFromSeveralThreads) {
  Tovi::StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  const std::size_t builtIn = RoutedCommand::GetLiveCommands().size();

  std::atomic<int> wrongAnswers{0};
  std::vector<std::thread> threads;
  threads.emplace_back(MakeCommands, std::ref(wrongAnswers));
  for (int reader = 0; reader < kReaderCount; ++reader) {
    threads.emplace_back(Read, reader, std::ref(wrongAnswers));
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  EXPECT_EQ(wrongAnswers.load(), 0);
  // Every use was released: only the built-in commands are left.
  EXPECT_EQ(RoutedCommand::GetLiveCommands().size(), builtIn);
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Game.SharedA")), nullptr);
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Game.Made0")), nullptr);
}

}  // namespace
