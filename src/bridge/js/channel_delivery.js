// Channel messages in the page. The native side calls these through the
// application's own code, which first checks that the call is meant for this
// document; everything they use is taken here, before any page script runs.
// Each hands its message to the channel's callback as runCallback would.
(function (channelFetchKey) {
  const bridge = window.__VORLIX_BRIDGE__;
  const runCallback = bridge.runCallback;
  const invoke = bridge.invoke;
  const then = Function.prototype.call.bind(Promise.prototype.then);

  function fixed(name, value) {
    Object.defineProperty(bridge, name, { value, writable: false, enumerable: false, configurable: false });
  }

  // head: [channel, index]; message: the value (bytes arrive as an ArrayBuffer).
  fixed('__channelMessage', function (head, message) {
    runCallback(head[0], { message, index: head[1] });
  });

  // head: [channel, index, data id]: the message waits on the native side and
  // is fetched as the reply of the channel-fetch command. The rejection
  // handler is then's second argument, not a catch after it: an error thrown
  // by the page's own callback is the page's and must surface as its
  // unhandled rejection, not be logged as a failed fetch.
  fixed('__channelFetch', function (head) {
    const options = { headers: { 'Vorlix-Channel-Data': head[2] } };
    then(
      invoke(channelFetchKey, null, options),
      function (message) {
        runCallback(head[0], { message, index: head[1] });
      },
      function (error) {
        console.error(error);
      },
    );
  });

  // head: [channel, number of messages sent].
  fixed('__channelEnd', function (head) {
    runCallback(head[0], { end: true, index: head[1] });
  });
})("@@CHANNEL_FETCH_KEY@@");
