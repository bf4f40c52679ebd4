#pragma once
// A channel: native code streams values to one page callback until it drops
// the channel, which sends the end message.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "bridge/args.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/reply.hpp"
#include "bridge/script_evaluator.hpp"

namespace vorlix::bridge {

// Move-only. Sends may come from any thread; the delivery scripts are handed
// to the evaluator in index order, and the evaluator runs them on the main
// thread in the order requested. A channel leads to one load of its page:
// once that page is replaced, sends fail and nothing reaches the newer
// document. The evaluator and the queue must outlive the channel (the shell
// owns both).
class Channel {
 public:
  Channel(std::uint32_t id, PageRef page, ScriptEvaluator& scripts,
          std::shared_ptr<ChannelDataQueue> queue);
  Channel(Channel&&) noexcept = default;
  Channel& operator=(Channel&& other) noexcept;
  // Sends the end message, { end: true, index: <messages sent> }.
  ~Channel();

  std::uint32_t id() const;
  const std::string& webview_label() const;
  // The number of messages sent so far (the next message's index).
  std::uint32_t sent() const;

  // One JSON text; anything that is not exactly one valid JSON text is
  // refused and nothing is sent. Both fail, sending nothing and using no
  // index, when the page is gone or has left too many large messages
  // unfetched.
  Result<void> send_json(std::string json_text) const;
  Result<void> send_raw(Bytes bytes) const;

 private:
  void close();
  Result<void> deliver(Reply body) const;

  struct State {
    std::uint32_t id;
    PageRef page;
    ScriptEvaluator* scripts;
    std::shared_ptr<ChannelDataQueue> queue;
    std::atomic<std::uint32_t> next_index{0};
    // Held from taking an index until the script is handed over, so scripts
    // reach the evaluator in index order whichever threads send.
    std::mutex order;
  };
  std::unique_ptr<State> state_;
};

// Reads argument `key` as a channel of the request's web view. Errors as
// channel_id_arg.
Result<Channel> channel_arg(const Args& args, std::string_view key, ScriptEvaluator& scripts,
                            std::shared_ptr<ChannelDataQueue> queue);

}  // namespace vorlix::bridge
