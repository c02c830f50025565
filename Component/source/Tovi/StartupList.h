#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tovi {

// The toolkit's start-up objects (routed events, commands, property tables,
// default objects), kept in the order they were built and destroyed in the
// reverse order, as a program's statics are. The toolkit's registration
// fills one list before the first toolkit object exists, instead of leaving
// the order to how the linker happens to lay out static initialisers.
class StartupList {
 public:
  StartupList() = default;
  StartupList(const StartupList&) = delete;
  StartupList& operator=(const StartupList&) = delete;
  ~StartupList() { Clear(); }

  // Builds an object that lives until the list is cleared.
  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto holder = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
    T& value = holder->value;
    entries_.push_back(std::move(holder));
    return value;
  }

  // Arranges a call at teardown for something that needs no construction
  // (a constant-initialised object that still has to be reset), in its
  // place among the objects built.
  void AtTeardown(std::function<void()> call);

  std::size_t GetCount() const { return entries_.size(); }

  // Destroys everything, the last built first. An object destroyed here may
  // not add to the list.
  void Clear();

 private:
  struct Entry {
    virtual ~Entry() = default;
  };
  template <class T>
  struct Holder final : Entry {
    template <class... Args>
    explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };
  struct Call final : Entry {
    explicit Call(std::function<void()> c) : call(std::move(c)) {}
    ~Call() override {
      if (call) call();
    }
    std::function<void()> call;
  };

  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace Tovi
