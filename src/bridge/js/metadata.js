// Labels of the window and web view this page lives in. The native side writes
// each label in as a JSON string.
Object.defineProperty(window.__VORLIX_BRIDGE__, 'metadata', {
  value: Object.freeze({
    currentWindow: Object.freeze({ label: "@@WINDOW_LABEL@@" }),
    currentWebview: Object.freeze({ label: "@@WEBVIEW_LABEL@@" }),
  }),
  writable: false,
  enumerable: true,
  configurable: false,
});
