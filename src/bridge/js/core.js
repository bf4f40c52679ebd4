// Callbacks and invoke: every call registers a success and an error callback
// and waits for exactly one of them.
(function () {
  const bridge = window.__VORLIX_BRIDGE__;
  function define(name, value) {
    Object.defineProperty(bridge, name, {
      value,
      writable: false,
      enumerable: true,
      configurable: false,
    });
  }

  const callbacks = new Map();
  const random = new Uint32Array(1);

  function freshId() {
    for (;;) {
      window.crypto.getRandomValues(random);
      if (!callbacks.has(random[0])) return random[0];
    }
  }

  function transformCallback(callback, once = false) {
    const id = freshId();
    callbacks.set(id, function (data) {
      if (once) callbacks.delete(id);
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        `[vorlix] no callback is registered under id ${id}; ` +
          'its reply probably belongs to an earlier load of this page',
      );
    }
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return `${protocol}://localhost/${encodeURIComponent(filePath)}`;
  }

  // Calls made before the dispatcher exists wait here; the first one starts
  // a 50 ms poll that sends them all, in order, once it has appeared.
  const queue = [];
  let poll = null;

  function invoke(cmd, payload = {}, options) {
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (result) {
        resolve(result);
        unregisterCallback(error);
      }, true);
      const error = transformCallback(function (failure) {
        reject(failure);
        unregisterCallback(callback);
      }, true);
      const send = function () {
        bridge.ipc({ cmd, callback, error, payload, options });
      };
      if (bridge.ipc) {
        send();
        return;
      }
      queue.push(send);
      if (poll === null) {
        poll = setInterval(function () {
          if (!bridge.ipc) return;
          clearInterval(poll);
          for (const queued of queue.splice(0)) queued();
        }, 50);
      }
    });
  }

  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
})();
