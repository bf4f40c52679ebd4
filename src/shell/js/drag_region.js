// Linux has no macOS-style double-click handling on mouse-up, so both click
// counts act on mouse-down.
const ATTRIBUTE = 'data-vorlix-drag-region';
const CLICKABLE_TAGS = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const CLICKABLE_ROLES = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

function isClickable(element) {
  if (CLICKABLE_TAGS.has(element.tagName)) return true;
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') return true;
  const tabindex = element.getAttribute('tabindex');
  if (tabindex !== null && tabindex !== '-1') return true;
  const role = element.getAttribute('role');
  return role !== null && CLICKABLE_ROLES.has(role);
}

function startsInDragRegion(event) {
  for (const node of event.composedPath()) {
    if (!(node instanceof HTMLElement)) continue;
    const value = node.getAttribute(ATTRIBUTE);
    if (value === null) {
      if (isClickable(node)) return false;
      continue;
    }
    if (value === 'false') return false;
    if (value === 'deep') return true;
    if (value === '' || value === 'true') return node === event.target;
  }
  return false;
}

document.addEventListener('mousedown', function (event) {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
  if (!startsInDragRegion(event)) return;
  event.preventDefault();
  event.stopPropagation();
  const command = event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging';
  // A refusal (the grant does not allow dragging) is expected; it must not
  // surface as an unhandled rejection on every press.
  window.__VORLIX_BRIDGE__.invoke('plugin:window|' + command).catch(function () {});
});
