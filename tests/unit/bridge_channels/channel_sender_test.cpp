/*
 * Drives a channel, its data queue and the fetch service together, with the tests playing the
 * page. A message below a size limit travels inside the recorded script; a larger one is stored in
 * the queue, and the script only names the entry. The tests read that identifier from the script
 * and hand it back to the service in a header. Channel and service share one queue, which is how a
 * sent body can be fetched. A channel numbers its messages from 0 across both routes, and its
 * destruction sends an end message with the next index.
 */
#include "bridge/channel_sender.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/channel_scripts.hpp"
#include "bridge/channel_service.hpp"
#include "bridge/reply_script.hpp"
#include "channel_fixture.hpp"
#include "unit/support/page_call_reader.hpp"

namespace vorlix::bridge::testing {
namespace {

using test::page_call_summary;
using test::read_page_call;

class ChannelTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kDocument = "0a1b2c3d0a1b2c3d0a1b2c3d0a1b2c3d";

  // The page is load 0 with the fixed document token. The fetch helper sends the same token by
  // default and leaves the request's load untouched, so the two must agree for a fetch to succeed.
  Channel open(std::uint32_t id = 9, std::string webview = "main") {
    return Channel(id, PageRef{std::move(webview), 0, std::string(kDocument)}, scripts, queue);
  }

  // The data identifier a fetch call names, after checking that it is the
  // fetch of message `index`.
  static std::string fetched_id(const std::string& script, std::uint32_t index) {
    auto call = read_page_call(script);
    EXPECT_TRUE(call && call->target == "__channelFetch") << script.substr(0, 120);
    // The first value of a fetch call has three parts, with the message index at place 1 and the
    // data identifier, a string, at place 2. For another shape an empty string comes back, so the
    // test goes on to fail without reading past the array.
    if (!call || !call->first.is_array() || call->first.size() != 3) return "";
    EXPECT_EQ(call->first[1], index);
    return call->first[2].get<std::string>();
  }

  // Calls the fetch command with `header` (nothing: no header) as the page's
  // fetch script would, from the document `document`.
  Reply fetch(std::optional<std::string> header, std::string_view document = kDocument) {
    CommandRequest request = request_with("fetch", "null");
    request.document = std::string(document);
    if (header) request.headers.push_back({"vorlix-channel-data", *header});
    std::optional<Reply> reply;
    ReplyChannel channel([&](Reply r) { reply = std::move(r); }, main_thread);
    EXPECT_TRUE(service.handle(request, channel));
    // The reply is read straight after handle, so it must have arrived before that call returned;
    // otherwise this error stands in for it.
    return reply.value_or(Reply::error_message("no reply"));
  }

  // A JSON string literal of exactly `size` bytes.
  static std::string json_of_size(std::size_t size) {
    // The two quotes count towards the size, so 8191 gives 8189 letters. A size below 2 would wrap
    // around in the unsigned subtraction.
    return "\"" + std::string(size - 2, 'a') + "\"";
  }

  RecordingScripts scripts;
  InlineMainThread main_thread;
  // Must stay declared before the service, because members are initialised in declaration order
  // and the service is built from this pointer.
  std::shared_ptr<ChannelDataQueue> queue = std::make_shared<ChannelDataQueue>();
  ChannelService service{queue};
};

TEST_F(ChannelTest, JsonBelow8192BytesIsDeliveredInTheScript) {
  auto channel = open();
  // 8191 is the last size on the script side of the limit; the next test takes 8192, the first on
  // the queue side.
  const std::string value = json_of_size(8191);
  ASSERT_TRUE(channel.send_json(value));
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_EQ(evaluations[0].webview, "main");
  EXPECT_EQ(page_call_summary(evaluations[0].script), "__channelMessage([9,0], " + value + ")");
  EXPECT_EQ(read_page_call(evaluations[0].script)->document, kDocument);
  EXPECT_EQ(queue->size(), 0u);
}

TEST_F(ChannelTest, JsonOf8192BytesIsQueuedAndFetchedOnceByItsDocumentOnly) {
  auto channel = open();
  const std::string value = json_of_size(8192);
  ASSERT_TRUE(channel.send_json(value));
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_EQ(evaluations[0].script.find("aaaa"), std::string::npos)
      << "the value travelled in the script";
  const std::string id = fetched_id(evaluations[0].script, 0);

  // Another document of the same load, or a request naming none, gets nothing
  // and leaves the entry for its own document.
  for (const char* other : {"", "ffff0000ffff0000ffff0000ffff0000"})
    EXPECT_EQ(fetch(id, other).body, "\"data not found\"") << other;
  const Reply first = fetch(id);
  EXPECT_EQ(first.kind, Reply::Kind::ok_json);
  EXPECT_EQ(first.body, value);
  // The first fetch removed the entry, so the same identifier is now answered like one that never
  // existed.
  const Reply second = fetch(id);
  EXPECT_EQ(second.kind, Reply::Kind::error);
  EXPECT_EQ(second.body, "\"data not found\"");
}

TEST_F(ChannelTest, RawBelow1024BytesIsAnArrayBufferInTheScript) {
  auto channel = open();
  // The explicit length is needed because the data begins with a zero byte, where a plain C string
  // would end.
  channel.send_raw(std::string("\x00\xff\x10", 3));
  auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_EQ(page_call_summary(evaluations[0].script), "__channelMessage([9,0], bytes[00ff10])");

  channel.send_raw(std::string(1023, '\x01'));
  evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  auto call = read_page_call(evaluations[0].script);
  ASSERT_TRUE(call && call->bytes);
  EXPECT_EQ(*call->bytes, std::string(1023, '\x01'));
  // Index 1, since the three-byte message before it took 0.
  EXPECT_EQ(call->first, nlohmann::json::parse("[9,1]"));
  EXPECT_EQ(queue->size(), 0u);
}

TEST_F(ChannelTest, RawOf1024BytesIsQueuedAndFetchedAsRaw) {
  auto channel = open();
  // This small message takes index 0, so the queued one must be announced as index 1.
  channel.send_json("1");
  const std::string bytes(1024, '\x07');
  channel.send_raw(bytes);
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 2u);
  const Reply reply = fetch(fetched_id(evaluations[1].script, 1));
  EXPECT_EQ(reply.kind, Reply::Kind::ok_raw);
  EXPECT_EQ(reply.body, bytes);
}

// A raw message of megabytes takes the same queue: the script carries only
// the fetch, and the fetch hands back every byte value unchanged, once. Over
// the message transport the fetched bytes become the page's number array.
TEST_F(ChannelTest, RawOf4MiBIsQueuedAndFetchedWholeOverEitherTransport) {
  auto channel = open();
  std::string bytes(4u << 20, '\0');
  // Within a block of 256 bytes, i * 7 reaches every byte value once, because 7 is odd. Adding i /
  // 256 shifts the pattern from block to block, so a lost block shows: byte 0 is 0, while byte 256
  // is 1792 + 1 = 1793, which is stored as 1.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  channel.send_raw(bytes);
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  const std::string id = fetched_id(evaluations[0].script, 0);

  const Reply reply = fetch(id);
  ASSERT_EQ(reply.kind, Reply::Kind::ok_raw);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 4 MiB.
  EXPECT_TRUE(reply.body == bytes) << "the fetched bytes differ";
  EXPECT_EQ(fetch(id).kind, Reply::Kind::error);

  // A value this large travels as JSON text that the page's own code parses.
  auto call = read_page_call(reply_script(kDocument, reply, 5, 6));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->mode, 1);
  EXPECT_EQ(call->first, 5);
  ASSERT_EQ(call->value.size(), bytes.size());
  // Without the cast to unsigned char, a byte of 255 would compare as -1 wherever char is signed.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(call->value[i].get<int>(), static_cast<unsigned char>(bytes[i])) << "byte " << i;
}

TEST_F(ChannelTest, DataIdentifiersAreUnguessable) {
  auto channel = open();
  std::set<std::string> ids;
  for (int i = 0; i < 64; ++i) {
    channel.send_raw(std::string(2000, 'r'));
    // Taking empties the recorder, so the first script is the one from this round, and it must
    // carry index i.
    ids.insert(fetched_id(scripts.take().at(0).script, static_cast<std::uint32_t>(i)));
  }
  EXPECT_EQ(ids.size(), 64u);
  // Not a counter: no identifier is its neighbour's successor.
  std::size_t consecutive = 0;
  for (auto it = ids.begin(); std::next(it) != ids.end(); ++it)
    if (std::stoull(*std::next(it)) == std::stoull(*it) + 1) ++consecutive;
  EXPECT_EQ(consecutive, 0u);
}

TEST_F(ChannelTest, DroppingAfterThreeMessagesSendsTheEndWithIndex3) {
  {
    auto channel = open(4, "side");
    ASSERT_TRUE(channel.send_json("1"));
    ASSERT_TRUE(channel.send_json("[2]"));
    channel.send_raw("x");
    EXPECT_EQ(channel.sent(), 3u);
    // Empties the recorder while the channel is still alive, so that what is taken after the block
    // is the end message alone.
    scripts.take();
  }
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_EQ(evaluations[0].webview, "side");
  EXPECT_EQ(page_call_summary(evaluations[0].script), "__channelEnd([4,3], null)");
}

TEST_F(ChannelTest, MovingHandsOverTheChannelWithoutAnEarlyEnd) {
  std::optional<Channel> kept;
  {
    auto channel = open();
    ASSERT_TRUE(channel.send_json("1"));
    // The moved-from channel dies at the closing brace and must stay silent. The count moves along
    // with the channel: the next message gets index 1 and the end message index 2.
    kept.emplace(std::move(channel));
  }
  ASSERT_EQ(scripts.take().size(), 1u) << "the moved-from channel sent an end message";
  ASSERT_TRUE(kept->send_json("2"));
  kept.reset();
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 2u);
  EXPECT_EQ(page_call_summary(evaluations[1].script), "__channelEnd([9,2], null)");
}

TEST_F(ChannelTest, InvalidJsonIsRefusedAndTakesNoIndex) {
  auto channel = open();
  // Empty text, an unclosed object, two values, single quotes and a trailing comma must each fail
  // before a script is sent or an index is used, or the page would see a gap in the numbering.
  for (const char* bad : {"", "{", "1 2", "{'a':1}", "[1,]"}) {
    EXPECT_FALSE(channel.send_json(bad)) << bad;
  }
  EXPECT_TRUE(scripts.take().empty());
  EXPECT_EQ(channel.sent(), 0u);
}

TEST_F(ChannelTest, FetchHeaderErrors) {
  // 18446744073709551616 is 2^64, one more than 64 bits can hold, so it counts as an unreadable
  // header. The value one below it is read correctly and is merely unknown, which gives the other
  // error.
  for (const std::optional<std::string>& header : std::vector<std::optional<std::string>>{
           std::nullopt, "", "abc", "-1", "1x", " 1", "18446744073709551616", "\x01"}) {
    const Reply reply = fetch(header);
    EXPECT_EQ(reply.kind, Reply::Kind::error) << header.value_or("<none>");
    EXPECT_EQ(reply.body, "\"missing channel id header\"") << header.value_or("<none>");
  }
  EXPECT_EQ(fetch("12").body, "\"data not found\"");
  EXPECT_EQ(fetch("18446744073709551615").body, "\"data not found\"");
}

TEST_F(ChannelTest, ServiceAnswersOnlyFetch) {
  CommandRequest request = request_with("other", "null");
  ReplyChannel channel([](Reply) {}, main_thread);
  EXPECT_FALSE(service.handle(request, channel));
  EXPECT_EQ(service.name(), "__vorlix_channel__");
}

TEST_F(ChannelTest, ConcurrentSendsKeepEachChannelsIndicesUniqueAndInOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 300;
  {
    auto a = open(1);
    auto b = open(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The thread number is captured by value because the loop goes on changing it. The channels
      // are captured by reference, which holds because every thread is joined before the block
      // destroys them; the join also puts the end messages last.
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) {
          // Adding t makes every thread use both channels: thread 0 sends its even i to a, thread
          // 1 its odd i. Each channel is therefore used by several threads at once.
          const Channel& target = (i + t) % 2 == 0 ? a : b;
          // Every third message is large, so queued and direct deliveries mix.
          if (i % 3 == 0)
            target.send_raw(std::string(2000, 'r'));
          else
            ASSERT_TRUE(target.send_json(std::to_string(i)));
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  // Per channel, the index in each script must count up from 0 in the order
  // the scripts were handed over, with the end message last.
  std::map<std::string, std::uint32_t> next;
  std::map<std::string, bool> ended;
  for (const Evaluation& e : scripts.take()) {
    // The channel identifier and the index lead every call's first value.
    auto call = read_page_call(e.script);
    ASSERT_TRUE(call) << e.script.substr(0, 120);
    const std::string key = call->first[0].dump();
    ASSERT_FALSE(ended[key]) << "message after the end on " << key;
    const std::uint32_t index = call->first[1].get<std::uint32_t>();
    // A key not seen before starts at 0, as the map creates it on first use. The end message must
    // carry the next index too, but does not advance the count.
    EXPECT_EQ(index, next[key]) << key;
    if (call->target == "__channelEnd") {
      ended[key] = true;
    } else {
      next[key] = index + 1;
    }
  }
  ASSERT_EQ(next.size(), 2u);
  // Both routes are counted, 4 * 300 = 1200 messages in all. Those with i % 3 == 0 are 100 per
  // thread, which gives the 400 queue entries expected at the end.
  EXPECT_EQ(next["1"] + next["2"], static_cast<std::uint32_t>(kThreads * kPerThread));
  EXPECT_TRUE(ended["1"]);
  EXPECT_TRUE(ended["2"]);
  // Every queued body is still there, each under its own identifier.
  EXPECT_EQ(queue->size(), static_cast<std::size_t>(kThreads * kPerThread / 3));
}

}  // namespace
}  // namespace vorlix::bridge::testing
