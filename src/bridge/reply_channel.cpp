#include "bridge/reply_channel.hpp"

#include <utility>

namespace vorlix::bridge {

ReplyChannel::ReplyChannel(Deliver deliver, MainThread& main_thread)
    : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
  state_->main_thread = &main_thread;
}

bool ReplyChannel::send(Reply reply) const {
  if (!state_ || state_->used.exchange(true)) return false;
  if (state_->main_thread->is_current()) {
    state_->deliver(std::move(reply));
  } else {
    // The state rides along so the delivery outlives every copy of the channel.
    state_->main_thread->post(
        [state = state_, reply = std::move(reply)]() mutable { state->deliver(std::move(reply)); });
  }
  return true;
}

bool ReplyChannel::sent() const { return state_ && state_->used.load(); }

}  // namespace vorlix::bridge
