// One page load of the soak. It asks the server for its plan (how many calls,
// how the load ends, which callback ids earlier loads left in flight), makes
// its share of mixed calls with several always in flight, checks every reply,
// reports, and then ends the load as planned: a reload, a content-process kill
// by the test, or the end of the run.
(async () => {
  const B = window.__VORLIX_BRIDGE__;
  const plan = await (await fetch('/soak/plan')).json();
  const st = {
    load: plan.load, issued: 0, answered: 0, failures: 0, failed: [], warnings: 0, trapHits: 0,
    emitted: 0, eventsGot: 0, eventDupes: 0, eventStray: 0, eventMissing: 0, eventCorrupt: 0,
    lateEvents: 0, channelEnds: 0, channelEndsMissing: 0, bigMessages: 0, bigBad: 0,
    greetBytes: 0, largestGreet: 0, schemeAttempts: 0,
  };
  const fail = (what) => {
    st.failures++;
    if (st.failed.length < 20) st.failed.push(String(what).slice(0, 300));
  };

  // A reply with no callback means it was delivered twice, or to a page that
  // never made the call.
  const warn = console.warn;
  console.warn = function (...args) {
    if (String(args[0]).includes('no callback is registered')) st.warnings++;
    return warn.apply(console, args);
  };
  // The callback ids of calls an earlier load left in flight: nothing may
  // ever run them in this load.
  st.trapSeen = [];
  for (const id of plan.traps) {
    B.callbacks.set(id, (data) => {
      st.trapHits++;
      if (st.trapSeen.length < 5) {
        st.trapSeen.push({at: Math.round(performance.now()), type: typeof data,
                          head: typeof data === 'string' ? data.slice(0, 40) : JSON.stringify(data).slice(0, 40),
                          length: data && data.length});
      }
    });
  }

  let seed = plan.seed >>> 0;
  const rand = () => {
    seed = (seed + 0x6d2b79f5) >>> 0;
    let t = seed;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const between = (lo, hi) => lo + Math.floor(rand() * (hi - lo + 1));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  // Names that stress the reply paths: quotes, backslashes, line breaks,
  // U+2028, markup and characters outside ASCII.
  const MIXED = 'soak-"\'\\\n\u2028\u00e9\u540d</script>\u{1F600}${x}`';
  const ASCII = 'abcdefghijklmnopqrstuvwxyz0123456789-_';
  const text = (n, pattern) => {
    let s = pattern.repeat(Math.ceil(n / pattern.length) + 1).slice(0, n);
    // Never end on half a surrogate pair: it is no valid text.
    if (s.length && s.charCodeAt(s.length - 1) >= 0xd800 && s.charCodeAt(s.length - 1) < 0xdc00) {
      s = s.slice(0, -1) + 'x';
    }
    return s;
  };
  const greetName = () => {
    const r = rand();
    if (r < 0.001) return text(1 << 20, ASCII);
    if (r < 0.006) return text(between(128 << 10, 1 << 20), ASCII);
    if (r < 0.05) return text(between(8 << 10, 128 << 10), rand() < 0.5 ? MIXED : ASCII);
    if (r < 0.3) return text(between(64, 8 << 10), MIXED);
    return text(between(0, 64), MIXED);
  };

  // The ids invoke just registered: the newest two entries of the table.
  const lastIds = () => Array.from(B.callbacks.keys()).slice(-2);

  function call(cmd, payload, check, options) {
    const p = B.invoke(cmd, payload, options);
    st.issued++;
    return p.then(
        (v) => {
          st.answered++;
          const why = check(true, v);
          if (why) fail(cmd + ': ' + why);
          return v;
        },
        (e) => {
          st.answered++;
          const why = check(false, e);
          if (why) fail(cmd + ' rejected: ' + why);
          return undefined;
        });
  }
  const okNull = (ok, v) => (ok && v === null ? null : JSON.stringify(v));

  // The greeting's fixed sentence, taken from the first reply.
  let sentence = null;
  const greet = (name) => {
    st.greetBytes += name.length;
    st.largestGreet = Math.max(st.largestGreet, name.length);
    return call('greet', {name}, (ok, v) => {
      if (!ok) return String(v);
      if (typeof v !== 'string') return 'not text: ' + typeof v;
      if (sentence === null) return null;
      return v === 'Hello, ' + name + '! ' + sentence ? null : 'wrong greeting for a name of ' + name.length;
    });
  };
  const first = await B.invoke('greet', {name: ''});
  sentence = first.slice('Hello, ! '.length);
  await sleep(200);  // violation events are queued tasks
  st.schemeAttempts = window.schemeAttempts;

  const WINDOW_QUERIES = [
    ['inner_size', (v) => v && Number.isInteger(v.width) && v.width > 0 && Number.isInteger(v.height)],
    ['outer_position', (v) => v && Number.isInteger(v.x) && Number.isInteger(v.y)],
    ['title', (v) => v === 'Vorlix'],
    ['scale_factor', (v) => typeof v === 'number' && v > 0],
    ['is_visible', (v) => v === true],
    ['current_monitor', (v) => v && v.size && v.size.width > 0],
  ];
  const windowQuery = () => {
    const [name, good] = WINDOW_QUERIES[between(0, WINDOW_QUERIES.length - 1)];
    return call('plugin:window|' + name, {}, (ok, v) => (ok && good(v) ? null : JSON.stringify(v)));
  };

  // One listener for the whole load; every emit it hears must arrive once.
  const emittedSeqs = new Set();
  const gotSeqs = new Set();
  const liveHandler = B.transformCallback((e) => {
    const p = e && e.payload;
    if (!p || typeof p.seq !== 'number') return fail('event without a sequence number');
    if (p.pad.length !== p.n) st.eventCorrupt++;
    if (gotSeqs.has(p.seq)) st.eventDupes++;
    else if (!emittedSeqs.has(p.seq)) st.eventStray++;
    gotSeqs.add(p.seq);
    st.eventsGot++;
  });
  await call('plugin:event|listen', {event: 'soak', target: {kind: 'Any'}, handler: liveHandler},
      (ok, v) => (ok && Number.isInteger(v) ? null : JSON.stringify(v)));
  let seqCounter = 0;
  const emit = () => {
    const seq = ++seqCounter;
    const n = rand() < 0.9 ? between(0, 200) : between(200, 16 << 10);
    emittedSeqs.add(seq);
    st.emitted++;
    return call('plugin:event|emit', {event: 'soak', payload: {seq, n, pad: text(n, MIXED)}}, okNull);
  };

  // listen, emit (heard), unlisten, emit (must not be heard).
  const tmpListeners = [];
  let cycles = 0;
  const listenCycle = async () => {
    const name = 'soak-tmp-' + (++cycles);
    const heard = [];
    const handler = B.transformCallback((e) => heard.push(e.payload));
    const id = await call('plugin:event|listen', {event: name, target: {kind: 'Any'}, handler},
        (ok, v) => (ok && Number.isInteger(v) ? null : JSON.stringify(v)));
    await call('plugin:event|emit', {event: name, payload: 'while'}, okNull);
    await call('plugin:event|unlisten', {event: name, eventId: id}, okNull);
    await call('plugin:event|emit', {event: name, payload: 'after'}, okNull);
    tmpListeners.push({name, id, heard});
  };

  // A menu made with a channel and closed at once: its channel sends the end
  // message, index 0, exactly once.
  const channelEnds = [];
  const channelCycle = async () => {
    const got = [];
    const ch = B.transformCallback((m) => got.push(m));
    const made = await call('plugin:menu|new', {kind: 'menu', handler: '__CHANNEL__:' + ch},
        (ok, v) => (ok && v && Number.isInteger(v.rid) ? null : JSON.stringify(v)));
    if (!made) return;
    await call('plugin:resources|close', {rid: made.rid}, okNull);
    channelEnds.push(got);
  };

  // The channel-fetch command for data nobody queued, and a command nobody
  // granted: both are refused with their fixed texts.
  const fetchMissing = () => call('plugin:__vorlix_channel__|fetch', null,
      (ok, v) => (!ok && v === 'data not found' ? null : JSON.stringify(v)),
      {headers: {'Vorlix-Channel-Data': String(between(3000000000, 4000000000))}});
  const refused = () => call('plugin:soak|nothing', {},
      (ok, v) => (!ok && v === 'Command plugin:soak|nothing not allowed by ACL' ? null : JSON.stringify(v)));

  // The page's own menu bar, whose "Big" item the test activates with the
  // keyboard now and then: its id is far over the script limit, so each
  // activation travels through the channel data queue and the fetch command.
  const bigId = 'B'.repeat(plan.bigChannel) + plan.load;
  let bigIndex = 0;
  const bigChannel = B.transformCallback((m) => {
    if (m.end) return;
    st.bigMessages++;
    if (m.index !== bigIndex++ || m.message !== bigId) st.bigBad++;
  });
  {
    const item = await B.invoke('plugin:menu|new', {kind: 'item', id: bigId, text: '&Big'});
    const sub = await B.invoke('plugin:menu|new', {kind: 'submenu', text: '&Soak', items: [item.rid]});
    const menu = await B.invoke('plugin:menu|new',
        {kind: 'menu', handler: '__CHANNEL__:' + bigChannel, items: [sub.rid]});
    await B.invoke('plugin:menu|set_as_window_menu', {rid: menu.rid});
  }

  const ops = [
    [55, () => greet(greetName())],
    [15, windowQuery],
    [12, emit],
    [3, listenCycle],
    [3, channelCycle],
    [2, fetchMissing],
    [1, refused],
  ];
  const totalWeight = ops.reduce((a, [w]) => a + w, 0);
  const pick = () => {
    let r = rand() * totalWeight;
    for (const [w, fn] of ops) {
      if ((r -= w) < 0) return fn;
    }
    return ops[0][1];
  };

  const target = plan.calls;
  let lastProgress = 0;
  const worker = async () => {
    while (st.issued < target) {
      await pick()();
      if (st.issued - lastProgress >= 250) {
        lastProgress = st.issued;
        vx.post('progress', {load: plan.load, issued: st.issued, answered: st.answered});
      }
    }
  };
  await Promise.all(Array.from({length: plan.inFlight}, worker));

  // Events are scripts of their own: give the last ones a moment to land.
  const settleUntil = Date.now() + 10000;
  const missing = () => [...emittedSeqs].filter((s) => !gotSeqs.has(s)).length +
      tmpListeners.filter((t) => !t.heard.includes('while')).length +
      channelEnds.filter((g) => g.length === 0).length;
  while (missing() > 0 && Date.now() < settleUntil) await sleep(50);
  await sleep(300);
  st.eventMissing = [...emittedSeqs].filter((s) => !gotSeqs.has(s)).length;
  for (const t of tmpListeners) {
    if (!t.heard.includes('while')) st.eventMissing++;
    st.lateEvents += t.heard.filter((p) => p !== 'while').length;
    if (t.heard.filter((p) => p === 'while').length > 1) st.eventDupes++;
    window.__VORLIX_EVENTS__.unregisterListener(t.name, t.id);
  }
  for (const got of channelEnds) {
    if (got.length === 0) st.channelEndsMissing++;
    else if (got.length > 1 || !got[0].end || got[0].index !== 0) fail('channel end: ' + JSON.stringify(got));
    else st.channelEnds++;
  }
  st.callbackTable = B.callbacks.size;
  await vx.post('load-report', st);

  if (plan.end === 'finish') return;
  // Leave with calls in flight: large greets and small ones. Their callback
  // ids become the next load's traps.
  const ids = [];
  const leaving = {load: plan.load, issued: 0, answered: 0};
  for (let i = 0; i < plan.leavingBurst; i++) {
    const name = i % 4 === 0 ? text(between(256 << 10, 1 << 20), ASCII) : text(between(0, 200), MIXED);
    B.invoke('greet', {name}).then(() => leaving.answered++, () => leaving.answered++);
    ids.push(...lastIds());
    leaving.issued++;
  }
  leaving.ids = ids;
  await fetch('/soak/leaving', {method: 'POST', body: JSON.stringify(leaving)});
  if (plan.end === 'reload') location.reload();
  // 'kill': the test kills the content process now.
})().catch((e) => vx.post('page-error', {message: 'soak: ' + String(e && e.stack || e)}));
