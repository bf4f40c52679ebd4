// Tells the page it runs inside the application, and creates the bridge
// object that the following scripts fill in.
Object.defineProperty(window, 'isVorlixApp', {
  value: true,
  writable: false,
  enumerable: false,
  configurable: false,
});
if (!('__VORLIX_BRIDGE__' in window)) {
  Object.defineProperty(window, '__VORLIX_BRIDGE__', {
    value: { plugins: {} },
    writable: false,
    enumerable: false,
    configurable: false,
  });
}
