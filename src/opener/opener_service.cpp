#include "opener/opener_service.hpp"

#include "acl/scope_store.hpp"
#include "bridge/args.hpp"
#include "js/opener_scripts.hpp"
#include "opener/launch_limit.hpp"
#include "opener/scope_check.hpp"
#include "opener/scope_entry.hpp"
#include "opener/url_text.hpp"

namespace vorlix::opener {
namespace {

// "inAppBrowser" asks for no particular application: the default handler.
constexpr std::string_view kInAppBrowser = "inAppBrowser";

bridge::Reply to_reply(const Result<void>& result) {
  return result ? bridge::Reply::ok_json("null")
                : bridge::Reply::error_message(result.error().message);
}

}  // namespace

struct OpenerService::Shared {
  std::shared_ptr<platform::Launcher> launcher;
  std::shared_ptr<platform::Revealer> revealer;
  OpenerSettings settings;
  acl::ScopeStore* scopes = nullptr;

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
    auto s = scope(access);
    if (!s) return std::unexpected(s.error());
    if (auto ok = check_url(s->allow(), s->deny(), url, with); !ok) return ok;
    // A scope pattern such as https://* also matches a text that goes on
    // after a line break; the handler would not read it as this one URL.
    if (!is_plain_url_text(url)) return fail(std::string(kUnsafeUrlRefusal));
    // The text goes on exactly as the page sent it: never parsed or re-encoded.
    return open(url, with, platform::TargetKind::url);
  }

  Result<void> open_path(const acl::AccessResult& access, const std::string& path,
                         const std::optional<std::string>& with) const {
    auto s = scope(access);
    if (!s) return std::unexpected(s.error());
    if (auto ok =
            check_path(s->allow(), s->deny(), path, with, settings.require_literal_leading_dot);
        !ok)
      return ok;
    return open(path, with, platform::TargetKind::path);
  }

  // Runs on a worker: resolving the paths touches the file system. The file
  // manager answers on the main thread, and the worker is free meanwhile.
  void reveal(bridge::WorkerPool& workers, const std::vector<std::string>& paths,
              const bridge::ReplyChannel& reply) const {
    if (paths.empty()) {
      reply.send(to_reply({}));
      return;
    }
    auto canonical = canonicalize_all(paths);
    if (!canonical) {
      reply.send(to_reply(std::unexpected(canonical.error())));
      return;
    }
    revealer->show_items(
        *canonical, [launcher = launcher, &workers, paths = *canonical, reply](Result<void> shown) {
          if (shown) {
            reply.send(to_reply({}));
            return;
          }
          // No file manager showed them. A launch waits for its intermediate
          // child, which is no work for the main thread.
          workers.spawn([launcher, paths, reply] {
            reply.send(to_reply(open_parent_folders(*launcher, paths)));
          });
        });
  }
};

OpenerService::OpenerService(std::shared_ptr<platform::Launcher> launcher,
                             std::shared_ptr<platform::Revealer> revealer, OpenerSettings settings,
                             std::shared_ptr<LaunchLimiter> limiter)
    : shared_(std::make_shared<Shared>(
          Shared{std::make_shared<LimitedLauncher>(
                     std::move(launcher),
                     limiter ? std::move(limiter) : std::make_shared<LaunchLimiter>()),
                 std::move(revealer), settings, nullptr})) {}

Result<void> OpenerService::setup(const bridge::ServiceContext& context) {
  context_.emplace(context);
  shared_->scopes = &context.scopes;
  return {};
}

std::optional<std::string> OpenerService::page_script() const {
  return std::string(js::opener_link_click);
}

bool OpenerService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::string& command = request.command;
  if (command != "open_url" && command != "reveal_item_in_dir" && command != "open_path")
    return false;
  if (!context_) {
    reply.send(bridge::Reply::error_message("the opener service is not set up"));
    return true;
  }

  // Arguments are read here, while the request is alive; the work itself
  // (scope check, path resolution, launching) runs on the worker pool.
  const bridge::Args args(request);
  std::function<Result<void>()> work;
  if (command == "reveal_item_in_dir") {
    auto paths = args.strings("paths");
    if (!paths) return reply.send(bridge::Reply::error_message(paths.error().message)), true;
    // The shell's worker pool outlives the service; the revealer drops a pending
    // answer, and the worker task in it, when the service goes.
    context_->workers.spawn([shared = shared_, workers = &context_->workers,
                             paths = std::move(*paths),
                             reply] { shared->reveal(*workers, paths, reply); });
    return true;
  } else {
    const bool is_url = command == "open_url";
    auto target = args.string(is_url ? "url" : "path");
    if (!target) return reply.send(bridge::Reply::error_message(target.error().message)), true;
    auto with = args.optional_string("with");
    if (!with) return reply.send(bridge::Reply::error_message(with.error().message)), true;
    work = [shared = shared_, access = request.access, target = std::move(*target),
            with = std::move(*with), is_url] {
      return is_url ? shared->open_url(access, target, with)
                    : shared->open_path(access, target, with);
    };
  }
  context_->workers.spawn([work = std::move(work), reply]() { reply.send(to_reply(work())); });
  return true;
}

}  // namespace vorlix::opener
