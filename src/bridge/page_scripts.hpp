#pragma once
// The scripts injected at document start into the top frame of every page,
// in the order the page relies on.
#include <string>
#include <string_view>
#include <vector>

#include "acl/channel_fetch_key.hpp"

namespace vorlix::bridge {

using acl::kChannelFetchKey;

// The transport with the invocation key written into it (never into the text
// of a function the page can reach).
std::string transport_script(std::string_view invoke_key);
// Labels written in as JSON strings.
std::string metadata_script(std::string_view window_label, std::string_view webview_label);
// Prototype freeze (optional), pattern, dispatcher, core, and the functions
// through which events and channel messages reach the page
// (js/event_delivery.js, js/channel_delivery.js).
std::string bundle_script(bool freeze_prototype);
// "(function () { " + script + "\n })();"
std::string wrap_service_script(std::string_view script);

struct PageScriptSet {
  std::string_view invoke_key;
  std::string_view window_label;
  std::string_view webview_label;
  bool freeze_prototype = false;
  std::vector<std::string> service_scripts;  // unwrapped, registry order
};

// Message object, flag, transport, metadata, bundle, then each service script
// wrapped.
std::vector<std::string> page_scripts(const PageScriptSet& set);

}  // namespace vorlix::bridge
