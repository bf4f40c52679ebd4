#pragma once
// Reads back what the bridge sends into a page: one call of the document's
// delivery function, window.__VORLIX_IPC__.reply([token, target, first, value,
// mode]) (bridge/page_call.hpp), taken apart with an independent JSON reader.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::test {

struct PageCall {
  std::string document;
  std::string target;
  nlohmann::json first;
  // The value as the page receives it (a JSON text already parsed).
  nlohmann::json value;
  // For the bytes form: the bytes, and value is null.
  std::optional<std::string> bytes;
  int mode = 0;

  // target(first, value) with compact JSON, bytes as bytes[hex]: a short
  // text for expectations.
  std::string summary() const {
    std::string out = target + "(" + first.dump() + ", ";
    if (bytes) {
      out += "bytes[";
      static constexpr char kDigits[] = "0123456789abcdef";
      for (unsigned char c : *bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
      }
      out += "]";
    } else {
      out += value.dump();
    }
    return out + ")";
  }
};

inline std::optional<PageCall> read_page_call(std::string_view script) {
  constexpr std::string_view open = "window.__VORLIX_IPC__.reply(";
  if (!script.starts_with(open) || !script.ends_with(")")) return std::nullopt;
  script.remove_prefix(open.size());
  script.remove_suffix(1);
  auto parts = nlohmann::json::parse(script, nullptr, false);
  if (parts.is_discarded() || !parts.is_array() || parts.size() < 4 || parts.size() > 5)
    return std::nullopt;
  if (!parts[0].is_string() || !parts[1].is_string()) return std::nullopt;
  PageCall call;
  call.document = parts[0].get<std::string>();
  call.target = parts[1].get<std::string>();
  call.first = parts[2];
  call.mode = parts.size() == 5 && parts[4].is_number_integer() ? parts[4].get<int>() : 0;
  if (parts.size() == 5 && !parts[4].is_number_integer()) return std::nullopt;
  if (call.mode == 1) {
    if (!parts[3].is_string()) return std::nullopt;
    call.value = nlohmann::json::parse(parts[3].get<std::string>(), nullptr, false);
    if (call.value.is_discarded()) return std::nullopt;
  } else if (call.mode == 2) {
    if (!parts[3].is_string()) return std::nullopt;
    const std::string hex = parts[3].get<std::string>();
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i < hex.size(); i += 2)
      out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    call.bytes = std::move(out);
  } else if (call.mode == 0) {
    call.value = parts[3];
  } else {
    return std::nullopt;
  }
  return call;
}

// The summary of `script`, or "not a page call: " + its start.
inline std::string page_call_summary(std::string_view script) {
  auto call = read_page_call(script);
  return call ? call->summary() : "not a page call: " + std::string(script.substr(0, 120));
}

}  // namespace vorlix::test
