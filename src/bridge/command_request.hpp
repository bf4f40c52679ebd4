#pragma once
// What either transport builds from one page call.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "acl/scope_store.hpp"
#include "base/http_message.hpp"
#include "base/json.hpp"
#include "base/url/url.hpp"
#include "bridge/page_load.hpp"
#include "bridge/reply.hpp"

namespace vorlix::bridge {

using vorlix::Header;

// Arguments: a JSON document, or the request body's bytes unchanged.
using Payload = std::variant<json::Document, Bytes>;

struct CommandRequest {
  std::string key;      // exactly as the page sent it
  std::string command;  // short command name: the key itself for application commands
  std::uint32_t success_id = 0;
  std::uint32_t error_id = 0;
  Url source;
  Payload payload = json::Document::empty_object();
  std::vector<Header> headers;
  std::string presented_key;
  std::string window_label;
  std::string webview_label;
  // The load of the web view's main frame that was current when the call
  // arrived: what it leaves behind (listeners, channels, resources) and its
  // message-transport reply belong to that document only.
  LoadId load = 0;
  // The token of the document that made the call: the extension's tag on a
  // message, the document header on a scheme request. What the call leaves
  // behind is delivered to that document only, and only it may fetch its
  // channel data. Empty when unknown, which matches no document.
  std::string document;
  acl::AccessResult access;  // filled by the access check
};

// The page a request's listeners, channels and resources belong to.
inline PageRef page_of(const CommandRequest& request) {
  return PageRef{request.webview_label, request.load, request.document};
}

inline bool is_raw(const Payload& p) { return std::holds_alternative<Bytes>(p); }

}  // namespace vorlix::bridge
