// Channel data belongs to the load and the document its channel leads to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/channel_data_queue.hpp"
#include "bridge/channel_sender.hpp"
#include "channel_fixture.hpp"

namespace vorlix::bridge::testing {
namespace {

// Each requester differs from the stored page in one field, so view, load and document must all
// match. A refused take must leave the entry in place, because the last line still fetches it.
TEST(ChannelDataQueueLoads, OnlyThePageItWasStoredForFetchesAnEntry) {
  ChannelDataQueue queue;
  const PageRef page{"main", 3, "d1"};
  const ChannelDataId id = queue.store(page, Reply::ok_json("1")).value();
  struct Case {
    const char* what;
    PageRef requester;
  };
  for (const Case& c : {Case{"a later load of the view", {"main", 4, "d1"}},
                        Case{"an earlier load", {"main", 2, "d1"}},
                        Case{"another view at the same load", {"side", 3, "d1"}},
                        Case{"another document of the same load", {"main", 3, "d2"}},
                        Case{"a request naming no document", {"main", 3}}})
    EXPECT_FALSE(queue.take(id, c.requester)) << c.what;
  EXPECT_EQ(queue.take(id, page)->body, "1");
}

TEST(ChannelDataQueueLoads, ANewLoadDropsUnfetchedEntriesAndRefusesStoresForOldOnes) {
  ChannelDataQueue queue;
  ASSERT_TRUE(queue.store({"main", 1}, Reply::ok_json("1")));
  ASSERT_TRUE(queue.store({"side", 1}, Reply::ok_json("2")));
  // Besides removing main's entry of load 1, this makes the queue refuse later stores for that
  // load, so data sent late for the old page cannot pile up. Load 2 itself is not before 2 and is
  // admitted.
  queue.drop_loads_before("main", 2);
  EXPECT_EQ(queue.size(), 1u) << "the other view's entry stays";
  EXPECT_FALSE(queue.store({"main", 1}, Reply::ok_json("3")));
  EXPECT_TRUE(queue.store({"main", 2}, Reply::ok_json("4")));
}

TEST(ChannelDataQueueLoads, AViewLeavesAtMostTheLimitUnfetched) {
  ChannelDataQueue queue;
  for (std::size_t i = 0; i < kMaxQueuedPerWebview; ++i)
    ASSERT_TRUE(queue.store({"main", 1}, Reply::ok_json("1"))) << i;
  // The loop has filled main's quota exactly, so one more store must fail. The quota is counted
  // per view, which is why side is still admitted.
  auto refused = queue.store({"main", 1}, Reply::ok_json("1"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "too many channel messages waiting: a web view may leave at most " +
                std::to_string(kMaxQueuedPerWebview) + " unfetched");
  EXPECT_TRUE(queue.store({"side", 1}, Reply::ok_json("1")));
}

TEST(ChannelLoads, AChannelToAReplacedPageSendsNothingAndQueuesNothing) {
  PageLoads loads;
  RecordingScripts scripts;
  scripts.loads = &loads;
  auto queue = std::make_shared<ChannelDataQueue>();
  loads.open("main");
  const LoadId first = loads.commit("main");
  {
    // The inner block destroys the channel before the last expectation, so its end message has
    // been attempted by the time the recorder is read.
    Channel channel(9, PageRef{"main", first}, scripts, queue);
    ASSERT_TRUE(channel.send_json("1"));
    EXPECT_EQ(scripts.take().size(), 1u);

    // The second commit makes a newer load current, and the drop tells the queue about it. That
    // closes both routes for the old page.
    queue->drop_loads_before("main", loads.commit("main"));
    const std::string large = "\"" + std::string(9000, 'a') + "\"";
    // The short message would go by script, and the string of 9002 bytes, quotes included, by the
    // queue.
    for (const std::string& message : {std::string("2"), large})
      EXPECT_FALSE(channel.send_json(message)) << message.size();
    EXPECT_FALSE(channel.send_raw(std::string(2000, 'r')));
    EXPECT_EQ(channel.sent(), 1u) << "refused messages take no index";
    EXPECT_EQ(queue->size(), 0u);
  }
  EXPECT_TRUE(scripts.take().empty()) << "not even the end message reaches the new page";
}

TEST(ChannelLoads, AQueuedMessageWhoseScriptCannotBeQueuedIsNotLeftBehind) {
  PageLoads loads;
  RecordingScripts scripts;
  scripts.loads = &loads;
  auto queue = std::make_shared<ChannelDataQueue>();
  // The view was never opened: the evaluator refuses, the queue still admits.
  Channel channel(9, PageRef{"ghost", 7}, scripts, queue);
  // 2000 raw bytes are over the limit for the script, so the data is stored and a fetch script is
  // tried. When that script is refused, the send must take the entry back, since no page would
  // ever learn its identifier.
  EXPECT_FALSE(channel.send_raw(std::string(2000, 'r')));
  EXPECT_EQ(queue->size(), 0u);
}

}  // namespace
}  // namespace vorlix::bridge::testing
