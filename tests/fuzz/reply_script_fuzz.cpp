// Reply scripts for the message transport: first line the reply kind ("json",
// "raw" or "error"), then the success and error callback ids, the rest the
// reply body. The script is never run: it is taken apart. Oracle: it is
// exactly one call window.__VORLIX_IPC__.reply([token, "runCallback", <id>,
// <value>]) (or with <value> a JSON string holding the JSON text, and the
// mode 1) where the id is the one the kind selects, the whole argument is one
// array that a second, independent reader accepts, and <value> holds the
// reply's value.
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/json.hpp"
#include "bridge/reply.hpp"
#include "bridge/reply_script.hpp"
#include "fuzz_input.hpp"

namespace {

std::uint32_t id_of(std::string_view text) {
  std::uint32_t id = 0;
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vorlix::bridge::Reply;
  vorlix::fuzz::Fields in(data, size);
  const std::string_view kind = in.line();
  const std::uint32_t success = id_of(in.line());
  const std::uint32_t error = id_of(in.line());
  const std::string body(in.rest());

  Reply reply = kind == "raw"     ? Reply::ok_raw(body)
                : kind == "error" ? Reply::error_json(body)
                                  : Reply::ok_json(body);
  constexpr std::string_view kToken = "0a1b";
  const std::string script = vorlix::bridge::reply_script(kToken, reply, success, error);

  const bool body_valid = vorlix::json::Document::parse(std::string_view(body)).has_value();
  const bool to_success =
      reply.kind == Reply::Kind::ok_raw || (reply.kind == Reply::Kind::ok_json && body_valid);
  const std::string prefix = "window.__VORLIX_IPC__.reply([\"0a1b\",\"runCallback\"," +
                             std::to_string(to_success ? success : error) + ",";
  VORLIX_FUZZ_CHECK(script.starts_with(prefix), script.substr(0, 200));
  VORLIX_FUZZ_CHECK(script.ends_with("])"), script.substr(0, 200));
  constexpr std::string_view kOpen = "window.__VORLIX_IPC__.reply(";
  const auto call = nlohmann::json::parse(
      std::string_view(script).substr(kOpen.size(), script.size() - kOpen.size() - 1), nullptr,
      false);
  VORLIX_FUZZ_CHECK(call.is_array() && (call.size() == 4 || call.size() == 5),
                    script.substr(0, 200));

  std::string json_text;
  if (call.size() == 5) {
    VORLIX_FUZZ_CHECK(call[4] == 1 && call[3].is_string(), script.substr(0, 200));
    json_text = call[3].get<std::string>();
  } else {
    json_text = script.substr(prefix.size(), script.size() - prefix.size() - 2);
  }
  const auto parsed = nlohmann::json::parse(json_text, nullptr, false);
  VORLIX_FUZZ_CHECK(!parsed.is_discarded(), json_text.substr(0, 200));

  if (reply.kind == Reply::Kind::ok_raw) {
    VORLIX_FUZZ_CHECK(parsed.is_array() && parsed.size() == body.size(), json_text.substr(0, 200));
    for (std::size_t i = 0; i < body.size(); ++i)
      VORLIX_FUZZ_CHECK(parsed[i] == static_cast<unsigned char>(body[i]), json_text.substr(0, 200));
  } else if (!body_valid) {
    VORLIX_FUZZ_CHECK(parsed.is_string() && parsed.get<std::string>().starts_with("JSON error: "),
                      json_text.substr(0, 200));
  } else {
    // The value is the body as sent (the JSON text form only quotes it).
    VORLIX_FUZZ_CHECK(json_text == body, json_text.substr(0, 200));
  }
  return 0;
}
