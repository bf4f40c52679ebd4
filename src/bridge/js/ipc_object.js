// The page's global `ipc` object: one member, postMessage(text), which hands
// the text to the native message transport (the posting function the
// application's web-process extension gives each frame). The function is
// taken now, before any page script can replace it.
(function () {
  const handler = window.__VORLIX_IPC__;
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
