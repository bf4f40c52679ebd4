// The page's global `ipc` object: one member, postMessage(text), which hands
// the text to the native script-message handler "ipc". The handler reference
// is taken now, before any page script can replace it.
(function () {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const ipc = Object.freeze({
    postMessage: function postMessage(text) {
      post(text);
    },
  });
  Object.defineProperty(window, 'ipc', {
    value: ipc,
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
