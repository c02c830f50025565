// A scope whose datagrams on one UDP socket go out together at its end.
#pragma once

#include <memory>
#include <utility>

#include "yorb/Socket/Socket.h"

namespace Yorb::Socket {

// Batches the sends of a kind-1 socket for its lifetime. The shared form keeps
// the socket alive until the batch has gone out (a handler run inside the scope
// may drop the last other reference).
class DatagramBatch {
 public:
  explicit DatagramBatch(Socket* socket) : socket_(socket) {
    if (socket_ != nullptr) socket_->BeginSendBatch();
  }
  explicit DatagramBatch(std::shared_ptr<Socket> socket) : kept_(std::move(socket)), socket_(kept_.get()) {
    if (socket_ != nullptr) socket_->BeginSendBatch();
  }
  ~DatagramBatch() {
    if (socket_ != nullptr) socket_->EndSendBatch();
  }

  DatagramBatch(const DatagramBatch&) = delete;
  DatagramBatch& operator=(const DatagramBatch&) = delete;

 private:
  std::shared_ptr<Socket> kept_;
  Socket* socket_;
};

}  // namespace Yorb::Socket
