// Helpers for the bridge scenario pages (loaded after /harness.js).
window.bx = {
  bridge: window.__VORLIX_BRIDGE__,

  // A call's outcome as plain data the test can compare.
  settle(promise, ms = 8000) {
    return new Promise((resolve) => {
      const timer = setTimeout(() => resolve({pending: true}), ms);
      promise.then(
          (value) => {
            clearTimeout(timer);
            resolve({ok: true, value: bx.plain(value)});
          },
          (error) => {
            clearTimeout(timer);
            resolve({ok: false, type: typeof error, error: bx.plain(error)});
          });
    });
  },

  // Values that JSON cannot carry as they are (buffers, errors).
  plain(value) {
    if (value instanceof ArrayBuffer) return {arrayBuffer: Array.from(new Uint8Array(value))};
    if (value instanceof Error) return {errorObject: String(value)};
    return value;
  },

  call(cmd, payload, options) {
    return bx.settle(bx.bridge.invoke(cmd, payload, options));
  },

  // A fetch of the ipc scheme made by the page itself; a response that does
  // not come within `ms` is reported as pending.
  async raw(path, init = {}, ms = 3000) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), ms);
    try {
      const r = await fetch('ipc://localhost/' + path, {...init, signal: abort.signal});
      const body = await r.text();
      return {
        status: r.status,
        body,
        contentType: r.headers.get('Content-Type'),
        replyStatus: r.headers.get('Vorlix-Status'),
      };
    } catch (e) {
      return abort.signal.aborted ? {pending: true} : {failed: String(e)};
    } finally {
      clearTimeout(timer);
    }
  },

  sleep(ms) {
    return new Promise((r) => setTimeout(r, ms));
  },
};
