#pragma once
// Carries exactly one reply back over the transport that brought the request.
// Thread tags as in platform/platform.hpp.
#include <atomic>
#include <functional>
#include <memory>

#include "bridge/main_thread.hpp"
#include "bridge/reply.hpp"

namespace vorlix::bridge {

// [any thread] One-shot and thread-safe. Copies share the same shot, so a service may hand
// the channel to a copyable task; the first send() wins and later ones are
// ignored. A send from another thread is posted to the main thread, where the
// transport finishes the request. A channel dropped unused sends nothing.
class ReplyChannel {
 public:
  // [main thread] Called there with the one reply.
  using Deliver = std::function<void(Reply)>;

  ReplyChannel() = default;  // sends nowhere
  ReplyChannel(Deliver deliver, MainThread& main_thread);

  // False when the reply was already sent (or the channel is empty).
  bool send(Reply reply) const;
  bool sent() const;
  explicit operator bool() const { return state_ != nullptr; }

 private:
  struct State {
    std::atomic<bool> used{false};
    Deliver deliver;
    MainThread* main_thread = nullptr;
  };
  std::shared_ptr<State> state_;
};

}  // namespace vorlix::bridge
