// Type declarations of the Vorlix page API: the bridge object that Vorlix
// injects into every page, and the arguments and reply of every command the
// page may call. docs/page-api.md describes the same API in prose.
//
// Use: reference this file from a panel's TypeScript build, then
//   const title = await window.__VORLIX_BRIDGE__.invoke('plugin:window|title', {});
// gives `title` the type `string`.

export {};

/** Physical (device) pixels; logical = physical / scaleFactor. */
export interface PhysicalPosition {
  x: number;
  y: number;
}
export interface PhysicalSize {
  width: number;
  height: number;
}
export interface Monitor {
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  scaleFactor: number;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
}
export type Theme = 'light' | 'dark';

/** A resource id: an image, menu or menu item kept for the page. */
export type Rid = number;
/** A channel argument: "__CHANNEL__:" + a callback id from transformCallback. */
export type ChannelArg = `__CHANNEL__:${number}`;

export type EventTarget =
  | { kind: 'Any' }
  | { kind: 'App' }
  | { kind: 'AnyLabel' | 'Window' | 'Webview' | 'WebviewWindow'; label: string };

export interface VorlixEvent<T = unknown> {
  event: string;
  payload: T;
  id: number;
}

/** Directory names of plugin:path|resolve_directory. */
export type BaseDirectory =
  | 'home'
  | 'config'
  | 'data'
  | 'localData'
  | 'cache'
  | 'runtime'
  | 'temp'
  | 'executable'
  | 'font'
  | 'log'
  | 'documents'
  | 'downloads'
  | 'pictures'
  | 'desktop'
  | 'music'
  | 'videos'
  | 'public'
  | 'templates'
  | 'appConfig'
  | 'appData'
  | 'appLocalData'
  | 'appCache'
  | 'appLog';

/** Kinds of the nodes of the menu service. */
export type MenuKind = 'menu' | 'submenu' | 'item' | 'check' | 'predefined';
/** Items whose action Vorlix carries out itself; they send no activation. */
export type PredefinedMenuItem =
  | 'separator'
  | 'about'
  | 'services'
  | 'hide'
  | 'hideOthers'
  | 'quit'
  | 'closeWindow'
  | 'undo'
  | 'redo'
  | 'cut'
  | 'copy'
  | 'paste'
  | 'selectAll'
  | 'fullscreen'
  | 'minimize'
  | 'maximize';
/** What plugin:menu|new and plugin:menu|create_default reply. */
export interface MenuCreated {
  rid: Rid;
  id: string;
}
/** A node as the listing commands (items, get, remove_at) reply it. */
export interface MenuHandle {
  rid: Rid;
  id: string;
  kind: MenuKind;
}
/** One resource id or several: submenus and items to put into a menu. */
export type MenuItems = Rid | Rid[];
/**
 * An accelerator: modifiers and one key joined by "+", e.g. "CmdOrCtrl+Shift+N".
 * See docs/page-api.md for the modifiers and keys.
 */
export type Accelerator = string;
/** Where a context menu opens, inside the window: logical pixels unless `physical`. */
export interface MenuPosition {
  x: number;
  y: number;
  physical?: boolean;
}
/**
 * Arguments of plugin:menu|new, by kind. Activations of an item are sent, as
 * its id, on its own `handler` channel or else on the shown menu's.
 */
export type MenuNewArgs =
  | { kind: 'menu'; handler: ChannelArg; id?: string; items?: MenuItems }
  | {
      kind: 'submenu';
      handler?: ChannelArg;
      id?: string;
      text?: string;
      enabled?: boolean;
      icon?: Rid;
      items?: MenuItems;
    }
  | {
      kind: 'item';
      handler?: ChannelArg;
      id?: string;
      text?: string;
      enabled?: boolean;
      accelerator?: Accelerator;
      icon?: Rid;
    }
  | {
      kind: 'check';
      handler?: ChannelArg;
      id?: string;
      text?: string;
      enabled?: boolean;
      checked?: boolean;
      accelerator?: Accelerator;
    }
  | {
      kind: 'predefined';
      predefined: PredefinedMenuItem;
      handler?: ChannelArg;
      id?: string;
      /** Not for separators. */
      text?: string;
      /** Not for separators. */
      enabled?: boolean;
    };

/** Window commands act on the caller's window unless `label` names another. */
interface WindowArgs {
  label?: string;
}
interface WebviewArgs {
  label?: string;
}
type NoArgs = Record<string, never>;
/** The menu, submenu or item a menu command acts on. */
interface MenuTarget {
  rid: Rid;
}

/** Every command the page may call: its key, its arguments and its reply. */
export interface VorlixCommands {
  // app
  'plugin:app|name': { args: NoArgs; reply: string };
  'plugin:app|version': { args: NoArgs; reply: string };
  'plugin:app|identifier': { args: NoArgs; reply: string };
  'plugin:app|vorlix_version': { args: NoArgs; reply: string };
  'plugin:app|bundle_type': { args: NoArgs; reply: null };
  'plugin:app|supports_multiple_windows': { args: NoArgs; reply: boolean };
  'plugin:app|register_listener': { args: { event: string; handler: ChannelArg }; reply: null };
  'plugin:app|remove_listener': { args: { event: string; channelId: number }; reply: null };

  // event
  'plugin:event|listen': {
    args: { event: string; target: EventTarget; handler: number };
    reply: number;
  };
  'plugin:event|unlisten': { args: { event: string; eventId: number }; reply: null };
  'plugin:event|emit': { args: { event: string; payload?: unknown }; reply: null };
  'plugin:event|emit_to': {
    args: { target: EventTarget; event: string; payload?: unknown };
    reply: null;
  };

  // image
  'plugin:image|new': {
    args: { rgba: number[] | Uint8Array; width: number; height: number };
    reply: Rid;
  };
  /** Always rejected: decoding is not part of this build. */
  'plugin:image|from_bytes': { args: { bytes: number[] | Uint8Array }; reply: never };
  /** Always rejected: decoding is not part of this build. */
  'plugin:image|from_path': { args: { path: string }; reply: never };
  'plugin:image|rgba': { args: { rid: Rid }; reply: ArrayBuffer | number[] };
  'plugin:image|size': { args: { rid: Rid }; reply: PhysicalSize };

  // menu
  'plugin:menu|new': { args: MenuNewArgs; reply: MenuCreated };
  'plugin:menu|create_default': { args: NoArgs; reply: MenuCreated };
  'plugin:menu|append': { args: MenuTarget & { items: MenuItems }; reply: null };
  'plugin:menu|prepend': { args: MenuTarget & { items: MenuItems }; reply: null };
  'plugin:menu|insert': {
    args: MenuTarget & { items: MenuItems; position: number };
    reply: null;
  };
  'plugin:menu|remove': { args: MenuTarget & { item: Rid }; reply: null };
  'plugin:menu|remove_at': { args: MenuTarget & { position: number }; reply: MenuHandle | null };
  'plugin:menu|items': { args: MenuTarget; reply: MenuHandle[] };
  'plugin:menu|get': { args: MenuTarget & { id: string }; reply: MenuHandle | null };
  'plugin:menu|popup': {
    args: MenuTarget & { window?: string; at?: MenuPosition };
    reply: null;
  };
  'plugin:menu|set_as_app_menu': { args: MenuTarget; reply: null };
  'plugin:menu|set_as_window_menu': { args: MenuTarget & { window?: string }; reply: null };
  /** Nothing to do on Linux; the id is still checked. */
  'plugin:menu|set_as_windows_menu_for_nsapp': { args: MenuTarget; reply: null };
  /** Nothing to do on Linux; the id is still checked. */
  'plugin:menu|set_as_help_menu_for_nsapp': { args: MenuTarget; reply: null };
  'plugin:menu|text': { args: MenuTarget; reply: string };
  'plugin:menu|set_text': { args: MenuTarget & { text: string }; reply: null };
  'plugin:menu|is_enabled': { args: MenuTarget; reply: boolean };
  'plugin:menu|set_enabled': { args: MenuTarget & { enabled: boolean }; reply: null };
  'plugin:menu|set_accelerator': {
    args: MenuTarget & { accelerator: Accelerator | null };
    reply: null;
  };
  'plugin:menu|is_checked': { args: MenuTarget; reply: boolean };
  'plugin:menu|set_checked': { args: MenuTarget & { checked: boolean }; reply: null };
  'plugin:menu|set_icon': { args: MenuTarget & { icon: Rid | null }; reply: null };

  // opener
  'plugin:opener|open_url': { args: { url: string; with?: string }; reply: null };
  'plugin:opener|reveal_item_in_dir': { args: { paths: string[] }; reply: null };

  // path
  'plugin:path|resolve_directory': {
    args: { directory: BaseDirectory; path?: string };
    reply: string;
  };
  'plugin:path|resolve': { args: { paths: string[] }; reply: string };
  'plugin:path|normalize': { args: { path: string }; reply: string };
  'plugin:path|join': { args: { paths: string[] }; reply: string };
  'plugin:path|dirname': { args: { path: string }; reply: string };
  'plugin:path|extname': { args: { path: string }; reply: string };
  'plugin:path|basename': { args: { path: string; ext?: string }; reply: string };
  'plugin:path|is_absolute': { args: { path: string }; reply: boolean };

  // resources
  'plugin:resources|close': { args: { rid: Rid }; reply: null };

  // tray: granted, but Vorlix has no tray service ("plugin tray not found")
  'plugin:tray|new': { args: Record<string, unknown>; reply: never };
  'plugin:tray|get_by_id': { args: Record<string, unknown>; reply: never };
  'plugin:tray|remove_by_id': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_icon': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_icon_as_template': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_icon_with_as_template': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_menu': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_show_menu_on_left_click': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_temp_dir_path': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_title': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_tooltip': { args: Record<string, unknown>; reply: never };
  'plugin:tray|set_visible': { args: Record<string, unknown>; reply: never };

  // webview
  'plugin:webview|get_all_webviews': {
    args: NoArgs;
    reply: { label: string; windowLabel: string }[];
  };
  'plugin:webview|webview_position': { args: WebviewArgs; reply: PhysicalPosition };
  'plugin:webview|webview_size': { args: WebviewArgs; reply: PhysicalSize };
  /** Granted, but there is no web inspector: "Command internal_toggle_devtools not found". */
  'plugin:webview|internal_toggle_devtools': { args: NoArgs; reply: never };

  // window
  'plugin:window|get_all_windows': { args: NoArgs; reply: string[] };
  'plugin:window|scale_factor': { args: WindowArgs; reply: number };
  'plugin:window|inner_position': { args: WindowArgs; reply: PhysicalPosition };
  'plugin:window|outer_position': { args: WindowArgs; reply: PhysicalPosition };
  'plugin:window|inner_size': { args: WindowArgs; reply: PhysicalSize };
  'plugin:window|outer_size': { args: WindowArgs; reply: PhysicalSize };
  'plugin:window|is_fullscreen': { args: WindowArgs; reply: boolean };
  'plugin:window|is_minimized': { args: WindowArgs; reply: boolean };
  'plugin:window|is_maximized': { args: WindowArgs; reply: boolean };
  'plugin:window|is_focused': { args: WindowArgs; reply: boolean };
  'plugin:window|is_decorated': { args: WindowArgs; reply: boolean };
  'plugin:window|is_resizable': { args: WindowArgs; reply: boolean };
  'plugin:window|is_maximizable': { args: WindowArgs; reply: boolean };
  'plugin:window|is_minimizable': { args: WindowArgs; reply: boolean };
  'plugin:window|is_closable': { args: WindowArgs; reply: boolean };
  'plugin:window|is_visible': { args: WindowArgs; reply: boolean };
  'plugin:window|is_enabled': { args: WindowArgs; reply: boolean };
  'plugin:window|is_always_on_top': { args: WindowArgs; reply: boolean };
  'plugin:window|title': { args: WindowArgs; reply: string };
  'plugin:window|current_monitor': { args: WindowArgs; reply: Monitor | null };
  'plugin:window|primary_monitor': { args: WindowArgs; reply: Monitor | null };
  'plugin:window|monitor_from_point': {
    args: WindowArgs & { x: number; y: number };
    reply: Monitor | null;
  };
  'plugin:window|available_monitors': { args: WindowArgs; reply: Monitor[] };
  'plugin:window|cursor_position': { args: WindowArgs; reply: PhysicalPosition };
  'plugin:window|theme': { args: WindowArgs; reply: Theme };
  'plugin:window|activity_name': { args: WindowArgs; reply: null };
  'plugin:window|scene_identifier': { args: WindowArgs; reply: null };
  'plugin:window|internal_toggle_maximize': { args: WindowArgs; reply: null };
}

export type VorlixCommandKey = keyof VorlixCommands;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

/** Commands whose arguments are all optional may be called without a payload. */
type InvokeRest<K extends VorlixCommandKey> = {} extends VorlixCommands[K]['args']
  ? [payload?: VorlixCommands[K]['args'], options?: InvokeOptions]
  : [payload: VorlixCommands[K]['args'], options?: InvokeOptions];

/** Payloads sent as raw bytes rather than JSON. */
export type RawPayload = ArrayBuffer | ArrayBufferView | number[];

export interface VorlixBridge {
  /** Calls a command; rejected with the error text (a string) on failure. */
  invoke<K extends VorlixCommandKey>(cmd: K, ...rest: InvokeRest<K>): Promise<VorlixCommands[K]['reply']>;
  /** The application command `greet`. */
  invoke(cmd: 'greet', payload: { name: string }, options?: InvokeOptions): Promise<string>;
  transformCallback<T = unknown>(callback?: (data: T) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  runCallback(id: number, data: unknown): void;
  readonly callbacks: Map<number, (data: unknown) => void>;
  convertFileSrc(filePath: string, protocol?: string): string;
  readonly ipc: (message: BridgeMessage) => void;
  readonly postMessage: (message: BridgeMessage) => void;
  readonly metadata: {
    readonly currentWindow: { readonly label: string };
    readonly currentWebview: { readonly label: string };
  };
  readonly plugins: {
    readonly path?: { readonly sep: '/'; readonly delimiter: ':' };
    readonly [service: string]: unknown;
  };
  readonly __VORLIX_PATTERN__: { readonly pattern: 'brownfield' | 'isolation' };
}

/** What invoke hands to the dispatcher. */
export interface BridgeMessage {
  cmd: string;
  callback: number;
  error: number;
  payload: unknown;
  options?: InvokeOptions;
}

/** A message on a channel, or its end. */
export type ChannelMessage<T = unknown> = { message: T; index: number } | { end: true; index: number };

/** Payloads of the events Vorlix emits (names "vorlix://" + suffix). */
export interface VorlixEventPayloads {
  'vorlix://resize': PhysicalSize;
  'vorlix://move': PhysicalPosition;
  'vorlix://close-requested': null;
  'vorlix://destroyed': null;
  'vorlix://focus': null;
  'vorlix://blur': null;
  'vorlix://scale-change': { scaleFactor: number; size: PhysicalSize };
  'vorlix://theme-changed': Theme;
  'vorlix://drag-enter': { paths: string[]; position: PhysicalPosition };
  'vorlix://drag-over': { position: PhysicalPosition };
  'vorlix://drag-drop': { paths: string[]; position: PhysicalPosition };
  'vorlix://drag-leave': null;
  'vorlix://window-created': { label: string };
  'vorlix://webview-created': { label: string };
}

declare global {
  interface Window {
    readonly __VORLIX_BRIDGE__: VorlixBridge;
    readonly isVorlixApp: true;
    readonly __VORLIX_EVENTS__: {
      unregisterListener(event: string, eventId: number): void;
    };
  }
}
