#pragma once
// A service under test: a recording launcher and revealer, a worker pool that
// holds tasks until the test runs them, and the application's real scope.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acl/grant.hpp"
#include "acl/scope_store.hpp"
#include "base/json.hpp"
#include "bridge/service.hpp"
#include "opener/opener_service.hpp"
#include "unit/support/main_thread_doubles.hpp"
#include "unit/support/recording_scripts.hpp"
#include "unit/support/worker_pool_doubles.hpp"

namespace vorlix::opener::testing {

struct Launch {
  std::string target;
  std::optional<std::string> app;  // set for open_with
  bool operator==(const Launch&) const = default;
};

class RecordingLauncher : public platform::Launcher {
 public:
  Result<void> open_default(const std::string& target) override {
    launches.push_back({target, std::nullopt});
    return result;
  }
  Result<void> open_with(const std::string& app, const std::string& target,
                         platform::TargetKind) override {
    launches.push_back({target, app});
    return result;
  }
  std::vector<Launch> launches;
  Result<void> result;
};

// Keeps each call's answer until the test gives it, as a file manager that
// takes its time would.
class RecordingRevealer : public platform::Revealer {
 public:
  void show_items(std::vector<std::string> paths, Done done) override {
    calls.push_back(std::move(paths));
    pending.push_back(std::move(done));
  }
  // Answers the oldest pending call.
  void answer(Result<void> shown) {
    auto done = std::move(pending.front());
    pending.pop_front();
    done(std::move(shown));
  }
  std::vector<std::vector<std::string>> calls;
  std::deque<Done> pending;
};

inline std::map<std::string, ResolvedScope> application_global_scopes() {
  auto data = acl::build_access_data();
  return data ? data->global_scopes : std::map<std::string, ResolvedScope>{};
}

class ServiceHarness {
 public:
  explicit ServiceHarness(
      std::map<std::string, ResolvedScope> globals = application_global_scopes())
      : scopes({}, std::move(globals)),
        launcher(std::make_shared<RecordingLauncher>()),
        revealer(std::make_shared<RecordingRevealer>()),
        service(launcher, revealer),
        context{main_thread, pool, scripts, scopes} {
    auto ok = service.setup(context);
    (void)ok;
  }

  struct Outcome {
    bool handled = false;
    std::optional<bridge::Reply> reply;
  };

  // Sends one command with `json_args`, then lets the pool run.
  Outcome call(std::string command, std::string_view json_args) {
    bridge::CommandRequest request;
    request.key = "plugin:opener|" + command;
    request.command = std::move(command);
    auto doc = json::Document::parse(json_args);
    if (doc) request.payload = std::move(*doc);
    Outcome out;
    auto reply = std::make_shared<std::optional<bridge::Reply>>();
    bridge::ReplyChannel channel([reply](bridge::Reply r) { *reply = std::move(r); }, main_thread);
    out.handled = service.handle(request, channel);
    replied_before_pool = reply->has_value();
    pool.run_all();
    out.reply = *reply;
    return out;
  }

  test::InlineMainThread main_thread;
  test::HeldWorkerPool pool;
  test::RecordingScripts scripts;
  acl::ScopeStore scopes;
  std::shared_ptr<RecordingLauncher> launcher;
  std::shared_ptr<RecordingRevealer> revealer;
  OpenerService service;
  bridge::ServiceContext context;
  bool replied_before_pool = false;
};

}  // namespace vorlix::opener::testing
