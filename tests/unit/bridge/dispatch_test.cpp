/*
 * Checks how a command key is routed to a registered service or to the application commands, and
 * which registrations the registry accepts. The fixture registers two echoing services, pushes a
 * key through the free dispatch function and compares the reply, flattened to text, with the
 * expected string. Because the echo contains both service name and command, a wrong route or a
 * wrong split of the key shows up in the text. The registry tests call it directly, covering
 * reserved names, replacement, registration from inside a handler and the thread check.
 */
#include "bridge/dispatch.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "bridge/greet.hpp"
#include "fakes.hpp"

namespace vorlix::bridge {
namespace {

using testing_support::FakeMainThread;
using testing_support::json_request;

// Handles the commands in `known`, replying with the command name it saw.
class EchoService : public Service {
 public:
  EchoService(std::string name, std::vector<std::string> known, ServiceRegistry* registry = nullptr)
      : name_(std::move(name)), known_(std::move(known)), registry_(registry) {}
  std::string_view name() const override { return name_; }
  std::vector<std::string_view> commands() const override { return {known_.begin(), known_.end()}; }
  bool handle(CommandRequest& request, ReplyChannel& reply) override {
    // Runs before the command is looked up, so the attempt happens while the registry is still
    // inside its dispatch call; the outcome is kept for the test to read afterwards.
    if (registry_) reentry = registry_->add(std::make_shared<EchoService>("late", known_));
    // Returning false without replying leaves the not-found answer to the caller, as with `reveal`
    // on opener.
    if (std::ranges::find(known_, request.command) == known_.end()) return false;
    reply.send(Reply::ok_string(name_ + ":" + request.command));
    return true;
  }
  Result<void> reentry;

 private:
  std::string name_;
  std::vector<std::string> known_;
  ServiceRegistry* registry_;
};

class Dispatch : public testing::Test {
 protected:
  void SetUp() override {
    // The empty string is a known command here so that a key without "|" reaches the handler and
    // echoes "opener:".
    ASSERT_TRUE(registry.add(
        std::make_shared<EchoService>("opener", std::vector<std::string>{"open_url", ""})));
    ASSERT_TRUE(registry.add(std::make_shared<EchoService>("path", std::vector<std::string>{"x"})));
  }
  std::string run(std::string key) {
    std::string body;
    int replies = 0;
    // The callback writes to locals by reference, so the reply has to arrive before run() returns.
    ReplyChannel channel(
        [&](Reply r) {
          ++replies;
          body = (r.kind == Reply::Kind::error ? "error " : "ok ") + r.body;
        },
        main);
    dispatch(json_request(std::move(key), R"({"name":"N"})"), channel, registry,
             handle_application_command);
    // Catches both a lost reply and a second one, which would overwrite the first in body.
    EXPECT_EQ(replies, 1);
    return body;
  }
  FakeMainThread main;
  ServiceRegistry registry;
};

TEST_F(Dispatch, RoutesServiceKeys) {
  EXPECT_EQ(run("plugin:opener|open_url"), "ok \"opener:open_url\"");
  // Only the text between the first and second "|" is the command; the rest is dropped.
  EXPECT_EQ(run("plugin:opener|open_url|ignored|too"), "ok \"opener:open_url\"");
  EXPECT_EQ(run("plugin:opener"), "ok \"opener:\"");  // no "|": empty command name
  EXPECT_EQ(run("plugin:opener|reveal"), "error \"Command reveal not found\"");
  EXPECT_EQ(run("plugin:Opener|open_url"), "error \"plugin Opener not found\"");
  EXPECT_EQ(run("plugin:|x"), "error \"plugin  not found\"");
  EXPECT_EQ(run("plugin:nope|x"), "error \"plugin nope not found\"");
}

TEST_F(Dispatch, RoutesApplicationCommands) {
  EXPECT_EQ(run("greet"), "ok " + json::quote("Hello, N! " + std::string(kGreetingSentence)));
  EXPECT_EQ(run("Greet"), "error \"Command Greet not found\"");
  EXPECT_EQ(run("greet "), "error \"Command greet  not found\"");
  // The prefix match is case-sensitive, so the whole key is taken as an application command name.
  EXPECT_EQ(run("Plugin:opener|open_url"), "error \"Command Plugin:opener|open_url not found\"");
}

TEST(ServiceRegistry, ReservedNamesAndReplacement) {
  ServiceRegistry registry;
  EXPECT_EQ(registry.add(std::make_shared<EchoService>("core", std::vector<std::string>{}))
                .error()
                .message,
            "valid plugin: the service name `core` is reserved for the shell");
  EXPECT_TRUE(registry.add(std::make_shared<EchoService>("vorlix", std::vector<std::string>{}))
                  .error()
                  .message.starts_with("valid plugin: "));
  ASSERT_TRUE(registry.add(std::make_shared<EchoService>("opener", std::vector<std::string>{})));
  ASSERT_TRUE(registry.add(std::make_shared<EchoService>("path", std::vector<std::string>{})));
  ASSERT_TRUE(registry.add(std::make_shared<EchoService>("opener", std::vector<std::string>{})));
  // Adding a second "opener" replaces the first and moves the name to the end, after "path".
  EXPECT_EQ(registry.names(), (std::vector<std::string>{"path", "opener"}));
}

TEST(ServiceRegistry, RegisteringFromAHandlerFailsInsteadOfDeadlocking) {
  ServiceRegistry registry;
  auto service = std::make_shared<EchoService>("a", std::vector<std::string>{"x"}, &registry);
  ASSERT_TRUE(registry.add(service));
  FakeMainThread main;
  CommandRequest r = json_request("plugin:a|x", "{}");
  // Set by hand because the handler compares this field and the registry is called directly here.
  r.command = "x";
  ReplyChannel channel([](Reply) {}, main);
  EXPECT_EQ(registry.dispatch("a", r, channel), ServiceRegistry::Outcome::handled);
  EXPECT_FALSE(service->reentry);
  // After the handler the registry takes registrations again.
  EXPECT_TRUE(registry.add(std::make_shared<EchoService>("b", std::vector<std::string>{})));
}

// Services are written for the main thread (they touch windows and menus);
// a dispatch from a worker must stop a checking build before the handler
// runs, and the message must say where.
TEST(ServiceRegistryDeathTest, DispatchOffTheMainThreadStops) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds compile the thread check out";
#else
  // This style re-executes the test binary for the death test instead of continuing from a bare
  // fork, which suits a statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto dispatch_from_worker = [] {
    ServiceRegistry registry;
    auto service = std::make_shared<EchoService>("a", std::vector<std::string>{"x"});
    (void)registry.add(service);
    FakeMainThread main;
    CommandRequest r = json_request("plugin:a|x", "{}");
    r.command = "x";
    bool replied = false;
    ReplyChannel channel([&](Reply) { replied = true; }, main);
    std::thread worker([&] { (void)registry.dispatch("a", r, channel); });
    worker.join();
    // Reached only when the check let the call through.
    std::exit(replied ? 3 : 4);
  };
  // Exit codes 3 and 4 are nonzero as well, so it is the missing message that fails the test if
  // the call gets through.
  EXPECT_DEATH(dispatch_from_worker(), "dispatch called off the main thread");
#endif
}

}  // namespace
}  // namespace vorlix::bridge
