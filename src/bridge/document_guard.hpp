#pragma once
// Scripts meant for one document. The engine evaluates a script in whatever
// document the frame shows when the script arrives, and the frame may have
// committed a new document since the UI process decided to send it; a reply to
// a message from the old document would then run in the new one. Each
// document carries a token of its own (window.__VORLIX_IPC__.document, which
// page script can read but not change), and a guarded script runs only where
// the token matches.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlix::bridge {

inline constexpr std::string_view kDocumentTokenHolder = "__VORLIX_IPC__";
// The holder's property with the document's token.
inline constexpr std::string_view kDocumentTokenProperty = "document";
// The holder's native function that delivers a reply to the bridge's
// runCallback in the document whose token it is given, and drops it anywhere
// else (see reply_for_document).
inline constexpr std::string_view kDocumentReplyFunction = "reply";

// `script`, run only in the document whose token is `document`.
std::string for_document(std::string_view document, std::string_view script);

// The reply `json_value` to callback `id`, for the document whose token is
// `document` only: window.__VORLIX_IPC__.reply([token, id, value]). A script
// of that one shape (a call of a property path with one JSON argument) is
// read by the engine's JSON reader and run without being compiled; a guarded
// runCallback script was compiled anew for every reply, which made the
// content process's main thread spend about eight times the bare engine's
// time evaluating replies. Large objects and arrays keep the JSON.parse form
// and take the compiled path.
std::string reply_for_document(std::string_view document, std::uint32_t id,
                               std::string_view json_value);

}  // namespace vorlix::bridge
