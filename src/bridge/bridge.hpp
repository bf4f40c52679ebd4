#pragma once
// The bridge as the shell sees it: page scripts for a web view, and the two
// transport entry points. Platform-neutral; the backend converts its scheme
// requests and script messages to and from these values. Main thread only,
// except that replies may come from any thread (they are posted back).
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acl/scope_store.hpp"
#include "bridge/dispatch.hpp"
#include "bridge/dispatched_calls.hpp"
#include "bridge/main_thread.hpp"
#include "bridge/page_load.hpp"
#include "bridge/scheme_transport.hpp"
#include "bridge/service_registry.hpp"
#include "bridge/url_memo.hpp"

namespace vorlix::acl {
class Authority;
}

namespace vorlix::bridge {

class BadKeyLog;

// The access check between key check and dispatch: the matched grant entries,
// or the denial text that becomes the error reply.
using AccessCheck =
    std::function<Result<acl::AccessResult>(std::string_view key, std::string_view window_label,
                                            std::string_view webview_label, const Url& source)>;

// acl::Authority::check, for the shell. The authority must outlive the check.
AccessCheck authority_check(const acl::Authority& authority);

// The label of the window holding the web view `webview_label`, or nothing
// when that web view no longer exists.
using WebviewLookup = std::function<std::optional<std::string>(std::string_view webview_label)>;

struct BridgeSetup {
  std::string invoke_key;
  ServiceRegistry* registry = nullptr;
  AccessCheck access;
  CommandHandler application_commands;  // the application's command handler
  MainThread* main_thread = nullptr;
  WebviewLookup webview_window;
  // The current load of each web view; every request is stamped with it.
  // Absent (tests without pages): load 0.
  const PageLoads* loads = nullptr;
  bool freeze_prototype = false;
  // Larger request bodies and message texts are refused (kMaxRequestBytes).
  std::size_t max_request_bytes = kMaxRequestBytes;
};

// The frame that posted a message, as the platform's trusted code saw it.
struct MessageSender {
  // The URL of the document running in that frame (not one being loaded).
  std::string_view document_url;
  bool main_frame = false;
  // The posting document's token: every script sent back runs in that
  // document only (see page_call.hpp). Empty matches no document.
  std::string_view document = {};
};

class Bridge {
 public:
  explicit Bridge(BridgeSetup setup);
  ~Bridge();
  Bridge(Bridge&&) noexcept;

  // The scripts to inject, in order, for a web view with these labels.
  std::vector<std::string> page_scripts(std::string_view window_label,
                                        std::string_view webview_label) const;

  // Finishes the request through `respond` exactly once, except for a wrong
  // key, which is never answered. `respond` runs on the main thread, perhaps
  // after the web view is gone.
  using Respond = std::function<void(SchemeResponse)>;
  void handle_scheme_request(SchemeRequest request, std::string_view webview_label,
                             Respond respond);

  // `eval_script` evaluates a script in the posting web view's main frame; it
  // runs on the main thread and must tolerate a web view that has gone.
  // Messages from any other frame are dropped unanswered.
  using EvalScript = std::function<void(std::string)>;
  void handle_script_message(std::string_view text, const MessageSender& sender,
                             std::string_view webview_label, EvalScript eval_script);

 private:
  bool key_passes(std::string_view presented);
  // Dispatch of a request whose key and access passed, unless this page load
  // has had a call with the same callback ids dispatched already.
  void run(CommandRequest&& request, ReplyChannel reply);
  LoadId current_load(std::string_view webview_label) const;

  BridgeSetup setup_;
  std::unique_ptr<BadKeyLog> bad_keys_;
  DispatchedCalls dispatched_;
  // The last Origin header and the last sending document's URL, parsed.
  UrlMemo origins_;
  UrlMemo documents_;
};

}  // namespace vorlix::bridge
