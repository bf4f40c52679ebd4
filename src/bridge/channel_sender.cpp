#include "bridge/channel_sender.hpp"

#include <utility>

#include "base/json_writer.hpp"
#include "bridge/channel_id.hpp"
#include "bridge/channel_scripts.hpp"

namespace vorlix::bridge {

Channel::Channel(std::uint32_t id, PageRef page, ScriptEvaluator& scripts,
                 std::shared_ptr<ChannelDataQueue> queue)
    // Braces, not make_unique's parentheses: aggregate initialisation with
    // parentheses needs clang 16, and the fuzz build uses clang 14.
    : state_(new State{id, std::move(page), &scripts, std::move(queue), {0}, {}}) {}

Channel& Channel::operator=(Channel&& other) noexcept {
  if (this != &other) {
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

Channel::~Channel() { close(); }

void Channel::close() {
  if (!state_) return;
  {
    // After any send still in progress on another thread, so the end comes last.
    std::lock_guard lock(state_->order);
    // A page that has gone gets no end message, as it gets no data.
    (void)state_->scripts->evaluate(
        state_->page,
        channel_end_script(state_->page.document, state_->id, state_->next_index.load()));
  }
  state_.reset();
}

std::uint32_t Channel::id() const { return state_->id; }
const std::string& Channel::webview_label() const { return state_->page.webview_label; }
std::uint32_t Channel::sent() const { return state_->next_index.load(); }

Result<void> Channel::send_json(std::string json_text) const {
  if (!json::is_valid(json_text)) return fail("a channel message must be one valid JSON text");
  return deliver(Reply::ok_json(std::move(json_text)));
}

Result<void> Channel::send_raw(Bytes bytes) const {
  return deliver(Reply::ok_raw(std::move(bytes)));
}

Result<void> Channel::deliver(Reply body) const {
  State& s = *state_;
  std::lock_guard lock(s.order);
  // The index is taken only once the message is sure to be handed over, so
  // a refused message leaves no gap in what the page counts.
  const std::uint32_t index = s.next_index.load();
  const bool raw = body.kind == Reply::Kind::ok_raw;
  const std::size_t limit = raw ? kChannelRawScriptLimit : kChannelJsonScriptLimit;
  Result<void> queued;
  if (body.body.size() < limit) {
    const std::string_view document = s.page.document;
    queued =
        s.scripts->evaluate(s.page, raw ? channel_raw_script(document, s.id, index, body.body)
                                        : channel_json_script(document, s.id, index, body.body));
  } else {
    const auto data_id = VORLIX_TRY(s.queue->store(s.page, std::move(body)));
    queued =
        s.scripts->evaluate(s.page, channel_fetch_script(s.page.document, s.id, index, data_id));
    // The page will never be told to fetch it: it must not wait in the queue.
    if (!queued) (void)s.queue->take(data_id, s.page);
  }
  if (!queued) return queued;
  s.next_index.store(index + 1);
  return {};
}

Result<Channel> channel_arg(const Args& args, std::string_view key, ScriptEvaluator& scripts,
                            std::shared_ptr<ChannelDataQueue> queue) {
  const auto id = VORLIX_TRY(channel_id_arg(args, key));
  const CommandRequest& request = args.request();
  return Channel(id, page_of(request), scripts, std::move(queue));
}

}  // namespace vorlix::bridge
