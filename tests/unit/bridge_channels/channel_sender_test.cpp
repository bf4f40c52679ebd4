#include "bridge/channel_sender.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/channel_scripts.hpp"
#include "bridge/channel_service.hpp"
#include "bridge/reply_script.hpp"
#include "channel_fixture.hpp"

namespace vorlix::bridge::testing {
namespace {

class ChannelTest : public ::testing::Test {
 protected:
  Channel open(std::uint32_t id = 9, std::string webview = "main") {
    return Channel(id, PageRef{std::move(webview), 0}, scripts, queue);
  }

  // Calls the fetch command with `header` (nothing: no header) as the page's
  // fetch script would.
  Reply fetch(std::optional<std::string> header) {
    CommandRequest request = request_with("fetch", "null");
    if (header) request.headers.push_back({"vorlix-channel-data", *header});
    std::optional<Reply> reply;
    ReplyChannel channel([&](Reply r) { reply = std::move(r); }, main_thread);
    EXPECT_TRUE(service.handle(request, channel));
    return reply.value_or(Reply::error_message("no reply"));
  }

  // A JSON string literal of exactly `size` bytes.
  static std::string json_of_size(std::size_t size) {
    return "\"" + std::string(size - 2, 'a') + "\"";
  }

  RecordingScripts scripts;
  SameThread main_thread;
  std::shared_ptr<ChannelDataQueue> queue = std::make_shared<ChannelDataQueue>();
  ChannelService service{queue};
};

TEST_F(ChannelTest, JsonBelow8192BytesIsDeliveredInTheScript) {
  auto channel = open();
  const std::string value = json_of_size(8191);
  ASSERT_TRUE(channel.send_json(value));
  EXPECT_EQ(
      scripts.take(),
      (std::vector<Evaluation>{{"main", "window.__VORLIX_BRIDGE__.runCallback(9, { message: " +
                                            value + ", index: 0 })"}}));
  EXPECT_EQ(queue->size(), 0u);
}

TEST_F(ChannelTest, JsonOf8192BytesIsQueuedAndFetchedOnce) {
  auto channel = open();
  const std::string value = json_of_size(8192);
  ASSERT_TRUE(channel.send_json(value));
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_EQ(evaluations[0].script, channel_fetch_script(9, 0, 0));
  EXPECT_EQ(evaluations[0].script.find("aaaa"), std::string::npos)
      << "the value travelled in the script";

  const Reply first = fetch("0");
  EXPECT_EQ(first.kind, Reply::Kind::ok_json);
  EXPECT_EQ(first.body, value);
  const Reply second = fetch("0");
  EXPECT_EQ(second.kind, Reply::Kind::error);
  EXPECT_EQ(second.body, "\"data not found\"");
}

TEST_F(ChannelTest, RawBelow1024BytesIsAnArrayBufferInTheScript) {
  auto channel = open();
  channel.send_raw(std::string("\x00\xff\x10", 3));
  EXPECT_EQ(scripts.take(),
            (std::vector<Evaluation>{{"main",
                                      "window.__VORLIX_BRIDGE__.runCallback(9, { message: new "
                                      "Uint8Array([0,255,16]).buffer, index: 0 })"}}));

  channel.send_raw(std::string(1023, '\x01'));
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_TRUE(evaluations[0].script.starts_with(
      "window.__VORLIX_BRIDGE__.runCallback(9, { message: new Uint8Array([1,1,"));
  EXPECT_TRUE(evaluations[0].script.ends_with("]).buffer, index: 1 })"));
  EXPECT_EQ(queue->size(), 0u);
}

TEST_F(ChannelTest, RawOf1024BytesIsQueuedAndFetchedAsRaw) {
  auto channel = open();
  channel.send_json("1");
  const std::string bytes(1024, '\x07');
  channel.send_raw(bytes);
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 2u);
  EXPECT_EQ(evaluations[1].script, channel_fetch_script(9, 1, 0));
  const Reply reply = fetch("0");
  EXPECT_EQ(reply.kind, Reply::Kind::ok_raw);
  EXPECT_EQ(reply.body, bytes);
}

// A raw message of megabytes takes the same queue: the script carries only
// the fetch, and the fetch hands back every byte value unchanged, once. Over
// the message transport the fetched bytes become the page's number array.
TEST_F(ChannelTest, RawOf4MiBIsQueuedAndFetchedWholeOverEitherTransport) {
  auto channel = open();
  std::string bytes(4u << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  channel.send_raw(bytes);
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 1u);
  EXPECT_EQ(evaluations[0].script, channel_fetch_script(9, 0, 0));

  const Reply reply = fetch("0");
  ASSERT_EQ(reply.kind, Reply::Kind::ok_raw);
  EXPECT_TRUE(reply.body == bytes) << "the fetched bytes differ";
  EXPECT_EQ(fetch("0").kind, Reply::Kind::error);

  const std::string script = reply_script(reply, 5, 6);
  // A value this large travels as the text of a JSON.parse call, which the
  // engine reads faster than a literal of four million numbers.
  const std::string prefix = "window.__VORLIX_BRIDGE__.runCallback(5, JSON.parse('[";
  const std::string suffix = "]'))";
  ASSERT_TRUE(script.starts_with(prefix)) << script.substr(0, 80);
  ASSERT_TRUE(script.ends_with(suffix));
  std::size_t pos = prefix.size(), index = 0;
  while (pos < script.size() - suffix.size() + 1) {
    const std::size_t comma = script.find_first_of(",]", pos);
    ASSERT_LT(index, bytes.size());
    ASSERT_EQ(std::stoi(script.substr(pos, comma - pos)), static_cast<unsigned char>(bytes[index]))
        << "byte " << index;
    ++index;
    pos = comma + 1;
  }
  EXPECT_EQ(index, bytes.size());
}

TEST_F(ChannelTest, FetchScriptInvokesTheFetchCommandWithTheHeader) {
  EXPECT_EQ(channel_fetch_script(3, 5, 17),
            "window.__VORLIX_BRIDGE__.invoke('plugin:__vorlix_channel__|fetch', null, { headers: "
            "{ 'Vorlix-Channel-Data': '17' } }).then(function (response) { "
            "window.__VORLIX_BRIDGE__.runCallback(3, { message: response, index: 5 }); "
            "}, function (error) { console.error(error); })");
}

TEST_F(ChannelTest, DroppingAfterThreeMessagesSendsTheEndWithIndex3) {
  {
    auto channel = open(4, "side");
    ASSERT_TRUE(channel.send_json("1"));
    ASSERT_TRUE(channel.send_json("[2]"));
    channel.send_raw("x");
    EXPECT_EQ(channel.sent(), 3u);
    scripts.take();
  }
  EXPECT_EQ(scripts.take(),
            (std::vector<Evaluation>{
                {"side", "window.__VORLIX_BRIDGE__.runCallback(4, { end: true, index: 3 })"}}));
}

TEST_F(ChannelTest, MovingHandsOverTheChannelWithoutAnEarlyEnd) {
  std::optional<Channel> kept;
  {
    auto channel = open();
    ASSERT_TRUE(channel.send_json("1"));
    kept.emplace(std::move(channel));
  }
  ASSERT_EQ(scripts.take().size(), 1u) << "the moved-from channel sent an end message";
  ASSERT_TRUE(kept->send_json("2"));
  kept.reset();
  const auto evaluations = scripts.take();
  ASSERT_EQ(evaluations.size(), 2u);
  EXPECT_EQ(evaluations[1].script,
            "window.__VORLIX_BRIDGE__.runCallback(9, { end: true, index: 2 })");
}

TEST_F(ChannelTest, InvalidJsonIsRefusedAndTakesNoIndex) {
  auto channel = open();
  for (const char* bad : {"", "{", "1 2", "{'a':1}", "[1,]"}) {
    EXPECT_FALSE(channel.send_json(bad)) << bad;
  }
  EXPECT_TRUE(scripts.take().empty());
  EXPECT_EQ(channel.sent(), 0u);
}

TEST_F(ChannelTest, FetchHeaderErrors) {
  for (const std::optional<std::string>& header : std::vector<std::optional<std::string>>{
           std::nullopt, "", "abc", "-1", "1x", " 1", "4294967296", "\x01"}) {
    const Reply reply = fetch(header);
    EXPECT_EQ(reply.kind, Reply::Kind::error) << header.value_or("<none>");
    EXPECT_EQ(reply.body, "\"missing channel id header\"") << header.value_or("<none>");
  }
  EXPECT_EQ(fetch("12").body, "\"data not found\"");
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
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) {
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
    // The channel identifier: what runCallback is called with.
    const std::string rest = e.script.substr(e.script.find("runCallback(") + 12);
    const std::string key = rest.substr(0, rest.find(','));
    ASSERT_FALSE(ended[key]) << "message after the end on " << key;
    const auto at = e.script.rfind("index: ");
    ASSERT_NE(at, std::string::npos) << e.script;
    const std::uint32_t index = std::stoul(e.script.substr(at + 7));
    EXPECT_EQ(index, next[key]) << key;
    if (e.script.find("end: true") != std::string::npos) {
      ended[key] = true;
    } else {
      next[key] = index + 1;
    }
  }
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next["1"] + next["2"], static_cast<std::uint32_t>(kThreads * kPerThread));
  EXPECT_TRUE(ended["1"]);
  EXPECT_TRUE(ended["2"]);
  // Every queued body is still there, each under its own identifier.
  EXPECT_EQ(queue->size(), static_cast<std::size_t>(kThreads * kPerThread / 3));
}

TEST(ChannelDataQueueTest, IdentifiersWrapAfterTheLargestValue) {
  ChannelDataQueue queue(4294967294u);
  const PageRef page{"main", 0};
  EXPECT_EQ(queue.store(page, Reply::ok_json("1")), 4294967294u);
  EXPECT_EQ(queue.store(page, Reply::ok_json("2")), 4294967295u);
  EXPECT_EQ(queue.store(page, Reply::ok_json("3")), 0u);
  EXPECT_EQ(queue.take(4294967295u, page)->body, "2");
  EXPECT_EQ(queue.take(0, page)->body, "3");
  EXPECT_EQ(queue.size(), 1u);
  ChannelDataQueue taken(5);
  EXPECT_EQ(taken.store(page, Reply::ok_json("x")), 5u);
  EXPECT_EQ(taken.take(5, page)->body, "x");
  EXPECT_FALSE(taken.take(5, page));
}

}  // namespace
}  // namespace vorlix::bridge::testing
