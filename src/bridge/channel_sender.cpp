#include "bridge/channel_sender.hpp"

#include <utility>

#include "base/json_writer.hpp"
#include "bridge/channel_id.hpp"
#include "bridge/channel_scripts.hpp"

namespace vorlix::bridge {

Channel::Channel(std::uint32_t id, std::string webview_label, ScriptEvaluator& scripts,
                 std::shared_ptr<ChannelDataQueue> queue)
    // Braces, not make_unique's parentheses: aggregate initialisation with
    // parentheses needs clang 16, and the fuzz build uses clang 14.
    : state_(new State{id, std::move(webview_label), &scripts, std::move(queue), {0}, {}}) {}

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
    state_->scripts->evaluate(state_->webview_label,
                              channel_end_script(state_->id, state_->next_index.load()));
  }
  state_.reset();
}

std::uint32_t Channel::id() const { return state_->id; }
const std::string& Channel::webview_label() const { return state_->webview_label; }
std::uint32_t Channel::sent() const { return state_->next_index.load(); }

Result<void> Channel::send_json(std::string json_text) const {
  if (!json::is_valid(json_text)) return fail("a channel message must be one valid JSON text");
  deliver(Reply::ok_json(std::move(json_text)));
  return {};
}

void Channel::send_raw(Bytes bytes) const { deliver(Reply::ok_raw(std::move(bytes))); }

void Channel::deliver(Reply body) const {
  State& s = *state_;
  std::lock_guard lock(s.order);
  const std::uint32_t index = s.next_index.fetch_add(1);
  const bool raw = body.kind == Reply::Kind::ok_raw;
  const std::size_t limit = raw ? kChannelRawScriptLimit : kChannelJsonScriptLimit;
  if (body.body.size() < limit) {
    s.scripts->evaluate(s.webview_label, raw ? channel_raw_script(s.id, index, body.body)
                                             : channel_json_script(s.id, index, body.body));
    return;
  }
  const std::uint32_t data_id = s.queue->store(std::move(body));
  s.scripts->evaluate(s.webview_label, channel_fetch_script(s.id, index, data_id));
}

Result<Channel> channel_arg(const Args& args, std::string_view key, ScriptEvaluator& scripts,
                            std::shared_ptr<ChannelDataQueue> queue) {
  auto id = channel_id_arg(args, key);
  if (!id) return std::unexpected(id.error());
  return Channel(*id, args.request().webview_label, scripts, std::move(queue));
}

}  // namespace vorlix::bridge
