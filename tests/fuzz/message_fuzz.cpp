// The message transport's reader, fed one message text. Oracle: a refused
// text gets a description with its position, and the error script built from
// it is one call of the page's delivery function whose value is one JSON
// string literal.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/percent_encoding.hpp"
#include "bridge/message_transport.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = vorlix::bridge::parse_message(text);
  if (parsed) {
    // The reader keeps the payload; reading it must not touch freed text.
    if (auto* doc = std::get_if<vorlix::json::Document>(&parsed->request.payload))
      (void)doc->root().is_object();
    return 0;
  }
  const std::string& message = parsed.error().message;
  VORLIX_FUZZ_CHECK(!message.empty(), text.substr(0, 200));
  const std::string script = vorlix::bridge::json_error_script("0a1b", message);
  constexpr std::string_view open = "window.__VORLIX_IPC__.reply(";
  VORLIX_FUZZ_CHECK(script.starts_with(open) && script.ends_with(")"), script);
  const auto call = nlohmann::json::parse(
      script.substr(open.size(), script.size() - open.size() - 1), nullptr, false);
  VORLIX_FUZZ_CHECK(call.is_array() && call.size() == 4, script);
  VORLIX_FUZZ_CHECK(call[0] == "0a1b" && call[1] == "__consoleError", script);
  const auto& literal = call[3];
  // The description may quote the page's bytes; the literal holds them as
  // valid UTF-8 (invalid bytes replaced), and a valid description unchanged.
  VORLIX_FUZZ_CHECK(literal.is_string(), script);
  const std::string shown = literal.get<std::string>();
  VORLIX_FUZZ_CHECK(shown.starts_with("JSON error: "), script);
  if (vorlix::is_valid_utf8(message)) VORLIX_FUZZ_CHECK(shown == "JSON error: " + message, script);
  return 0;
}
