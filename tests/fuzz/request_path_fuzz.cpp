// The whole request path of the bridge, both transports: the first byte picks
// the transport ("s" scheme, anything else message); for the scheme the rest
// is a request as in scheme_request_fuzz, for the message transport the next
// line is the page URL and the rest the message text. The invocation key is
// "fuzz-key"; the access check lets only "allowed" in from
// http://127.0.0.1:1/. Oracles: a refused request (wrong key or denied)
// never reaches dispatch; the access check never sees a request with a wrong
// key; a request with a wrong key gets no answer and every other request
// exactly one.
#include <cstdint>
#include <optional>
#include <string>

#include "base/url/url.hpp"
#include "bridge/bridge.hpp"
#include "bridge/http_headers.hpp"
#include "bridge/key_check.hpp"
#include "bridge/service_registry.hpp"
#include "fuzz_input.hpp"
#include "http_request.hpp"
#include "unit/support/main_thread_doubles.hpp"

namespace {

using namespace vorlix;

constexpr std::string_view kKey = "fuzz-key";

struct Observed {
  int access_checks = 0;
  bool last_access_allowed = false;
  int dispatched = 0;
  std::string dispatched_key;
  std::string dispatched_presented;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  test::InlineMainThread main_thread;
  bridge::ServiceRegistry registry;
  Observed seen;
  bridge::BridgeSetup setup;
  setup.invoke_key = std::string(kKey);
  setup.registry = &registry;
  setup.main_thread = &main_thread;
  setup.webview_window = [](std::string_view label) -> std::optional<std::string> {
    if (label == "main") return std::string("main");
    return std::nullopt;
  };
  setup.access = [&](std::string_view key, std::string_view, std::string_view,
                     const Url& source) -> Result<acl::AccessResult> {
    ++seen.access_checks;
    seen.last_access_allowed = key == "allowed" && source.origin() == "http://127.0.0.1:1";
    if (!seen.last_access_allowed) return fail("denied");
    return acl::AccessResult{};
  };
  setup.application_commands = [&](bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
    ++seen.dispatched;
    seen.dispatched_key = request.key;
    seen.dispatched_presented = request.presented_key;
    reply.send(bridge::Reply::ok_json("null"));
    return true;
  };
  bridge::Bridge bridge(std::move(setup));

  fuzz::Fields in(data + 1, size - 1);
  int answers = 0;
  std::string presented;
  bool parsed_as_request = false;
  if (data[0] == 's') {
    bridge::SchemeRequest request = fuzz::read_scheme_request(in);
    if (auto key = bridge::find_header(request.headers, "Vorlix-Key"))
      presented = std::string(*key);
    parsed_as_request = bridge::classify_method(request.method) == bridge::SchemeMethod::post;
    bridge.handle_scheme_request(std::move(request), "main",
                                 [&](bridge::SchemeResponse) { ++answers; });
    // Every scheme request is answered, except one whose key is wrong.
    if (seen.access_checks == 0 && parsed_as_request && answers == 0)
      VORLIX_FUZZ_CHECK(!bridge::keys_match(presented, kKey), presented);
    else
      VORLIX_FUZZ_CHECK(answers == 1, presented);
  } else {
    const std::string page_url(in.line());
    const std::string text(in.rest());
    // 'f': the message came from a frame other than the main frame, which
    // gets nothing at all, whatever it sends.
    const bool main_frame = data[0] != 'f';
    bridge.handle_script_message(text, bridge::MessageSender{page_url, main_frame}, "main",
                                 [&](std::string) { ++answers; });
    VORLIX_FUZZ_CHECK(answers <= 1, text.substr(0, 200));
    if (seen.access_checks > 0) VORLIX_FUZZ_CHECK(answers == 1, text.substr(0, 200));
    if (!main_frame)
      VORLIX_FUZZ_CHECK(answers == 0 && seen.access_checks == 0, text.substr(0, 200));
  }

  VORLIX_FUZZ_CHECK(seen.access_checks <= 1, "");
  VORLIX_FUZZ_CHECK(seen.dispatched <= seen.access_checks, "");
  if (seen.dispatched) {
    VORLIX_FUZZ_CHECK(seen.last_access_allowed, seen.dispatched_key);
    VORLIX_FUZZ_CHECK(seen.dispatched_key == "allowed", seen.dispatched_key);
    VORLIX_FUZZ_CHECK(bridge::keys_match(seen.dispatched_presented, kKey),
                      seen.dispatched_presented);
  }
  return 0;
}
