// The transport: sends each message to the native side, over the "ipc" scheme
// while that works and over the script-message handler after the first
// failure (for the rest of this page load).
//
// The invocation key proves that a request comes from a page that received
// these scripts, so no page script may observe it. The native side writes it
// in below as the argument of a function that nothing keeps, so it is in no
// function text the page can reach. Everything the transport calls later is
// taken now, before any page script runs, and the key only ever travels in
// objects without a prototype or in text assembled here; a page that patches
// fetch, Headers, JSON.stringify or Object.prototype sees none of it.
//
// channelFetchKey names the command that fetches large channel messages; the
// channel scripts call it through invoke like any other command, so it needs
// no special route here and is only kept alongside the key.
(function (invokeKey, channelFetchKey) {
  const bridge = window.__VORLIX_BRIDGE__;
  const fetchRef = window.fetch.bind(window);
  // Given to every frame by the application's web-process extension, which
  // tags each message with the frame that posted it.
  const handler = window.__VORLIX_IPC__;
  const postRef = handler ? handler.postMessage.bind(handler) : null;
  // This document's token, sent with every scheme request: what the native
  // side later sends into the page for that call (events of a listener,
  // channel messages) runs in this document only, and queued channel data is
  // handed to this document only. Messages get it from the extension instead.
  const documentToken = handler ? '' + handler.document : '';
  const uncurry = Function.prototype.call.bind.bind(Function.prototype.call);
  const stringify = JSON.stringify;
  const headersGet = uncurry(Headers.prototype.get);
  const responseHeaders = uncurry(Object.getOwnPropertyDescriptor(Response.prototype, 'headers').get);
  const responseJson = uncurry(Response.prototype.json);
  const responseText = uncurry(Response.prototype.text);
  const responseBytes = uncurry(Response.prototype.arrayBuffer);
  const toLowerCase = uncurry(String.prototype.toLowerCase);
  const indexOf = uncurry(String.prototype.indexOf);
  const slice = uncurry(String.prototype.slice);
  const objectKeys = Object.keys;
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const arrayFrom = Array.from;
  const fromEntries = Object.fromEntries;
  const defineProperty = Object.defineProperty;
  const getPrototypeOf = Object.getPrototypeOf;
  const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  const hasOwn = Object.hasOwn;
  const ObjectPrototype = Object.prototype;
  const ArrayPrototype = Array.prototype;
  const MapType = Map;
  const Uint8ArrayType = Uint8Array;
  const ArrayBufferType = ArrayBuffer;
  const encodeComponent = encodeURIComponent;
  const warn = console.warn.bind(console);

  const SERIALIZE = '__VORLIX_SERIALIZE__';
  // A lookup in an object without a prototype, not an array method: a page
  // that replaced Array.prototype.indexOf could otherwise slip its own
  // Vorlix-Key header past this filter, and fetch would send it merged with
  // the real one.
  const OWN_HEADERS = {
    __proto__: null,
    'content-type': true,
    'vorlix-success-id': true,
    'vorlix-error-id': true,
    'vorlix-key': true,
    'vorlix-document': true,
  };
  let schemeFailed = false;
  // A request cut off because the page is going away may already have reached
  // the native side; sending it again over the message handler would run the
  // command twice, and its reply could reach no callback anyway.
  let leaving = false;
  window.addEventListener('pagehide', () => { leaving = true; });
  window.addEventListener('pageshow', () => { leaving = false; });

  function replacer(_key, value) {
    if (value instanceof MapType) return fromEntries(value);
    if (value instanceof Uint8ArrayType) return arrayFrom(value);
    if (value instanceof ArrayBufferType) return arrayFrom(new Uint8ArrayType(value));
    if (value !== null && typeof value === 'object' && SERIALIZE in value) return value[SERIALIZE]();
    return value;
  }

  // The engine serialises on a much slower path whenever a replacer is given
  // (several times slower for a small call, whatever the value holds), so
  // the replacer is left out when a short walk shows it would change nothing:
  // only primitives, plain objects and arrays, own data properties (no getter
  // runs twice), and no toJSON or serialisation hook anywhere, inherited
  // ones included. Anything else, or more than kPlainWalkBudget values, takes
  // the replacer as before.
  const kPlainWalkBudget = 256;

  function isPlainJson(root) {
    // Not an array: its methods and inherited index setters are the page's.
    const stack = { __proto__: null, 0: root };
    let top = 1;
    let budget = kPlainWalkBudget;
    while (top > 0) {
      const value = stack[--top];
      if (value === null) continue;
      const type = typeof value;
      if (type === 'string' || type === 'number' || type === 'boolean' || type === 'undefined') continue;
      if (type !== 'object' || --budget < 0) return false;
      const proto = getPrototypeOf(value);
      const array = isArray(value);
      if (array ? proto !== ArrayPrototype : proto !== ObjectPrototype && proto !== null) return false;
      if ('toJSON' in value || SERIALIZE in value) return false;
      const names = objectKeys(value);
      if (names.length > budget) return false;
      for (let i = 0; i < names.length; i++) {
        const descriptor = getOwnPropertyDescriptor(value, names[i]);
        if (descriptor === undefined || !hasOwn(descriptor, 'value')) return false;
        stack[top++] = descriptor.value;
      }
    }
    return true;
  }

  function toJson(value) {
    return isPlainJson(value) ? stringify(value) : stringify(value, replacer);
  }

  function encode(payload) {
    if (payload instanceof ArrayBufferType || isView(payload) || isArray(payload)) {
      return { body: payload, contentType: 'application/octet-stream' };
    }
    return { body: toJson(payload), contentType: 'application/json' };
  }

  function failCall(message, error) {
    bridge.runCallback(message.error, '' + error);
  }

  async function sendScheme(message) {
    let encoded;
    try {
      encoded = encode(message.payload);
    } catch (e) {
      failCall(message, e);
      return;
    }
    const headers = { __proto__: null };
    const given = message.options && message.options.headers;
    if (given) {
      const names = objectKeys(given);
      for (let i = 0; i < names.length; i++) {
        const name = '' + names[i];
        if (OWN_HEADERS[toLowerCase(name)] !== true) headers[name] = given[name];
      }
    }
    headers['Content-Type'] = encoded.contentType;
    headers['Vorlix-Success-Id'] = '' + message.callback;
    headers['Vorlix-Error-Id'] = '' + message.error;
    headers['Vorlix-Key'] = invokeKey;
    headers['Vorlix-Document'] = documentToken;
    const init = { __proto__: null, method: 'POST', body: encoded.body, headers };

    let id;
    let data;
    try {
      const response = await fetchRef('ipc://localhost/' + encodeComponent(message.cmd), init);
      const responseHeaderList = responseHeaders(response);
      id = headersGet(responseHeaderList, 'Vorlix-Status') === 'ok' ? message.callback : message.error;
      const contentType = headersGet(responseHeaderList, 'Content-Type') || '';
      const comma = indexOf(contentType, ',');
      const type = comma === -1 ? contentType : slice(contentType, 0, comma);
      if (type === 'application/json') data = await responseJson(response);
      else if (type === 'text/plain') data = await responseText(response);
      else data = await responseBytes(response);
    } catch (e) {
      if (leaving) return;
      warn('[vorlix] the ipc scheme failed, using the message handler from now on:', e);
      schemeFailed = true;
      sendMessage(message);
      return;
    }
    bridge.runCallback(id, data);
  }

  function sendMessage(message) {
    let text;
    try {
      const options = { ...message.options, customProtocolIpcBlocked: schemeFailed };
      const payload = toJson(message.payload);
      text =
        '{"cmd":' + stringify(message.cmd) +
        ',"callback":' + stringify(message.callback) +
        ',"error":' + stringify(message.error) +
        ',"options":' + toJson(options) +
        (payload === undefined ? '' : ',"payload":' + payload) +
        ',"__VORLIX_KEY__":' + stringify(invokeKey) +
        '}';
    } catch (e) {
      failCall(message, e);
      return;
    }
    if (!postRef) {
      failCall(message, 'the message transport is not available in this application build');
      return;
    }
    postRef(text);
  }

  defineProperty(bridge, 'postMessage', {
    value: function postMessage(message) {
      if (schemeFailed) sendMessage(message);
      else sendScheme(message);
    },
    writable: false,
    enumerable: true,
    configurable: false,
  });
})("@@INVOKE_KEY@@", "@@CHANNEL_FETCH_KEY@@");
