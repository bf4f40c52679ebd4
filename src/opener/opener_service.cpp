#include "opener/opener_service.hpp"

#include <array>

#include "acl/scope_store.hpp"
#include "bridge/args.hpp"
#include "bridge/command_table.hpp"
#include "js/opener_scripts.hpp"
#include "opener/launch_limit.hpp"
#include "opener/scope_check.hpp"
#include "opener/scope_entry.hpp"
#include "opener/url_text.hpp"

namespace vorlix::opener {
namespace {

// "inAppBrowser" asks for no particular application: the default handler.
constexpr std::string_view kInAppBrowser = "inAppBrowser";

using Json = nlohmann::json;

Result<Json> to_answer(Result<void> result) {
  VORLIX_TRY(std::move(result));
  return nullptr;
}

}  // namespace

struct OpenerService::Shared {
  std::shared_ptr<platform::Launcher> launcher;
  std::shared_ptr<platform::Revealer> revealer;
  OpenerSettings settings;
  // Both set once by setup(); the shell that owns them outlives every task.
  acl::ScopeStore* scopes = nullptr;
  bridge::WorkerPool* workers = nullptr;

  Result<acl::CommandScope<ScopeEntry>> scope(const acl::AccessResult& access) const {
    return scopes->scope_for<ScopeEntry>(kServiceName, access, convert_scope_entry);
  }

  Result<void> open(const std::string& target, const std::optional<std::string>& with,
                    platform::TargetKind kind) const {
    if (!with || *with == kInAppBrowser) return launcher->open_default(target);
    return launcher->open_with(*with, target, kind);
  }

  Result<void> open_url(const acl::AccessResult& access, const std::string& url,
                        const std::optional<std::string>& with) const {
    auto s = VORLIX_TRY(scope(access));
    VORLIX_TRY(check_url(s.allow(), s.deny(), url, with));
    // A scope pattern such as https://* also matches a text that goes on
    // after a line break; the handler would not read it as this one URL.
    if (!is_plain_url_text(url)) return fail(std::string(kUnsafeUrlRefusal));
    // The text goes on exactly as the page sent it: never parsed or re-encoded.
    return open(url, with, platform::TargetKind::url);
  }

  Result<void> open_path(const acl::AccessResult& access, const std::string& path,
                         const std::optional<std::string>& with) const {
    auto s = VORLIX_TRY(scope(access));
    VORLIX_TRY(check_path(s.allow(), s.deny(), path, with, settings.require_literal_leading_dot));
    return open(path, with, platform::TargetKind::path);
  }

  // Runs on a worker: resolving the paths touches the file system. The file
  // manager answers on the main thread, and the worker is free meanwhile.
  void reveal(const std::vector<std::string>& paths, const bridge::ReplyChannel& reply) const {
    if (paths.empty()) {
      bridge::send_result(reply, nullptr);
      return;
    }
    auto canonical = canonicalize_all(paths);
    if (!canonical) {
      bridge::send_result(reply, std::unexpected(canonical.error()));
      return;
    }
    // The revealer drops a pending answer, and the worker task in it, when
    // the service goes.
    revealer->show_items(*canonical, [launcher = launcher, workers = workers, paths = *canonical,
                                      reply](Result<void> shown) {
      if (shown) {
        bridge::send_result(reply, nullptr);
        return;
      }
      // No file manager showed them. A launch waits for its intermediate
      // child, which is no work for the main thread.
      workers->spawn([launcher, paths, reply] {
        bridge::send_result(reply, to_answer(open_parent_folders(*launcher, paths)));
      });
    });
  }
};

namespace {

using S = OpenerService::Shared;

// open_url and open_path: the text exactly as the page sent it, the program
// to open it with, and the grant's answer that holds the scope.
struct OpenArgs {
  acl::AccessResult access;
  std::string target;
  std::optional<std::string> with;
};
template <const char* Key>
Result<OpenArgs> read_open(S&, const bridge::CommandCall& call) {
  auto target = VORLIX_TRY(call.args.string(Key));
  auto with = VORLIX_TRY(call.args.optional_string("with"));
  return OpenArgs{call.request.access, std::move(target), std::move(with)};
}
constexpr char kUrlKey[] = "url";
constexpr char kPathKey[] = "path";

Result<Json> open_url(S& shared, OpenArgs args) {
  return to_answer(shared.open_url(args.access, args.target, args.with));
}
Result<Json> open_path(S& shared, OpenArgs args) {
  return to_answer(shared.open_path(args.access, args.target, args.with));
}

struct RevealArgs {
  std::vector<std::string> paths;
};
Result<RevealArgs> read_reveal(S&, const bridge::CommandCall& call) {
  auto paths = VORLIX_TRY(call.args.strings("paths"));
  return RevealArgs{std::move(paths)};
}
void reveal(S& shared, RevealArgs args, const bridge::ReplyChannel& reply) {
  shared.reveal(args.paths, reply);
}

// Arguments are read on the main thread, while the request is alive; the
// work itself (scope check, path resolution, launching) runs on a worker.
constexpr auto kCommands = std::to_array<bridge::Command<S>>({
    bridge::worker_command<S, read_open<kUrlKey>, open_url>("open_url"),
    bridge::worker_command<S, read_reveal, reveal>("reveal_item_in_dir"),
    bridge::worker_command<S, read_open<kPathKey>, open_path>("open_path"),
});

}  // namespace

OpenerService::OpenerService(std::shared_ptr<platform::Launcher> launcher,
                             std::shared_ptr<platform::Revealer> revealer, OpenerSettings settings,
                             std::shared_ptr<LaunchLimiter> limiter)
    : shared_(std::make_shared<Shared>(
          Shared{std::make_shared<LimitedLauncher>(
                     std::move(launcher),
                     limiter ? std::move(limiter) : std::make_shared<LaunchLimiter>()),
                 std::move(revealer), settings, nullptr})) {}

Result<void> OpenerService::setup(const bridge::ServiceContext& context) {
  shared_->scopes = &context.scopes;
  shared_->workers = &context.workers;
  return {};
}

std::optional<std::string> OpenerService::page_script() const {
  return std::string(js::opener_link_click);
}

std::vector<std::string_view> OpenerService::commands() const {
  return bridge::command_names(std::span<const bridge::Command<S>>(kCommands));
}

bool OpenerService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::span<const bridge::Command<S>> table(kCommands);
  if (shared_->workers == nullptr && bridge::find_command(table, request.command) != nullptr) {
    reply.send(bridge::Reply::error_message("the opener service is not set up"));
    return true;
  }
  return bridge::run_command(table, bridge::CommandTarget<S>{*shared_, shared_, shared_->workers},
                             request, reply);
}

}  // namespace vorlix::opener
