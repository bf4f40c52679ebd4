// Tells the page it runs inside the application, and creates the bridge
// object that the following scripts fill in. Both are the window's own
// properties, defined whatever the document already holds: an element whose id
// or name is the bridge's name makes the name appear on the window before any
// script runs, and must not stand in for the bridge.
Object.defineProperty(window, 'isVorlixApp', {
  value: true,
  writable: false,
  enumerable: false,
  configurable: false,
});
Object.defineProperty(window, '__VORLIX_BRIDGE__', {
  value: { plugins: {} },
  writable: false,
  enumerable: false,
  configurable: false,
});
