// A small panel script written against docs/vorlix.d.ts. It is only
// type-checked (tsc --noEmit), never run. The @ts-expect-error lines prove
// that the declarations refuse wrong calls: tsc fails if one of them starts
// to type-check.
import type {
  ChannelMessage,
  MenuHandle,
  Monitor,
  VorlixEvent,
  VorlixEventPayloads,
} from '../../docs/vorlix';

const bridge = window.__VORLIX_BRIDGE__;

async function describeWindow(): Promise<string> {
  const title: string = await bridge.invoke('plugin:window|title');
  const size = await bridge.invoke('plugin:window|inner_size', { label: 'main' });
  const monitors: Monitor[] = await bridge.invoke('plugin:window|available_monitors');
  const scale: number = await bridge.invoke('plugin:window|scale_factor', {});
  const first = monitors[0];
  const where = first ? `${first.name ?? '?'} ${first.workArea.size.width}` : 'nowhere';
  return `${title}: ${size.width}x${size.height} @${scale} on ${where}`;
}

async function appInfo(): Promise<string> {
  const name = await bridge.invoke('plugin:app|name');
  const version = await bridge.invoke('plugin:app|version');
  const bundle: null = await bridge.invoke('plugin:app|bundle_type');
  const greeting: string = await bridge.invoke('greet', { name });
  return `${name} ${version} ${String(bundle)} ${greeting}`;
}

async function paths(): Promise<string> {
  const config = await bridge.invoke('plugin:path|resolve_directory', {
    directory: 'appConfig',
    path: 'settings.json',
  });
  const ext: string = await bridge.invoke('plugin:path|extname', { path: config });
  const sep = bridge.plugins.path?.sep ?? '/';
  return `${config}${sep}${ext}`;
}

async function images(): Promise<number> {
  const rid = await bridge.invoke('plugin:image|new', {
    rgba: new Uint8Array([255, 0, 0, 255]),
    width: 1,
    height: 1,
  });
  const { width, height } = await bridge.invoke('plugin:image|size', { rid });
  await bridge.invoke('plugin:resources|close', { rid });
  return width * height;
}

async function listenForResize(): Promise<number> {
  const handler = bridge.transformCallback((e: VorlixEvent<VorlixEventPayloads['vorlix://resize']>) => {
    console.log(e.payload.width, e.payload.height, e.id);
  });
  const eventId = await bridge.invoke('plugin:event|listen', {
    event: 'vorlix://resize',
    target: { kind: 'Window', label: bridge.metadata.currentWindow.label },
    handler,
  });
  await bridge.invoke('plugin:event|unlisten', { event: 'vorlix://resize', eventId });
  window.__VORLIX_EVENTS__.unregisterListener('vorlix://resize', eventId);
  return eventId;
}

function channel(): `__CHANNEL__:${number}` {
  const id = bridge.transformCallback((m: ChannelMessage<string>) => {
    if ('end' in m) return;
    console.log(m.message, m.index);
  });
  return `__CHANNEL__:${id}`;
}

async function menus(): Promise<string[]> {
  const { rid: save } = await bridge.invoke('plugin:menu|new', {
    kind: 'item',
    text: '&Save',
    accelerator: 'CmdOrCtrl+S',
  });
  const { rid: wrap } = await bridge.invoke('plugin:menu|new', { kind: 'check', text: 'Wrap', checked: true });
  const { rid: quit } = await bridge.invoke('plugin:menu|new', { kind: 'predefined', predefined: 'quit' });
  const { rid: file } = await bridge.invoke('plugin:menu|new', {
    kind: 'submenu',
    text: '&File',
    items: [save, wrap],
  });
  const { rid: bar } = await bridge.invoke('plugin:menu|new', { kind: 'menu', handler: channel(), items: file });
  await bridge.invoke('plugin:menu|append', { rid: file, items: quit });
  await bridge.invoke('plugin:menu|set_as_window_menu', { rid: bar });
  await bridge.invoke('plugin:menu|set_accelerator', { rid: save, accelerator: null });
  const checked: boolean = await bridge.invoke('plugin:menu|is_checked', { rid: wrap });
  const found: MenuHandle | null = await bridge.invoke('plugin:menu|get', { rid: bar, id: 'save' });
  const listed = await bridge.invoke('plugin:menu|items', { rid: file });
  await bridge.invoke('plugin:menu|popup', { rid: file, at: { x: 10, y: 20 } });
  const removed = await bridge.invoke('plugin:menu|remove_at', { rid: file, position: 0 });
  const standard = await bridge.invoke('plugin:menu|create_default');
  await bridge.invoke('plugin:resources|close', { rid: standard.rid });
  return [String(checked), found?.kind ?? 'none', removed?.id ?? 'none', ...listed.map((h) => `${h.kind}:${h.id}`)];
}

async function wrongCalls(): Promise<void> {
  // @ts-expect-error a path argument must be a string
  await bridge.invoke('plugin:path|normalize', { path: 42 });
  // @ts-expect-error resolve_directory takes directory names, not numbers
  await bridge.invoke('plugin:path|resolve_directory', { directory: 1 });
  // @ts-expect-error image:new needs width and height
  await bridge.invoke('plugin:image|new', { rgba: [] });
  // @ts-expect-error the title is a string, not a number
  const n: number = await bridge.invoke('plugin:window|title');
  // @ts-expect-error listen needs a target
  await bridge.invoke('plugin:event|listen', { event: 'x', handler: 1 });
  void n;
  // @ts-expect-error a menu needs a handler channel for its activations
  await bridge.invoke('plugin:menu|new', { kind: 'menu' });
  // @ts-expect-error a menu has no text
  await bridge.invoke('plugin:menu|new', { kind: 'menu', handler: channel(), text: 'x' });
  // @ts-expect-error a predefined item needs to say which one
  await bridge.invoke('plugin:menu|new', { kind: 'predefined' });
  // @ts-expect-error kinds are lower case
  await bridge.invoke('plugin:menu|new', { kind: 'MenuItem' });
  // @ts-expect-error menu commands name nodes by rid only, not [rid, kind] pairs
  await bridge.invoke('plugin:menu|append', { rid: 1, items: [[2, 'item']] });
}

if (window.isVorlixApp) {
  void Promise.all([describeWindow(), appInfo(), paths(), images(), listenForResize(), menus(), wrongCalls()]);
  void channel();
}
