// Probes for the isolation table (test_isolation.py): from whatever frame
// loads it, every command of the table over both transports with no key, a
// wrong key and the valid key.
//
// The valid key is the fixed key of the vorlix-e2e-fixed-key executable, a
// test build that exists so these pages can present a valid key from places
// no real page could learn it. Against any other executable it is just
// another wrong key.
window.iso = (() => {
  const FIXED_KEY = 'e2e-fixed-key-0123456789abcdef';
  const KEYS = {none: null, wrong: 'e2e-wrong-key-0123456789abcdef', valid: FIXED_KEY};
  const COMMANDS = {
    greet: {cmd: 'greet', payload: {name: 'iso'}},
    title: {cmd: 'plugin:window|title', payload: {}},
    fetch: {cmd: 'plugin:__vorlix_channel__|fetch', payload: {},
            headers: {'Vorlix-Channel-Data': '4242'}},
  };
  // The probes' callback ids: each sender has its own block, so that a reply
  // that reaches the top frame names the sender and probe it belongs to.
  const SENDERS = ['panel', 'same-origin', 'cross-origin', 'data', 'sandboxed', 'foreign-top'];

  function outcomeOfReply(isError, data) {
    const text = typeof data === 'string' ? data : JSON.stringify(data);
    if (!isError) return 'ok';
    return / not allowed by ACL$/.test(text) ? 'denied' : 'error:' + text;
  }

  // Every scheme probe has ids of its own, as a page's calls do: a second
  // call with the same pair in the same page load would not run.
  async function scheme(command, key) {
    const ids = crypto.getRandomValues(new Uint32Array(2));
    const headers = {'Content-Type': 'application/json', 'Vorlix-Success-Id': String(ids[0]),
                     'Vorlix-Error-Id': String(ids[1]), ...(command.headers || {})};
    if (key !== null) headers['Vorlix-Key'] = key;
    const r = await bx.raw(encodeURIComponent(command.cmd),
                           {method: 'POST', headers, body: JSON.stringify(command.payload)});
    if (r.pending) return 'silent';
    if (r.failed) return 'failed';
    if (r.replyStatus === 'ok' || r.replyStatus === 'error') {
      let data = r.body;
      try { data = JSON.parse(r.body); } catch (e) { /* a text body */ }
      return outcomeOfReply(r.replyStatus === 'error', data);
    }
    return 'status-' + r.status + ':' + r.body;
  }

  // Posts every message probe of `sender`; their replies, if any, are
  // evaluated in the top frame, where `catchReplies` records them.
  function postMessages(sender) {
    const post = window.__VORLIX_IPC__ && window.__VORLIX_IPC__.postMessage;
    const ids = {};
    let n = 0;
    for (const [keyName, key] of Object.entries(KEYS)) {
      for (const [name, command] of Object.entries(COMMANDS)) {
        const id = idBase(sender) + 2 * n++;
        ids[`message/${keyName}/${name}`] = id;
        const message = {cmd: command.cmd, callback: id, error: id + 1, payload: command.payload,
                         options: command.headers ? {headers: command.headers} : null};
        if (key !== null) message.__VORLIX_KEY__ = key;
        if (post) post(JSON.stringify(message));
      }
    }
    return {ids, transport: typeof post};
  }

  function idBase(sender) {
    return 100000 * (SENDERS.indexOf(sender) + 1);
  }

  const caught = {};
  // In the top frame: record what arrives for the probe ids of `senders`.
  function catchReplies(senders) {
    const callbacks = window.__VORLIX_BRIDGE__.callbacks;
    for (const sender of senders) {
      for (let i = 0; i < 2 * 9; i += 2) {
        const id = idBase(sender) + i;
        callbacks.set(id, (data) => { caught[id] = outcomeOfReply(false, data); });
        callbacks.set(id + 1, (data) => { caught[id] = outcomeOfReply(true, data); });
      }
    }
  }

  function messageOutcomes(ids) {
    const out = {};
    for (const [name, id] of Object.entries(ids)) out[name] = caught[id] || 'silent';
    return out;
  }

  // All at once: the unanswered ones then cost one bound, not one each.
  async function schemeOutcomes() {
    const rows = [];
    for (const [keyName, key] of Object.entries(KEYS)) {
      for (const [name, command] of Object.entries(COMMANDS))
        rows.push(scheme(command, key).then((outcome) => [`scheme/${keyName}/${name}`, outcome]));
    }
    return Object.fromEntries(await Promise.all(rows));
  }

  async function runInFrame(sender) {
    try {
      const message = postMessages(sender);
      const scheme = await schemeOutcomes();
      window.parent.postMessage({sender, origin: String(window.origin), scheme, ...message}, '*');
    } catch (e) {
      window.parent.postMessage({sender, failed: String(e)}, '*');
    }
  }

  // The same frame as a document of its own, for data: and srcdoc frames,
  // which load these scripts from `base`.
  function frameDocument(base, sender) {
    return '<!doctype html><meta charset="utf-8">' +
        `<script src="${base}/pages/bridge_lib.js"><\/script>` +
        `<script src="${base}/pages/isolation_lib.js"><\/script>` +
        `<script>iso.runInFrame(${JSON.stringify(sender)});<\/script>`;
  }

  return {catchReplies, postMessages, messageOutcomes, schemeOutcomes, runInFrame, frameDocument};
})();
