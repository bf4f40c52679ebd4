#include "bridge/reply_script.hpp"

#include "base/json.hpp"
#include "base/json_writer.hpp"
#include "bridge/page_call.hpp"

namespace vorlix::bridge {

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

std::string callback_call(std::string_view document, std::uint32_t id,
                          std::string_view json_value) {
  return page_call(document, kRunCallbackTarget, std::to_string(id), json_value);
}

std::string reply_script(std::string_view document, const Reply& reply, std::uint32_t success_id,
                         std::uint32_t error_id) {
  auto value = reply_value(reply, success_id, error_id);
  return callback_call(document, value.id, value.json);
}

}  // namespace vorlix::bridge
