/*
 * Assembles the scripts for a page from embedded sources, filling in keys and labels on the way.
 * Values go through substitute(), which writes them as quoted JSON strings, while service scripts
 * are wrapped in a function of their own. page_scripts() puts the pieces in their fixed order.
 */
#include "bridge/page_scripts.hpp"

#include "base/json_writer.hpp"
#include "js/bridge_scripts.hpp"

namespace vorlix::bridge {

namespace {

// Replaces the one occurrence of the JSON string `"@@NAME@@"` with `value`
// written as a JSON string.
std::string substitute(std::string text, std::string_view placeholder, std::string_view value) {
  // The placeholder includes its quotes, because json::quote() brings its own: "@@WINDOW_LABEL@@"
  // becomes "main", not ""main"". Text without the placeholder comes back unchanged.
  auto at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), json::quote(value));
  return text;
}

}  // namespace

std::string transport_script(std::string_view invoke_key) {
  std::string text(js::bridge_transport);
  text = substitute(std::move(text), "\"@@INVOKE_KEY@@\"", invoke_key);
  return substitute(std::move(text), "\"@@CHANNEL_FETCH_KEY@@\"", kChannelFetchKey);
}

std::string metadata_script(std::string_view window_label, std::string_view webview_label) {
  std::string text(js::bridge_metadata);
  text = substitute(std::move(text), "\"@@WINDOW_LABEL@@\"", window_label);
  return substitute(std::move(text), "\"@@WEBVIEW_LABEL@@\"", webview_label);
}

std::string bundle_script(bool freeze_prototype) {
  std::string text;
  // The freeze goes ahead of the other parts, so they already run with it in place.
  if (freeze_prototype) {
    text += js::bridge_freeze_prototype;
    text += '\n';
  }
  for (std::string_view part :
       {js::bridge_pattern, js::bridge_dispatcher, js::bridge_core, js::bridge_event_delivery}) {
    text += part;
    // The line break keeps a part that ends in a line comment from swallowing the start of the
    // next one.
    text += '\n';
  }
  // The same key as in transport_script(), so both scripts carry an equal value.
  text += substitute(std::string(js::bridge_channel_delivery), "\"@@CHANNEL_FETCH_KEY@@\"",
                     kChannelFetchKey);
  text += '\n';
  return text;
}

std::string wrap_service_script(std::string_view script) {
  std::string text = "(function () { ";
  text += script;
  // The line break keeps a script that ends in a line comment from
  // swallowing the closing part.
  text += "\n })();";
  return text;
}

std::vector<std::string> page_scripts(const PageScriptSet& set) {
  std::vector<std::string> out;
  out.emplace_back(js::bridge_ipc_object);
  out.emplace_back(js::bridge_flag);
  out.push_back(transport_script(set.invoke_key));
  out.push_back(metadata_script(set.window_label, set.webview_label));
  out.push_back(bundle_script(set.freeze_prototype));
  for (const auto& s : set.service_scripts) out.push_back(wrap_service_script(s));
  return out;
}

}  // namespace vorlix::bridge
