/*
 * Turns one JSON text from the page into a CommandRequest, and errors into scripts for the page.
 * find_message_key and find_message_command pick one value out of the raw text with a lenient
 * scan, so finding a value does not show that the text is valid JSON. parse_message reads the
 * whole text, enforces the field rules and, on a fault of its own, walks the text again with
 * PositionScan to name the place. The scans and the parse must agree on which member they mean,
 * which is why repeated fields are refused.
 */
#include "bridge/message_transport.hpp"

#include <array>
#include <optional>
#include <vector>

#include "base/json.hpp"
#include "base/json_writer.hpp"
#include "base/percent_encoding.hpp"
#include "bridge/args.hpp"
#include "bridge/http_headers.hpp"
#include "bridge/page_call.hpp"

namespace vorlix::bridge {

namespace {

// Both count from 1, and columns count bytes, not characters. A newline itself is recorded as
// column 0 of the line it opens.
struct Position {
  std::size_t line = 1, column = 1;
};

// Where things are in a message text that the JSON reader already accepted
// (simdjson keeps no positions). Only the failure path scans.
class PositionScan {
 public:
  explicit PositionScan(std::string_view text) : text_(text) {}

  // End of the value of the n-th (0-based) top-level member named `key`;
  // the end of the text when there is none.
  Position member_end(std::string_view key, std::size_t occurrence = 0) {
    reset();
    skip_ws();
    if (at_end() || peek() != '{') return value_end_of_text();
    next();
    for (;;) {
      skip_ws();
      if (at_end() || peek() == '}') break;
      if (peek() == ',') {
        next();
        continue;
      }
      std::string_view k = raw_string();
      skip_ws();
      // Read without a bounds check: this relies on the text having been accepted by the parser,
      // where a name is followed by a colon.
      next();  // ':'
      skip_ws();
      skip_value();
      // The short circuit lets only matching names lower the counter. With occurrence 1 the first
      // match brings it to 0 and the second returns, which is how a duplicate field is located.
      if (k == key && occurrence-- == 0) return last_;
    }
    return last_;
  }

  // The closing brace of the top-level object (or the text's last character).
  Position object_end() {
    reset();
    skip_ws();
    skip_value();
    return last_;
  }

  Position value_end_of_text() {
    reset();
    skip_ws();
    skip_value();
    return last_;
  }

 private:
  void reset() {
    i_ = 0;
    // Column 0 stands before the first character, since next() adds one before the place is
    // recorded in `last_`.
    pos_ = {1, 0};
    last_ = {1, 1};
  }
  bool at_end() const { return i_ >= text_.size(); }
  char peek() const { return text_[i_]; }
  char next() {
    char c = text_[i_++];
    if (c == '\n') {
      ++pos_.line;
      pos_.column = 0;
    } else {
      ++pos_.column;
    }
    last_ = pos_;
    return c;
  }
  void skip_ws() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      next();
  }
  // Returns the contents between the quotes with escapes left as written, and leaves the scan just
  // past the closing quote.
  std::string_view raw_string() {
    std::size_t start = i_ + 1;
    next();  // opening quote
    while (!at_end()) {
      char c = next();
      if (c == '\\') {
        if (!at_end()) next();
      } else if (c == '"') {
        return text_.substr(start, i_ - 1 - start);
      }
    }
    return text_.substr(start);
  }
  void skip_value() {
    if (at_end()) return;
    char c = peek();
    if (c == '"') {
      raw_string();
      return;
    }
    if (c == '{' || c == '[') {
      // Strings are skipped whole so that brackets inside them do not count. The first character
      // read is an opening bracket, so the depth is at least 1 before a closing one lowers it.
      std::size_t depth = 0;
      while (!at_end()) {
        char d = peek();
        if (d == '"') {
          raw_string();
          continue;
        }
        next();
        if (d == '{' || d == '[') ++depth;
        if ((d == '}' || d == ']') && --depth == 0) return;
      }
      return;
    }
    // The delimiter after a number, true, false or null stays unread, so `last_` remains on the
    // value's own last character.
    while (!at_end()) {
      char d = peek();
      if (d == ',' || d == '}' || d == ']' || d == ' ' || d == '\t' || d == '\n' || d == '\r')
        return;
      next();
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  Position pos_{1, 0};
  Position last_{1, 1};
};

std::unexpected<Error> fault_at(std::string what, Position p) {
  return fail(std::move(what) + " at line " + std::to_string(p.line) + ", column " +
              std::to_string(p.column));
}

// Accepts 0 to 4294967295 and only values the reader classed as integers; a number in a string is
// refused.
std::optional<std::uint32_t> as_u32(json::Value v) {
  if (v.kind() == json::Kind::integer && v.get_int() >= 0 && v.get_int() <= UINT32_MAX)
    return static_cast<std::uint32_t>(v.get_int());
  return std::nullopt;
}

// A whole number can only have failed by its range, so its digits are quoted; other kinds are
// reported as a wrong type.
std::string u32_error(json::Value v) {
  if (v.kind() == json::Kind::integer || v.kind() == json::Kind::unsigned_integer ||
      v.kind() == json::Kind::big_integer)
    return "invalid value: integer `" + v.number_text() + "`, expected u32";
  return invalid_type(v, "u32");
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index just past the string that opens at text[i] (a '"'), or npos when it
// does not end.
std::size_t skip_string(std::string_view text, std::size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
  }
  return std::string_view::npos;
}

// Index just past the value that starts at text[i].
std::size_t skip_json_value(std::string_view text, std::size_t i) {
  if (i >= text.size()) return i;
  char c = text[i];
  if (c == '"') return skip_string(text, i);
  if (c == '{' || c == '[') {
    std::size_t depth = 0;
    while (i < text.size()) {
      char d = text[i];
      if (d == '"') {
        i = skip_string(text, i);
        if (i == std::string_view::npos) return i;
        continue;
      }
      ++i;
      if (d == '{' || d == '[') ++depth;
      if ((d == '}' || d == ']') && --depth == 0) return i;
    }
    return i;
  }
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' &&
         !is_json_space(text[i]))
    ++i;
  return i;
}

// The four hex digits at text[i..i+4) as a number, or nothing.
std::optional<std::uint32_t> hex4(std::string_view text, std::size_t i) {
  if (i + 4 > text.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    char c = text[k];
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      v |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      v |= static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return v;
}

// A member name as the reader sees it: escapes are rare, so the raw text is
// compared when it has none.
bool member_is(std::string_view raw_name, std::string_view name) {
  if (raw_name.find('\\') == std::string_view::npos) return raw_name == name;
  // The quotes are put back because decode_json_string takes a whole literal. A name that does not
  // decode counts as no match, and the caller's scan goes on.
  std::string literal = "\"" + std::string(raw_name) + "\"";
  auto decoded = decode_json_string(literal);
  return decoded && *decoded == name;
}

}  // namespace

std::optional<std::string> decode_json_string(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  std::string_view s = literal.substr(1, literal.size() - 2);
  std::string out;
  // No escape decodes to more bytes than it occupies in the source, so the result fits this
  // reservation.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A bare quote here means the text was not one single literal, as in "a"b".
    if (c == '"' || c < 0x20) return std::nullopt;
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    if (++i >= s.size()) return std::nullopt;
    switch (s[i]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto unit = hex4(s, i + 1);
        if (!unit) return std::nullopt;
        // Moves onto the last hex digit; the loop's own increment then steps past it.
        i += 4;
        std::uint32_t cp = *unit;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;  // a low half alone
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // A high half must be followed by an escaped low half.
          if (i + 2 >= s.size() || s[i + 1] != '\\' || s[i + 2] != 'u') return std::nullopt;
          auto low = hex4(s, i + 3);
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          // Skips the second escape too: backslash, `u` and four digits.
          i += 6;
          // Each half carries ten bits. For D83D and DE00: 0x3D shifted left by ten is 0xF400, and
          // adding 0x200 and 0x10000 gives 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Bytes from 0x80 up were copied unchecked above, so the finished string is validated as a
  // whole.
  if (!is_valid_utf8(out)) return std::nullopt;
  return out;
}

std::optional<std::string_view> top_level_member(std::string_view text, std::string_view name) {
  std::size_t i = 0;
  auto skip_ws = [&] {
    while (i < text.size() && is_json_space(text[i])) ++i;
  };
  skip_ws();
  if (i >= text.size() || text[i] != '{') return std::nullopt;
  ++i;
  for (;;) {
    skip_ws();
    if (i >= text.size() || text[i] == '}') return std::nullopt;
    // Commas are skipped wherever they stand between members; judging their placement is left to
    // the full parse.
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (text[i] != '"') return std::nullopt;
    std::size_t end = skip_string(text, i);
    if (end == std::string_view::npos) return std::nullopt;
    // `end` is one past the closing quote, so both quotes are dropped: in `{"cmd":"x"}` i is 1 and
    // end is 6, which leaves the three characters from index 2.
    std::string_view member = text.substr(i + 1, end - i - 2);
    i = end;
    skip_ws();
    if (i >= text.size() || text[i] != ':') return std::nullopt;
    ++i;
    skip_ws();
    std::size_t value_end = skip_json_value(text, i);
    if (value_end == std::string_view::npos) return std::nullopt;
    // Tested before the check for a missing value, so `{"cmd":}` yields an empty view for `cmd`,
    // not nothing. The result points into `text`.
    if (member_is(member, name)) return text.substr(i, value_end - i);
    if (value_end == i) return std::nullopt;  // no value: not an object we can read
    i = value_end;
  }
}

std::optional<std::string> find_message_key(std::string_view text) {
  // A string with escapes is decoded by the JSON reader, which is cheap for
  // a key-sized text; a longer one cannot be the key and is shown as written.
  auto decode = [](std::string_view raw) -> std::string {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::string(raw);
    if (raw.find('\\') == std::string_view::npos) return std::string(raw.substr(1, raw.size() - 2));
    // The limit applies to the raw text with its quotes, and bounds how much work a key can cause
    // before it has been checked.
    if (raw.size() <= kMaxEscapedKeyText) {
      if (auto doc = json::Document::parse(raw); doc && doc->root().is_string())
        return std::string(doc->root().get_string());
    }
    return std::string(raw);
  };
  // The transport script's form: ...,"__VORLIX_KEY__":"<key>"} at the very
  // end. The closing brace is the last character, so in a text that parses
  // this is the root object's last member; the full parse checks it again.
  std::string_view t = text;
  while (!t.empty() && is_json_space(t.back())) t.remove_suffix(1);
  if (t.size() >= 2 && t.back() == '}' && t[t.size() - 2] == '"') {
    std::string_view body = t.substr(0, t.size() - 2);
    // With the final quote and brace cut off, the last remaining quote should open the value. If
    // it is an escaped quote inside the value, `before` ends in a backslash, the field test fails,
    // and the general scan takes over.
    std::size_t open = body.rfind('"');
    if (open != std::string_view::npos) {
      std::string_view value = body.substr(open + 1);
      std::string_view before = body.substr(0, open);
      const std::string field = "\"" + std::string(kKeyField) + "\":";
      if (value.find('\\') == std::string_view::npos && before.ends_with(field) &&
          before.size() > field.size()) {
        // The size test above makes this index valid. The separator shows that the quoted name
        // starts a member; a space before the name, or after its colon, also sends the text to the
        // general scan.
        char sep = before[before.size() - field.size() - 1];
        if (sep == ',' || sep == '{') return std::string(value);
      }
    }
  }
  // Here the first key field wins, while the shortcut above takes the last one. parse_message
  // refuses a text that holds both.
  auto raw = top_level_member(text, kKeyField);
  if (!raw) return std::nullopt;
  return decode(*raw);
}

std::optional<std::string> find_message_command(std::string_view text) {
  auto raw = top_level_member(text, "cmd");
  if (!raw) return std::nullopt;
  return decode_json_string(*raw);
}

std::string missing_key_fault(std::string_view text) {
  PositionScan scan(text);
  return "missing field `" + std::string(kKeyField) + "`" + [&] {
    Position p = scan.object_end();
    return " at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
  }();
}

Result<ParsedMessage> parse_message(std::string_view text) {
  auto doc = json::Document::parse(text);
  if (!doc) return std::unexpected(doc.error());
  PositionScan scan(text);
  json::Value root = doc->root();
  if (!root.is_object())
    return fault_at(invalid_type(root, "a message object"), scan.value_end_of_text());

  constexpr std::array<std::string_view, 6> kFields = {"cmd",     "callback", "error",
                                                       "payload", "options",  kKeyField};
  // Slots follow the order of kFields, and the code below uses fixed indexes: 0 is cmd, 3 payload,
  // 4 options, 5 the key. Reordering the names means changing those indexes. Members with other
  // names are ignored.
  std::array<std::optional<json::Value>, 6> found;
  for (const json::Member& m : root.members()) {
    for (std::size_t f = 0; f < kFields.size(); ++f) {
      if (m.key != kFields[f]) continue;
      // Without this test the last of two equal fields would win, while the raw scan for `cmd`
      // takes the first, so the command read before the parse could differ from the one kept here.
      if (found[f])
        return fault_at("duplicate field `" + std::string(kFields[f]) + "`",
                        scan.member_end(kFields[f], 1));
      found[f] = m.value;
    }
  }
  // Past this loop only `options` can be absent, which is what allows the other slots to be
  // dereferenced unchecked. `payload` may be of any kind, null included.
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    if (!found[f] && kFields[f] != "options")
      return fault_at("missing field `" + std::string(kFields[f]) + "`", scan.object_end());
  }

  // The strings below are copied into the request, and the payload is set last because that step
  // moves `doc`, from which `root` and `found` were read.
  ParsedMessage out;
  CommandRequest& req = out.request;
  json::Value cmd = *found[0];
  if (!cmd.is_string()) return fault_at(invalid_type(cmd, "a string"), scan.member_end("cmd"));
  req.key = std::string(cmd.get_string());
  auto callback = as_u32(*found[1]);
  if (!callback) return fault_at(u32_error(*found[1]), scan.member_end("callback"));
  req.success_id = *callback;
  auto error = as_u32(*found[2]);
  if (!error) return fault_at(u32_error(*found[2]), scan.member_end("error"));
  req.error_id = *error;
  json::Value key = *found[5];
  if (!key.is_string()) return fault_at(invalid_type(key, "a string"), scan.member_end(kKeyField));
  req.presented_key = std::string(key.get_string());

  // A null `options` counts as absent, as does a null `headers` inside it.
  if (found[4] && !found[4]->is_null()) {
    json::Value options = *found[4];
    // Faults inside the options are all placed at the end of the whole `options` value, not at the
    // inner member. The lambda defers the scan until there is a fault.
    auto where = [&] { return scan.member_end("options"); };
    if (!options.is_object()) return fault_at(invalid_type(options, "struct options"), where());
    if (auto blocked = options.find("customProtocolIpcBlocked")) {
      if (!blocked->is_bool()) return fault_at(invalid_type(*blocked, "a boolean"), where());
      out.custom_protocol_ipc_blocked = blocked->get_bool();
    }
    if (auto headers = options.find("headers"); headers && !headers->is_null()) {
      if (!headers->is_object()) return fault_at(invalid_type(*headers, "a map"), where());
      for (const json::Member& h : headers->members()) {
        if (!h.value.is_string()) return fault_at(invalid_type(h.value, "a string"), where());
        std::string_view value = h.value.get_string();
        // A name must be a non-empty token and a value may hold no line break, so neither can
        // spill into another header line when written as text.
        if (!is_header_name(h.key) || !is_header_value(value))
          return fault_at(
              "invalid header `" + std::string(h.key) + "` `" + std::string(value) + "`", where());
        req.headers.push_back({std::string(h.key), std::string(value)});
      }
    }
  }

  // The request keeps the whole message document with the payload as its
  // root, so the arguments are not parsed a second time.
  req.payload = std::move(*doc).select(*found[3]);
  return out;
}

std::string console_error_script(std::string_view document, std::string_view message) {
  // Quoting turns the message into a string literal, so quotes and line breaks in it remain data
  // within the script.
  return page_call(document, kConsoleErrorTarget, "null", json::quote(message));
}

std::string json_error_script(std::string_view document, std::string_view description) {
  return console_error_script(document, "JSON error: " + std::string(description));
}

}  // namespace vorlix::bridge
