// The scope store: conversion once per service and per id, errors surfaced.
#include "acl/scope_store.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vorlix::acl {
namespace {

// Atomic because the concurrent test may run convert on several threads at once; a plain int would
// make that count a data race.
std::atomic<int> conversions{0};

struct Tagged {
  std::string url;
};

// Counts on entry, before the check, so a refused value adds to the count as well. The count
// therefore says how often the store called the converter, not how often it succeeded.
Result<Tagged> convert(const ScopeValue& v) {
  ++conversions;
  // The order matters: v is const, so indexing cannot add a missing key, and "url" is looked up
  // only once v is known to be an object that has it.
  if (!v.is_object() || !v.contains("url") || !v["url"].is_string())
    return fail("bad scope value " + v.dump());
  return Tagged{v["url"].get<std::string>()};
}

struct Other {
  int n;
};
// Ignores its input and leaves the counter alone; the fixed 7 shows that an entry came through
// this converter.
Result<Other> convert_other(const ScopeValue&) { return Other{7}; }

class ScopeStoreTest : public ::testing::Test {
 protected:
  // The counter is global to the process, so without this reset a test would start with the
  // conversions of the one before it.
  void SetUp() override { conversions = 0; }
  static ScopeValue u(const char* s) { return ScopeValue{{"url", s}}; }
};

TEST_F(ScopeStoreTest, GlobalScopeIsConvertedOnceAndReused) {
  ScopeStore store({}, {{"opener", ResolvedScope{{u("a:*"), u("b:*")}, {u("c:*")}}}});
  for (int i = 0; i < 3; ++i) {
    auto scope = store.scope_for<Tagged>("opener", AccessResult{}, convert);
    ASSERT_TRUE(scope) << scope.error().message;
    ASSERT_EQ(scope->allow().size(), 2u);
    EXPECT_EQ(scope->allow()[1].url, "b:*");
    ASSERT_EQ(scope->deny().size(), 1u);
    EXPECT_EQ(scope->deny()[0].url, "c:*");
  }
  EXPECT_EQ(conversions, 3);  // three values, each converted once
}

TEST_F(ScopeStoreTest, ConcurrentFirstUseConvertsOnce) {
  ScopeStore store({}, {{"opener", ResolvedScope{{u("a:*")}, {}}}});
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] { EXPECT_TRUE(store.scope_for<Tagged>("opener", {}, convert)); });
  // Joining first makes the count final before it is read, and keeps store alive for as long as a
  // thread uses it.
  for (auto& t : threads) t.join();
  EXPECT_EQ(conversions, 1);
}

TEST_F(ScopeStoreTest, ServiceWithoutGlobalScopeGetsEmptyScope) {
  // The only value belongs to "opener". Asking for "window" must neither return it nor convert it,
  // hence the count of 0.
  ScopeStore store({}, {{"opener", ResolvedScope{{u("a:*")}, {}}}});
  auto scope = store.scope_for<Tagged>("window", AccessResult{}, convert);
  ASSERT_TRUE(scope);
  EXPECT_TRUE(scope->allow().empty());
  EXPECT_EQ(conversions, 0);
}

TEST_F(ScopeStoreTest, CommandScopesComeFirstInEntryOrderThenGlobal) {
  ScopeStore store({{1, ResolvedScope{{u("one")}, {}}}, {2, ResolvedScope{{u("two")}, {u("x")}}}},
                   {{"svc", ResolvedScope{{u("global")}, {}}}});
  AccessResult access;
  access.entries.resize(4);
  // Id 2 is referenced before id 1, the reverse of how the store was filled, so the expected
  // "two", "one" can only come from the order of the access entries.
  access.entries[0].scope_id = 2;
  access.entries[2].scope_id = 1;  // entries 1 and 3 carry no scope id
  for (int i = 0; i < 2; ++i) {
    auto scope = store.scope_for<Tagged>("svc", access, convert);
    ASSERT_TRUE(scope);
    std::vector<std::string> allow;
    for (const auto& e : scope->allow()) allow.push_back(e.url);
    EXPECT_EQ(allow, (std::vector<std::string>{"two", "one", "global"}));
    EXPECT_EQ(scope->deny().size(), 1u);
  }
  // "two", "x", "one" and "global" make four conversions in the first round; the second round must
  // add none, although it merges the same scopes again.
  EXPECT_EQ(conversions, 4);
}

TEST_F(ScopeStoreTest, ConversionErrorBecomesTheError) {
  // The first value converts and the second has no "url", so the failure comes after part of the
  // list has already succeeded.
  ScopeStore store({}, {{"svc", ResolvedScope{{u("ok"), ScopeValue{{"path", 3}}}, {}}}});
  auto scope = store.scope_for<Tagged>("svc", AccessResult{}, convert);
  ASSERT_FALSE(scope);
  EXPECT_EQ(scope.error().message, R"(bad scope value {"path":3})");
  // Nothing half-converted is cached: the next call fails the same way.
  EXPECT_FALSE(store.scope_for<Tagged>("svc", AccessResult{}, convert));
}

TEST_F(ScopeStoreTest, EachEntryTypeHasItsOwnCache) {
  ScopeStore store({}, {{"svc", ResolvedScope{{u("a")}, {}}}});
  ASSERT_TRUE(store.scope_for<Tagged>("svc", {}, convert));
  // Same service and same stored value, but another entry type: the list already cached for Tagged
  // must not be handed out here.
  auto other = store.scope_for<Other>("svc", {}, convert_other);
  ASSERT_TRUE(other);
  ASSERT_EQ(other->allow().size(), 1u);
  EXPECT_EQ(other->allow()[0].n, 7);
}

}  // namespace
}  // namespace vorlix::acl
