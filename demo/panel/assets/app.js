// The demo panel: shows what the bridge offers, and works without it.
(function () {
  const bridge = window.__VORLIX_BRIDGE__;
  const hasBridge = !!bridge && typeof bridge.invoke === 'function';
  const badge = document.getElementById('bridge-badge');
  const button = document.getElementById('greet-button');
  const output = document.getElementById('greet-output');

  if (hasBridge) {
    badge.textContent = 'bridge available';
    badge.classList.add('ok');
  } else {
    badge.textContent = 'bridge not available in this build';
    badge.classList.add('warn');
    button.disabled = true;
    output.textContent = 'The greet command needs the bridge.';
  }

  document.getElementById('greet-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!hasBridge) return;
    output.classList.remove('error');
    try {
      const name = document.getElementById('greet-name').value;
      output.textContent = await bridge.invoke('greet', {name});
    } catch (error) {
      output.classList.add('error');
      output.textContent = String(error);
    }
  });

  const facts = {
    'Page URL': location.href,
    'Application': window.isVorlixApp ? 'Vorlix' : 'a plain browser',
    'Viewport': window.innerWidth + ' × ' + window.innerHeight,
    'Device pixel ratio': String(window.devicePixelRatio),
    'User agent': navigator.userAgent,
  };
  const list = document.getElementById('facts');
  for (const [key, value] of Object.entries(facts)) {
    const dt = document.createElement('dt');
    dt.textContent = key;
    const dd = document.createElement('dd');
    dd.textContent = value;
    list.append(dt, dd);
  }

  // Tells `make run` (headless) that the page is up, and then that its first
  // frame is painted, for the screenshot. The second animation frame runs
  // only once the first has been drawn; waiting for the fonts first keeps a
  // cold font cache from showing an empty page.
  fetch('/ready', {method: 'POST'}).catch(() => {});
  document.fonts.ready.then(() => {
    requestAnimationFrame(() => requestAnimationFrame(() => {
      fetch('/painted', {method: 'POST'}).catch(() => {});
    }));
  });
})();
