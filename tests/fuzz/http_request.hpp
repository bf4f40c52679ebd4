#pragma once
// Reads a scheme request from a fuzz input laid out like HTTP: a method line,
// a path line, "Name: value" header lines up to an empty line, then the body.
#include <string>

#include "bridge/scheme_transport.hpp"
#include "fuzz_input.hpp"

namespace vorlix::fuzz {

inline bridge::SchemeRequest read_scheme_request(Fields& in) {
  bridge::SchemeRequest request;
  request.method = std::string(in.line());
  request.path = std::string(in.line());
  while (!in.empty()) {
    const std::string_view line = in.line();
    if (line.empty()) break;
    const auto colon = line.find(':');
    std::string_view name = line.substr(0, colon);
    std::string_view value =
        colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    request.headers.push_back({std::string(name), std::string(value)});
  }
  const std::string_view body = in.rest();
  request.body.reserve(body.size() + json::Document::padding_bytes());
  request.body.assign(body);
  return request;
}

}  // namespace vorlix::fuzz
