#pragma once
// The page script both backends add to keep links whose `download` attribute
// holds a line break downloading. The engine turns the attribute into a
// Content-Disposition header before it starts the download; a CR or LF in it
// makes the header invalid and the click then does nothing at all: no
// download, no dialog, no word. The name is cleaned fully later, when the
// download asks where to go.

namespace vorlix::platform::glib {

// A script world of its own: the page's globals and prototypes are
// untouched, and the page cannot undo the listener.
inline constexpr const char* kDownloadNamesWorld = "vorlix-download-names";

// A capturing listener on the window runs before the link's own activation,
// which is where the engine reads the attribute: clicks by the user and by
// script (link.click() on a link in the document) both pass here. A link
// clicked by script while outside any document reaches no listener but its
// own and is left as it is.
inline constexpr const char* kDownloadNamesScript = R"js((() => {
  addEventListener('click', (event) => {
    // The nearest link is the one the click follows.
    const link = event.composedPath().find(
        (node) => node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement);
    const name = link ? link.getAttribute('download') : null;
    if (name && /[\r\n]/.test(name)) link.setAttribute('download', name.replace(/[\r\n]+/g, ''));
  }, true);
})();)js";

}  // namespace vorlix::platform::glib
