#include "bridge/reply_script.hpp"

#include <charconv>

#include "base/json.hpp"
#include "base/json_writer.hpp"

namespace vorlix::bridge {

namespace {

// The JSON text inside a single-quoted script string. Backslash and
// apostrophe need a backslash; so do line feed and carriage return, which a
// service's (pretty-printed) JSON may hold between tokens and which would end
// the string literal. Both are whitespace to JSON.parse, so the value is
// unchanged.
void append_quoted_literal(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    const char* esc = nullptr;
    if (c == '\\')
      esc = "\\\\";
    else if (c == '\'')
      esc = "\\'";
    else if (c == '\n')
      esc = "\\n";
    else if (c == '\r')
      esc = "\\r";
    if (!esc) continue;
    out.append(text.data() + run, i - run);
    out += esc;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

std::size_t quoted_literal_length(std::string_view text) {
  std::size_t n = text.size();
  for (char c : text)
    if (c == '\\' || c == '\'' || c == '\n' || c == '\r') ++n;
  return n;
}

}  // namespace

void append_callback_head(std::string& out, std::uint32_t id) {
  out += "window.";
  out += kBridgeObject;
  out += '.';
  out += kRunCallback;
  out += '(';
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, id);
  out.append(buf, r.ptr);
  out += ", ";
}

std::string value_call(std::string_view head, std::string_view json_value, std::string_view tail) {
  std::string out;
  bool large = json_value.size() > kJsonParseThreshold &&
               (json_value.front() == '{' || json_value.front() == '[');
  if (large) {
    constexpr std::string_view open = "JSON.parse('", close = "')";
    std::size_t form = open.size() + quoted_literal_length(json_value) + close.size();
    if (form <= kJsonParseFormLimit) {
      out.reserve(head.size() + form + tail.size());
      out += head;
      out += open;
      append_quoted_literal(out, json_value);
      out += close;
      out += tail;
      return out;
    }
  }
  out.reserve(head.size() + json_value.size() + tail.size());
  out += head;
  out += json_value;
  out += tail;
  return out;
}

std::string callback_script(std::uint32_t id, std::string_view json_value) {
  std::string head;
  append_callback_head(head, id);
  return value_call(head, json_value, ")");
}

std::string bytes_as_json_array(std::string_view bytes) {
  // Written through a pointer into a buffer sized for the worst case (three
  // digits and a comma per byte): a raw reply of several MiB is millions of
  // numbers, and an append per number costs more than the digits.
  std::string out(bytes.size() * 4 + 2, '\0');
  char* p = out.data();
  *p++ = '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) *p++ = ',';
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 100) *p++ = static_cast<char>('0' + b / 100);
    if (b >= 10) *p++ = static_cast<char>('0' + b / 10 % 10);
    *p++ = static_cast<char>('0' + b % 10);
  }
  *p++ = ']';
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

CallbackValue reply_value(const Reply& reply, std::uint32_t success_id, std::uint32_t error_id) {
  if (reply.kind == Reply::Kind::ok_raw) return {success_id, bytes_as_json_array(reply.body)};
  auto checked = json::Document::parse(std::string_view(reply.body));
  if (!checked) return {error_id, json::quote("JSON error: " + checked.error().message)};
  return {reply.kind == Reply::Kind::ok_json ? success_id : error_id, reply.body};
}

std::string reply_script(const Reply& reply, std::uint32_t success_id, std::uint32_t error_id) {
  auto value = reply_value(reply, success_id, error_id);
  return callback_script(value.id, value.json);
}

}  // namespace vorlix::bridge
