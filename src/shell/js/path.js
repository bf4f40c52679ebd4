// The path separator and list delimiter, for page script that builds paths.
const plugins = window.__VORLIX_BRIDGE__ && window.__VORLIX_BRIDGE__.plugins;
if (plugins && !Object.prototype.hasOwnProperty.call(plugins, 'path')) {
  Object.defineProperty(plugins, 'path', {
    value: Object.freeze({ sep: '/', delimiter: ':' }),
    enumerable: true
  });
}
