#pragma once
// Scripts meant for one document. The engine evaluates a script in whatever
// document the frame shows when the script arrives, and the frame may have
// committed a new document since the UI process decided to send it; a reply to
// a message from the old document would then run in the new one. Each
// document carries a token of its own (window.__VORLIX_IPC__.document, which
// page script can read but not change), and a guarded script runs only where
// the token matches.
#include <string>
#include <string_view>

namespace vorlix::bridge {

inline constexpr std::string_view kDocumentTokenHolder = "__VORLIX_IPC__";

// `script`, run only in the document whose token is `document`.
std::string for_document(std::string_view document, std::string_view script);

}  // namespace vorlix::bridge
