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

  // Everything the callback table is reached through is taken now, before
  // any page script runs: a page that replaced Map.prototype.get would
  // otherwise receive every value meant for a callback.
  const uncurry = Function.prototype.call.bind.bind(Function.prototype.call);
  const mapGet = uncurry(Map.prototype.get);
  const mapSet = uncurry(Map.prototype.set);
  const mapHas = uncurry(Map.prototype.has);
  const mapDelete = uncurry(Map.prototype.delete);
  const getRandomValues = uncurry(Crypto.prototype.getRandomValues);
  const crypto = window.crypto;

  const callbacks = new Map();
  const random = new Uint32Array(1);

  function freshId() {
    for (;;) {
      getRandomValues(crypto, random);
      if (!mapHas(callbacks, random[0])) return random[0];
    }
  }

  function transformCallback(callback, once = false) {
    const id = freshId();
    mapSet(callbacks, id, function (data) {
      if (once) mapDelete(callbacks, id);
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    mapDelete(callbacks, id);
  }

  function runCallback(id, data) {
    const callback = mapGet(callbacks, id);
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

  // What the native side sends into the page arrives as calls of the bridge's
  // functions, made by the application's own code once it has checked that
  // the call is meant for this document. Hidden from enumeration; fixed.
  function defineHidden(name, value) {
    Object.defineProperty(bridge, name, {
      value,
      writable: false,
      enumerable: false,
      configurable: false,
    });
  }
  // The page's console as it is now: this runs only in the document the
  // fault belongs to, whose own console wrappers should see it.
  defineHidden('__consoleError', function (_unused, message) {
    console.error(message);
  });

  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
})();
