// The application pattern, frozen with everything inside it.
(function () {
  function deepFreeze(value) {
    for (const key of Reflect.ownKeys(value)) {
      const inner = value[key];
      if (inner && (typeof inner === 'object' || typeof inner === 'function')) deepFreeze(inner);
    }
    return Object.freeze(value);
  }
  Object.defineProperty(window.__VORLIX_BRIDGE__, '__VORLIX_PATTERN__', {
    value: deepFreeze({ pattern: 'brownfield' }),
    writable: false,
    enumerable: true,
    configurable: false,
  });
})();
