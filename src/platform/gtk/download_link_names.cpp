#include "platform/gtk/download_link_names.hpp"

namespace vorlix::platform::gtk {
namespace {

constexpr const char* kWorld = "vorlix-download-names";

// A capturing listener on the window runs before the link's own activation,
// which is where the engine reads the attribute: clicks by the user and by
// script (link.click() on a link in the document) both pass here. A link
// clicked by script while outside any document reaches no listener but its
// own and is left as it is.
constexpr const char* kScript = R"js((() => {
  addEventListener('click', (event) => {
    // The nearest link is the one the click follows.
    const link = event.composedPath().find(
        (node) => node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement);
    const name = link ? link.getAttribute('download') : null;
    if (name && /[\r\n]/.test(name)) link.setAttribute('download', name.replace(/[\r\n]+/g, ''));
  }, true);
})();)js";

}  // namespace

void keep_download_names_usable(WebKitUserContentManager* content) {
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace vorlix::platform::gtk
