// Loaded by every scenario page: reports results to the panel server, which
// the Python test waits for (PanelServer.wait_result).
window.vx = {
  post(name, value) {
    return fetch('/result/' + encodeURIComponent(name), {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(value === undefined ? null : value),
    });
  },
};
window.addEventListener('error', (e) => {
  vx.post('page-error', {message: String(e.message), source: String(e.filename), line: e.lineno});
});
