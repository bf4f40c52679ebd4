// Counts the ipc: requests the page's policy blocks (when the server sends
// one): proof that the bridge had to fall back to the message transport.
// Load it before anything touches the bridge.
window.schemeAttempts = 0;
document.addEventListener('securitypolicyviolation', (e) => {
  if (String(e.blockedURI).startsWith('ipc:')) window.schemeAttempts++;
});
