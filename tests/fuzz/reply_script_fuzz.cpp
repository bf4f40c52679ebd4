// Reply scripts for the message transport: first line the reply kind ("json",
// "raw" or "error"), then the success and error callback ids, the rest the
// reply body. The script is never run: it is taken apart. Oracle: it is
// exactly a call window.__VORLIX_BRIDGE__.runCallback(<id>, <value>) where the
// id is the one the kind selects and <value> is one JSON literal (or a
// JSON.parse of one single-quoted string) that a second, independent reader
// accepts as a whole and that holds the reply's value.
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

// The text inside JSON.parse('…'): only backslash escapes of \, ', n and r,
// and none of those characters raw (any of them would end or break the
// literal).
std::string unquote_single(std::string_view literal) {
  std::string out;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    VORLIX_FUZZ_CHECK(c != '\'' && c != '\n' && c != '\r', literal.substr(0, 200));
    if (c != '\\') {
      out += c;
      continue;
    }
    VORLIX_FUZZ_CHECK(i + 1 < literal.size(), "dangling backslash");
    const char e = literal[++i];
    if (e == '\\' || e == '\'')
      out += e;
    else if (e == 'n')
      out += '\n';
    else if (e == 'r')
      out += '\r';
    else
      vorlix::fuzz::oracle_failed("unexpected escape in JSON.parse literal");
  }
  return out;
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
  const std::string script = vorlix::bridge::reply_script(reply, success, error);

  const bool body_valid = vorlix::json::Document::parse(std::string_view(body)).has_value();
  const bool to_success =
      reply.kind == Reply::Kind::ok_raw || (reply.kind == Reply::Kind::ok_json && body_valid);
  const std::string prefix =
      "window.__VORLIX_BRIDGE__.runCallback(" + std::to_string(to_success ? success : error) + ", ";
  VORLIX_FUZZ_CHECK(script.starts_with(prefix), script.substr(0, 200));
  VORLIX_FUZZ_CHECK(script.ends_with(")"), script.substr(0, 200));
  std::string_view value(script);
  value.remove_prefix(prefix.size());
  value.remove_suffix(1);

  std::string json_text;
  constexpr std::string_view kParseOpen = "JSON.parse('", kParseClose = "')";
  if (value.starts_with(kParseOpen) && value.ends_with(kParseClose) &&
      value.size() >= kParseOpen.size() + kParseClose.size()) {
    json_text = unquote_single(
        value.substr(kParseOpen.size(), value.size() - kParseOpen.size() - kParseClose.size()));
  } else {
    json_text = std::string(value);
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
    // The value is the body as sent (the JSON.parse form only re-quotes it).
    VORLIX_FUZZ_CHECK(json_text == body, json_text.substr(0, 200));
  }
  return 0;
}
