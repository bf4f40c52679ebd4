"use strict";
// Links meant for a new window (target "_blank", or clicked with Control or
// Shift) leave the web view and go to the user's default handler. The same
// keys are tested on every platform because the same panel runs everywhere;
// Meta and Alt clicks stay with the web view.
window.addEventListener("click", function (event) {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
    return;
  }
  let anchor = null;
  for (const node of event.composedPath()) {
    if (node && typeof node.nodeName === "string" && node.nodeName.toUpperCase() === "A") {
      anchor = node;
      break;
    }
  }
  if (!anchor || !anchor.href) {
    return;
  }
  if (!(anchor.target === "_blank" || event.ctrlKey || event.shiftKey)) {
    return;
  }
  let url;
  try {
    url = new URL(anchor.href);
  } catch (_) {
    return;
  }
  if (!["http:", "https:", "mailto:", "tel:"].includes(url.protocol)) {
    return;
  }
  event.preventDefault();
  // The reply is not the page's business; catching it keeps a refusal from
  // surfacing as an unhandled rejection in the page.
  window.__VORLIX_BRIDGE__
    .invoke("plugin:opener|open_url", { url: url.href })
    .catch(function () {});
});
