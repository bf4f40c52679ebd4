#pragma once
// Everything the native side runs in a page is one call of the document's own
// delivery function, window.__VORLIX_IPC__.reply([token, target, first,
// value, mode]), which the application's web-process extension gives each
// document. In native code, before any page function can run, it compares the
// token with its document's own and does nothing anywhere else; parses a JSON
// text with the engine's reader, never the page's JSON.parse; and calls the
// bridge object's function `target`, which the page cannot replace, with
// `first` and the value.
//
// The engine evaluates a script in whatever document the frame shows when the
// script arrives, and the frame may have committed a new document since the
// UI process decided to send it; only the token keeps a reply, an event or a
// channel message of the panel out of a page that replaced it. A script of
// this one shape (a call of a property path with one JSON argument) is also
// read by the engine's JSON reader and run without being compiled.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlix::bridge {

inline constexpr std::string_view kDocumentTokenHolder = "__VORLIX_IPC__";
// The holder's property with the document's token.
inline constexpr std::string_view kDocumentTokenProperty = "document";
// The holder's native delivery function.
inline constexpr std::string_view kDocumentReplyFunction = "reply";

// The bridge functions a delivery calls (js/core.js, js/event_delivery.js,
// js/channel_delivery.js).
inline constexpr std::string_view kRunCallbackTarget = "runCallback";
inline constexpr std::string_view kConsoleErrorTarget = "__consoleError";
inline constexpr std::string_view kAddListenerTarget = "__addListener";
inline constexpr std::string_view kDeliverEventTarget = "__deliverEvent";
inline constexpr std::string_view kChannelMessageTarget = "__channelMessage";
inline constexpr std::string_view kChannelFetchTarget = "__channelFetch";
inline constexpr std::string_view kChannelEndTarget = "__channelEnd";

// How the delivery function reads the value (the extension's own numbers).
enum class ValueMode : int {
  as_is = 0,      // a JSON value written into the script
  json_text = 1,  // a JSON string holding JSON text, parsed once the token matched
  hex_bytes = 2,  // a JSON string of lower-case hex, made into an ArrayBuffer
};

// Above this many bytes an object or array travels as JSON text and is parsed
// by the engine's reader in the page; smaller values are written into the
// script as they are.
inline constexpr std::size_t kJsonTextThreshold = 10240;
// The longest script string the engine takes; a value whose JSON text form
// would be longer is written into the script as it is.
inline constexpr std::size_t kJsonTextFormLimit = 1073741821;

// The call of `target` with `first_json` and `value_json` (both valid JSON),
// for the document whose token is `document` only. A document token that is
// empty matches no document.
std::string page_call(std::string_view document, std::string_view target,
                      std::string_view first_json, std::string_view value_json);

// The same with `bytes` for the value, arriving as an ArrayBuffer.
std::string page_call_bytes(std::string_view document, std::string_view target,
                            std::string_view first_json, std::string_view bytes);

}  // namespace vorlix::bridge
