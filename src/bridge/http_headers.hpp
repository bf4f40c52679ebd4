#pragma once
// Header names and values of the bridge, and the small HTTP rules both
// transports share.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/command_request.hpp"

namespace vorlix::bridge {

inline constexpr std::string_view kSuccessIdHeader = "Vorlix-Success-Id";
inline constexpr std::string_view kErrorIdHeader = "Vorlix-Error-Id";
inline constexpr std::string_view kKeyHeader = "Vorlix-Key";
inline constexpr std::string_view kStatusHeader = "Vorlix-Status";
// The token of the document that sent a scheme request (see CommandRequest).
inline constexpr std::string_view kDocumentHeader = "Vorlix-Document";
// Longer document headers are not a token the extension draws.
inline constexpr std::size_t kMaxDocumentToken = 64;

// The first header named `name`, compared without regard to ASCII case.
std::optional<std::string_view> find_header(const std::vector<Header>& headers,
                                            std::string_view name);

// Only tab and the printable ASCII range (space to tilde).
bool is_visible_ascii(std::string_view value);
// A token of at least one character (RFC 9110 tchar).
bool is_header_name(std::string_view name);
// Visible ASCII or tab, as a header value written as text must be.
bool is_header_value(std::string_view value);

}  // namespace vorlix::bridge
