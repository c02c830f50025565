#pragma once

#include <cstdint>

namespace Component::Resource {

class Resource;

// The requester's listener. Every registration is called once when the
// request it was made for settles, on the thread of the module that issued
// the request.
class ResourceEvent {
 public:
  virtual ~ResourceEvent() = default;

  // Answers whether the listener accepted the outcome; a failure that no
  // listener accepts makes the request dead.
  virtual bool OnRead(bool success, Resource* resource, std::int32_t argument) = 0;
  // The default gives up the listener's reference when the write failed and
  // answers the success flag.
  virtual bool OnWrite(bool success, Resource* resource, std::int32_t argument);
};

}  // namespace Component::Resource
