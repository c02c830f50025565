#pragma once

// The draw orders the toolkit's visuals asked for since the host's last
// tick, each {window key, order} in the order asked. The host sends them at
// the end of its tick, after every context's flush, so that an order reaches
// a window whose creation and list went out in the same tick; a context that
// goes takes its pending orders with it.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Application::Main::ToviInterface {

class DeferredDrawOrders {
 public:
  struct Order {
    std::uint32_t windowKey;
    float order;
  };

  void Add(std::uint32_t windowKey, float order) { orders_.push_back(Order{windowKey, order}); }
  void Forget(std::uint32_t windowKey) {
    orders_.erase(std::remove_if(orders_.begin(), orders_.end(),
                                 [windowKey](const Order& o) { return o.windowKey == windowKey; }),
                  orders_.end());
  }
  // Sends the orders in turn while `send` takes them; the sent ones leave
  // the list, the first refused and the rest stay for the next tick.
  template <class Send>
  void SendWhile(const Send& send) {
    std::size_t sent = 0;
    while (sent < orders_.size() && send(orders_[sent])) ++sent;
    orders_.erase(orders_.begin(), orders_.begin() + static_cast<std::ptrdiff_t>(sent));
  }
  std::size_t GetCount() const { return orders_.size(); }

 private:
  std::vector<Order> orders_;
};

}  // namespace Application::Main::ToviInterface
