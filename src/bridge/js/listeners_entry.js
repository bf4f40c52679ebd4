// Delivery entry point for events: the native side calls it with the event
// object and the identifiers of the listeners that should receive it. Each
// listener of the page registry gets the same event object, with `id` set to
// its own identifier.
Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
  value: function (event, ids) {
    const registry = window['__internal_unstable_listeners_object_id__'];
    const listeners = registry && registry[event.event];
    if (!listeners) return;
    for (let i = 0; i < ids.length; i++) {
      const listener = listeners[ids[i]];
      if (!listener) continue;
      event.id = ids[i];
      window.__VORLIX_BRIDGE__.runCallback(listener.handlerId, event);
    }
  },
  writable: false,
  enumerable: false,
  configurable: false,
});
