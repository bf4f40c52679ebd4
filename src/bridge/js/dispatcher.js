// The dispatcher: every message goes to the transport.
(function () {
  const bridge = window.__VORLIX_BRIDGE__;
  Object.defineProperty(bridge, 'ipc', {
    value: Object.freeze(function ipc(message) {
      bridge.postMessage(message);
    }),
    writable: false,
    enumerable: true,
    configurable: false,
  });
})();
