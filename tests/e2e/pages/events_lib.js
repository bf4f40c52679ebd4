// Helpers for the event scenario pages (after /harness.js and bridge_lib.js).
window.ex = {
  // Registers `fn` for `event` as the panel's own event API would: a page
  // callback, then the listen command. Resolves to the settled reply.
  listen(event, target, fn) {
    const handler = bx.bridge.transformCallback(fn);
    return bx.call('plugin:event|listen', {event, target, handler});
  },

  // Resolves once `list` holds `count` entries (or after `ms`), then waits a
  // little longer so that extra deliveries would show too.
  async collect(list, count, ms = 5000) {
    const end = Date.now() + ms;
    while (list.length < count && Date.now() < end) await bx.sleep(20);
    await bx.sleep(150);
    return list.splice(0);
  },
};
