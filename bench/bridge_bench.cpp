// One `greet` call through the native half of the bridge: key check, parse,
// access check, dispatch, greeting and reply, for bodies of 1 KiB to 4 MiB.
// The web engine's own round trip is not part of these figures.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <thread>

#include "acl/authority.hpp"
#include "acl/grant.hpp"
#include "base/json.hpp"
#include "base/json_writer.hpp"
#include "bridge/bridge.hpp"
#include "bridge/greet.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/reply_script.hpp"

namespace vb = vorlix::bridge;

namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

class InlineMainThread : public vb::MainThread {
 public:
  bool is_current() const override { return true; }
  void post(std::function<void()> task) override { task(); }
};

// {"name":"…"} of exactly `size` bytes; every 64th character of the name is
// a quotation mark so the writer's escape path is exercised too.
std::string greet_body(std::size_t size) {
  std::string escaped;
  while (escaped.size() + 11 < size) {
    if (escaped.size() % 64 == 63 && escaped.size() + 13 <= size)
      escaped += "\\\"";
    else
      escaped += 'a';
  }
  return "{\"name\":\"" + escaped + "\"}";
}

std::string greet_name(std::size_t size) {
  auto d = vorlix::json::Document::parse(greet_body(size));
  return std::string(d->root().find("name")->get_string());
}

constexpr std::string_view kOrigin = "http://127.0.0.1:18431";

// The application's own access check over the compiled-in grant, so the
// figure includes what every real call pays for it.
struct Fixture {
  InlineMainThread main;
  vb::ServiceRegistry registry;
  vorlix::acl::Authority authority{vorlix::acl::build_access_data().value(),
                                   vorlix::Url::parse(std::string(kOrigin) + "/panel").value()};
  vb::Bridge bridge{[this] {
    vb::BridgeSetup s;
    s.invoke_key = std::string(kKey);
    s.registry = &registry;
    s.access = vb::authority_check(authority);
    s.application_commands = vb::handle_application_command;
    s.main_thread = &main;
    s.webview_window = [](std::string_view) -> std::optional<std::string> { return "main"; };
    return s;
  }()};
};

void SchemeGreet(benchmark::State& state) {
  Fixture f;
  const std::string body = greet_body(static_cast<std::size_t>(state.range(0)));
  std::size_t reply_bytes = 0;
  for (auto _ : state) {
    vb::SchemeRequest req;
    req.method = "POST";
    req.path = "/greet";
    req.headers = {{"Content-Type", "application/json"},
                   {"Vorlix-Key", std::string(kKey)},
                   {"Origin", std::string(kOrigin)},
                   {"Vorlix-Success-Id", "1"},
                   {"Vorlix-Error-Id", "2"}};
    // The shell copies the engine's body once into a buffer with the
    // parser's padding; that copy is part of the figure.
    req.body.reserve(body.size() + vorlix::json::Document::padding_bytes());
    req.body.assign(body);
    f.bridge.handle_scheme_request(std::move(req), "main", [&](vb::SchemeResponse r) {
      reply_bytes = r.body.size();
      benchmark::DoNotOptimize(r.body.data());
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.counters["reply_bytes"] = static_cast<double>(reply_bytes);
  if (reply_bytes < body.size()) state.SkipWithError("the call did not succeed");
}

void MessageGreet(benchmark::State& state) {
  Fixture f;
  std::string body = greet_body(static_cast<std::size_t>(state.range(0)));
  const std::string text = R"({"cmd":"greet","callback":1,"error":2,"payload":)" + body +
                           R"(,"__VORLIX_KEY__":")" + std::string(kKey) + "\"}";
  for (auto _ : state) {
    f.bridge.handle_script_message(text, {"http://127.0.0.1:18431/panel", true}, "main",
                                   [](std::string s) { benchmark::DoNotOptimize(s.data()); });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Parts, to see where the time goes.
void ParseOnly(benchmark::State& state) {
  const std::string body = greet_body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto d = vorlix::json::Document::parse(std::string_view(body));
    benchmark::DoNotOptimize(d->root().find("name")->get_string().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void QuoteOnly(benchmark::State& state) {
  const std::string name = greet_name(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string out = vorlix::json::quote(name);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

// 16 bytes is the small request of the page bench: {"name":"bench"}.
BENCHMARK(SchemeGreet)
    ->Arg(16)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MessageGreet)
    ->Arg(16)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseOnly)->Arg(1 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuoteOnly)->Arg(1 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);
