// Listeners belong to the load of the page that registered them.
#include <gtest/gtest.h>

#include "bridge/event_registry.hpp"
#include "event_fixture.hpp"

namespace vorlix::bridge::testing {
namespace {

using T = EventTarget;

TEST(EventRegistryLoads, ANewLoadDropsTheListenersOfEarlierLoadsOfThatViewOnly) {
  EventRegistry registry;
  ASSERT_TRUE(registry.add({"main", 1}, "vorlix://close-requested", 1, T::window("main")));
  ASSERT_TRUE(registry.add({"main", 1}, "vorlix://resize", 2, T::window("main")));
  ASSERT_TRUE(registry.add({"side", 5}, "vorlix://resize", 3, T::any()));
  ASSERT_TRUE(registry.has_listener("vorlix://close-requested", T::window("main")));

  // Loads below 2 are dropped for main alone, so both its listeners go while side keeps its own,
  // although side's load 5 has nothing to do with main's count.
  registry.drop_loads_before("main", 2);

  EXPECT_FALSE(registry.has_listener("vorlix://close-requested", T::window("main")));
  using D = std::vector<EventDelivery>;
  // A delivery lists the view, its matching listener identifiers and the load they belong to, so
  // that the script can be tied to that load.
  EXPECT_EQ(registry.select("vorlix://resize", std::nullopt), (D{{"side", {3}, 5}}));
  EXPECT_EQ(registry.count("main"), 0u);
  // A listen that was still running for the old load records nothing.
  EXPECT_FALSE(registry.add({"main", 1}, "vorlix://resize", 4, T::any()));
  EXPECT_TRUE(registry.add({"main", 2}, "vorlix://resize", 5, T::any()));
  // Listener 3 was registered for any target, so it also matches an event aimed at the window main
  // and appears next to the new listener 5.
  EXPECT_EQ(registry.select("vorlix://resize", T::window("main")),
            (D{{"main", {5}, 2}, {"side", {3}, 5}}));
}

TEST(EventRegistryLoads, AViewHoldsAtMostTheListenerLimit) {
  EventRegistry registry;
  for (std::uint32_t id = 0; id < kMaxListenersPerWebview; ++id)
    ASSERT_TRUE(registry.add({"main", 1}, "e", id, T::any())) << id;
  auto refused = registry.add({"main", 1}, "e", 999999, T::any());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, too_many_listeners());
  EXPECT_TRUE(registry.add({"side", 1}, "e", 999999, T::any())) << "another view has its own";
  // Identifier 0 was the first one added by the loop. Removing it brings main one below the limit,
  // so the next add fits again.
  registry.remove("e", 0);
  EXPECT_TRUE(registry.add({"main", 1}, "e", 999998, T::any())) << "unlisten frees a place";
}

class EventLoadsTest : public EventServiceTest {
 protected:
  void SetUp() override {
    // An override replaces the base version, so it has to be called by hand; without it the
    // service would never be given its scripts and worker pool.
    EventServiceTest::SetUp();
    scripts.loads = &loads;
  }
  PageLoads loads;
};

TEST_F(EventLoadsTest, ListenFromAViewThatIsNotOpenRepliesTheErrorAndRecordsNothing) {
  // The view ghost was never opened in the load table, so its listen script is refused. The
  // registry must then hold no listener either, or it would count one that the page does not have.
  const Reply reply =
      call("ghost", "listen", R"({"event":"e","target":{"kind":"Any"},"handler":1})");
  EXPECT_EQ(reply.kind, Reply::Kind::error);
  EXPECT_EQ(reply.body, "\"" + std::string(kPageReplaced) + "\"");
  EXPECT_EQ(service.registry().count("ghost"), 0u);
  EXPECT_TRUE(take_evaluations().empty());
}

TEST_F(EventLoadsTest, EmitsReachOnlyTheCurrentLoadAndTheCloseVetoEndsWithIt) {
  loads.open("main");
  // The call helper copies this member into each request, which ties the listener registered next
  // to this load.
  load = loads.commit("main");
  listen("main", "vorlix://close-requested", R"({"kind":"Window","label":"main"})");
  EXPECT_TRUE(service.has_listener(T::window("main"), "vorlix://close-requested"));
  ASSERT_TRUE(service.emit_to(T::window("main"), "vorlix://close-requested", "null"));
  ASSERT_EQ(take_evaluations().size(), 2u) << "the listen script and one delivery";

  // The commit ends the old load for the evaluator, and the drop removes its listeners from the
  // service. After that the emit still succeeds but finds no receiver, so no script is recorded.
  service.drop_loads_before("main", loads.commit("main"));
  EXPECT_FALSE(service.has_listener(T::window("main"), "vorlix://close-requested"));
  ASSERT_TRUE(service.emit_to(T::window("main"), "vorlix://close-requested", "null"));
  EXPECT_TRUE(take_evaluations().empty());
}

}  // namespace
}  // namespace vorlix::bridge::testing
