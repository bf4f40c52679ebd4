// Events in the page: the listener registry, and the functions through which
// the native side adds a listener and delivers an event. The native side calls
// them only through the application's own code, which first checks that the
// call is meant for this document; everything they use is taken here, before
// any page script runs, and the registry is a fixed property of the window, so
// a page cannot put its own in its place.
(function () {
  const bridge = window.__VORLIX_BRIDGE__;
  const defineProperty = Object.defineProperty;
  const create = Object.create;
  const runCallback = bridge.runCallback;

  function fixed(holder, name, value, enumerable) {
    defineProperty(holder, name, { value, writable: false, enumerable, configurable: false });
  }

  // One prototype-less object per event name, each holding one read-only,
  // non-enumerable, configurable entry per listener, named by its event id.
  const registry = create(null);
  fixed(window, '__internal_unstable_listeners_object_id__', registry, false);

  // A listener that throws must not keep the event from the listeners after
  // it; its error is still reported as an uncaught one.
  const reportError = typeof window.reportError === 'function' ? window.reportError.bind(window) : null;
  const later = window.setTimeout.bind(window);
  function report(error) {
    if (reportError) {
      reportError(error);
    } else {
      later(function () {
        throw error;
      });
    }
  }

  function deliver(eventData, payload) {
    const listeners = registry[eventData.event];
    if (listeners === undefined) return;
    const ids = eventData.ids;
    for (let i = 0; i < ids.length; i++) {
      const listener = listeners[ids[i]];
      if (listener === undefined) continue;
      // An object of its own for each listener: one that keeps the event
      // (or reads it after an await) must still see its own id.
      const event = { event: eventData.event, payload, id: ids[i] };
      try {
        runCallback(listener.handlerId, event);
      } catch (error) {
        report(error);
      }
    }
  }

  // head: [event name, event id, handler id]; target: the listener's target.
  fixed(bridge, '__addListener', function (head, target) {
    const name = head[0];
    let listeners = registry[name];
    if (listeners === undefined) {
      listeners = create(null);
      defineProperty(registry, name, { value: listeners, writable: true, enumerable: true, configurable: true });
    }
    defineProperty(listeners, '' + head[1], {
      value: { target, handlerId: head[2] },
      writable: false,
      enumerable: false,
      configurable: true,
    });
  }, false);

  fixed(bridge, '__deliverEvent', deliver, false);

  // The delivery entry point by its documented name, taking the event's name,
  // the listeners' identifiers and its payload in one object.
  fixed(window, '__internal_unstable_listeners_function_id__', function (eventData) {
    deliver(eventData, eventData.payload);
  }, false);
})();
