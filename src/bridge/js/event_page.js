// The event service's page object. unregisterListener releases the page
// callback of one listener; its entry stays in the listener registry and no
// longer leads anywhere.
Object.defineProperty(window, '__VORLIX_EVENTS__', {
  value: Object.freeze({
    unregisterListener: function (event, eventId) {
      const registry = window['__internal_unstable_listeners_object_id__'];
      const listeners = registry === undefined ? undefined : registry[event];
      if (listeners === undefined) return;
      const listener = listeners[eventId];
      if (listener === undefined) return;
      window.__VORLIX_BRIDGE__.unregisterCallback(listener.handlerId);
    },
  }),
  writable: false,
  enumerable: false,
  configurable: false,
});
