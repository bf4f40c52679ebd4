// Channel arguments and the channel-data header: first line a
// Vorlix-Channel-Data header value, the rest a JSON value read as a channel
// argument. Oracles: an accepted channel value is exactly "__CHANNEL__:" and
// the id in decimal; the fetch command answers every request once, and hands out the
// stored entry only for a header that names its id.
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

#include "base/json.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/channel_id.hpp"
#include "bridge/channel_scripts.hpp"
#include "bridge/channel_service.hpp"
#include "bridge/reply_channel.hpp"
#include "bridge/script_evaluator.hpp"
#include "fuzz_input.hpp"
#include "unit/support/main_thread_doubles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix::bridge;
  vorlix::fuzz::Fields in(data, size);
  const std::string header(in.line());
  const std::string_view value_text = in.rest();

  if (auto doc = vorlix::json::Document::parse(value_text)) {
    if (auto id = parse_channel_id(doc->root())) {
      const auto root = doc->root();
      VORLIX_FUZZ_CHECK(root.is_string(), value_text);
      // The prefix, then the id in decimal digits (leading zeros name the
      // same id) and nothing else.
      std::string_view text = root.get_string();
      VORLIX_FUZZ_CHECK(text.starts_with(kChannelPrefix), value_text);
      text.remove_prefix(kChannelPrefix.size());
      while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
      VORLIX_FUZZ_CHECK(text == std::to_string(*id), value_text);
    }
  }

  auto queue = std::make_shared<ChannelDataQueue>();
  const PageRef page{"main", 1};
  const auto stored_id = queue->store(page, Reply::ok_json("[1,2,3]"));
  VORLIX_FUZZ_CHECK(stored_id.has_value(), "");
  const ChannelDataId stored = *stored_id;
  ChannelService service(queue);
  vorlix::test::InlineMainThread main_thread;
  int replies = 0;
  bool got_entry = false;
  ReplyChannel channel(
      [&](Reply r) {
        ++replies;
        got_entry = r.kind == Reply::Kind::ok_json && r.body == "[1,2,3]";
      },
      main_thread);
  CommandRequest request;
  request.command = "fetch";
  request.webview_label = page.webview_label;
  request.load = page.load;
  request.headers.push_back({std::string(kChannelDataHeader), header});
  VORLIX_FUZZ_CHECK(service.handle(request, channel), header);
  VORLIX_FUZZ_CHECK(replies == 1, header);
  ChannelDataId named = 0;
  auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), named);
  const bool names_it = !header.empty() && ec == std::errc() &&
                        end == header.data() + header.size() && named == stored;
  VORLIX_FUZZ_CHECK(got_entry == names_it, header);
  // The identifier is drawn at random, so the input hardly ever names it:
  // the entry must still be there for the header that does, once.
  if (!got_entry) {
    bool fetched = false;
    ReplyChannel again(
        [&](Reply r) { fetched = r.kind == Reply::Kind::ok_json && r.body == "[1,2,3]"; },
        main_thread);
    request.headers.back().value = std::to_string(stored);
    VORLIX_FUZZ_CHECK(service.handle(request, again), header);
    VORLIX_FUZZ_CHECK(fetched, header);
  }
  return 0;
}
