// Delivery entry point of events. The shell evaluates a script that calls it
// with one object: the event's name, the identifiers of the listeners it
// reaches in this page and its payload. It is defined once per page load and
// cannot be replaced.
(function () {
  const registryName = '__internal_unstable_listeners_object_id__';

  // A listener that throws must not keep the event from the listeners after
  // it; its error is still reported as an uncaught one.
  function report(error) {
    if (typeof window.reportError === 'function') {
      window.reportError(error);
    } else {
      setTimeout(function () {
        throw error;
      });
    }
  }

  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: function (eventData) {
      const registry = window[registryName];
      const listeners = registry === undefined ? undefined : registry[eventData.event];
      if (listeners === undefined) return;
      const ids = eventData.ids;
      for (let i = 0; i < ids.length; i++) {
        const listener = listeners[ids[i]];
        if (listener === undefined) continue;
        // An object of its own for each listener: one that keeps the event
        // (or reads it after an await) must still see its own id.
        const event = { event: eventData.event, payload: eventData.payload, id: ids[i] };
        try {
          window.__VORLIX_BRIDGE__.runCallback(listener.handlerId, event);
        } catch (error) {
          report(error);
        }
      }
    },
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
