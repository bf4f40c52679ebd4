// Routes window.print through the bridge so that the grant decides; it does
// not grant printing, so the promise is rejected and nothing prints.
window.print = function () {
  return window.__VORLIX_BRIDGE__.invoke('plugin:webview|print');
};
