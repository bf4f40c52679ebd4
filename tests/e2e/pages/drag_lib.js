// Reports the shell's drag events and the page's own drag and drop, which
// accepts anything (a page drop zone). The shell sends drags to every
// listener labelled "main"; this one listens as the window.
(async () => {
  const listened = {};
  for (const name of ['drag-enter', 'drag-over', 'drag-drop', 'drag-leave']) {
    const r = await ex.listen('vorlix://' + name, {kind: 'Window', label: 'main'},
                              (e) => vx.post('event', {event: e.event, payload: e.payload}));
    listened[name] = r.ok;
  }
  let entered = false;
  // Posts may reach the server out of order; `seq` gives the page's order.
  let seq = 0;
  const dom = (event) => vx.post('dom', {...event, seq: ++seq});
  document.addEventListener('dragenter', (e) => {
    e.preventDefault();
    if (!entered) dom({type: 'dragenter'});
    entered = true;
  });
  // A drag that entered and is over for the page without a drop.
  document.addEventListener('dragleave', (e) => {
    if (entered && e.relatedTarget === null) dom({type: 'dragleave'});
    if (e.relatedTarget === null) entered = false;
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    const dt = e.dataTransfer;
    dom({
      type: 'drop',
      types: Array.from(dt.types),
      text: dt.getData('text/plain'),
      uris: dt.getData('text/uri-list'),
      files: Array.from(dt.files).map((f) => f.name),
      x: e.clientX, y: e.clientY,
    });
  });
  vx.post('ready', listened);
})();
