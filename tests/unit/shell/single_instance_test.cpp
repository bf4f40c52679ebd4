// A later launch's request reaches the `main` window as a present with its
// token, also when it comes before that window exists.
#include "shell/single_instance.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "unit/support/platform_doubles.hpp"

namespace vorlix::shell {
namespace {

using test::Journal;
using test::StepPlatform;

// Hands its requests on the way the bus does: to the handler once there is one.
class FakeClaim final : public platform::InstanceClaim {
 public:
  // Holds one handler; a second registration would replace the first.
  void on_activation(std::function<void(platform::Activation)> handler) override {
    handler_ = std::move(handler);
  }
  // Calls the handler synchronously. Invoking an empty std::function throws
  // std::bad_function_call, so a handler must be registered before the first request.
  void request(std::string token) { handler_(platform::Activation{std::move(token)}); }

 private:
  std::function<void(platform::Activation)> handler_;
};

ConfigRecord main_record() {
  ConfigRecord record;
  record.settings.app.windows.push_back(main_window_record());
  record.settings.build.frontend = *Url::parse("http://127.0.0.1:1/panel");
  return record;
}

struct Case {
  const char* name;
  std::vector<std::string> before_window;  // tokens of requests before `main` exists
  std::vector<std::string> after_window;
  Journal expected;
};

TEST(SingleInstance, RequestsPresentMainWithTheirToken) {
  // Each expected journal opens with these two lines, so a present logged before the window and
  // its web view were created fails the comparison.
  const std::string window = "window main Vorlix";
  const std::string view = "web view main http://127.0.0.1:1/panel";
  const Case cases[] = {
      {"a request while main is open", {}, {"t1"}, {window, view, "present main [t1]"}},
      {"requests without a token",
       {},
       {"", ""},
       {window, view, "present main []", "present main []"}},
      {"a request before main exists waits for it",
       {"early"},
       {},
       {window, view, "present main [early]"}},
      {"of several early requests the latest token counts",
       {"a", "b"},
       {"c"},
       {window, view, "present main [b]", "present main [c]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    FakeClaim claim;
    StepPlatform* platform = nullptr;
    std::deque<StepPlatform::Step> steps;
    // Each step copies its token but refers to `claim`, which outlives the run of this case.
    for (const auto& token : c.after_window)
      steps.push_back([&claim, token](StepPlatform&) { claim.request(token); });
    // Building runs the factory, which moves the steps into the platform. The raw pointer is kept
    // because ownership passes on with the return, and the early requests below still need to
    // reach the platform.
    auto app = Shell::build(Builder{}, main_record(),
                            [&]() -> Result<std::unique_ptr<platform::Platform>> {
                              auto p = std::make_unique<StepPlatform>(journal, std::move(steps));
                              platform = p.get();
                              return p;
                            });
    ASSERT_TRUE(app.has_value());
    // Registration needs the built app, and it has to precede run(), because the steps call the
    // handler.
    present_on_activation(**app, claim);
    // Tokens `a` and `b` queued here leave a single present, `[b]`; `c`, sent from a later step,
    // gets its own.
    for (const auto& token : c.before_window)
      platform->before_ready.push_back([&claim, token](StepPlatform&) { claim.request(token); });
    (*app)->run();
    EXPECT_EQ(journal, c.expected);
  }
}

}  // namespace
}  // namespace vorlix::shell
