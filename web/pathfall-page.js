// The page around the game: where its lines go (the console), the settings folder kept in the
// browser's IndexedDB across reloads, and the figures a test reads (window.pathfall).
'use strict';

var pathfall = {
  frames: 0,          // frames the game has shown
  firstFrameMs: -1,   // page load to the first frame shown, ms
  syncs: 0,           // times the settings folder was written to IndexedDB
  ready: false,       // the settings folder has been read back from IndexedDB
  workMs: 0,          // the game's share of the frames shown so far, ms (frame callback to swap)
  errors: [],
};

// The start of each browser frame; this loop is registered before the game's, so it runs first.
var frameStartMs = 0;
(function tick(t) { frameStartMs = performance.now(); requestAnimationFrame(tick); })();

var Module = {
  canvas: document.getElementById('canvas'),
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
  setStatus: function (text) { if (text) console.log(text); },
  preRun: [function () {
    // /data holds prefs.sqlite and the SDK event files; IndexedDB keeps them between visits.
    var FS = Module.FS;
    FS.mkdir('/data');
    FS.mount(Module.IDBFS, {}, '/data');
    Module.addRunDependency('pathfall-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('Settings: could not read the browser\'s storage: ' + err);
      pathfall.ready = true;
      Module.removeRunDependency('pathfall-data');
    });
  }],
  onFrame: function (n) {
    pathfall.frames = n;
    pathfall.workMs += performance.now() - frameStartMs;
    if (n === 1) {
      pathfall.firstFrameMs = performance.now();
      document.getElementById('status').remove();
      console.log('First frame ' + Math.round(pathfall.firstFrameMs) + ' ms after the page started loading');
    }
  },
  onAbort: function (what) {
    pathfall.errors.push(String(what));
    document.getElementById('status').textContent = 'The game stopped: ' + what;
  },
};

// The settings store writes to the in-memory /data at once; what changed goes on to IndexedDB
// within a quarter of a second (a look at the times of the folder's few files), and again when the page is hidden
// or left. The last is best effort only: a page being unloaded may not finish an IndexedDB write.
(function () {
  var stamps = {};
  var busy = false;
  function changed() {
    var FS = Module.FS;
    var any = false;
    try {
      FS.readdir('/data').forEach(function (name) {
        if (name === '.' || name === '..') return;
        var t = FS.stat('/data/' + name).mtime.getTime();
        if (stamps[name] !== t) { stamps[name] = t; any = true; }
      });
    } catch (e) { return false; }
    return any;
  }
  function sync(force) {
    if (busy || !pathfall.ready || !Module.FS) return;
    if (!changed() && !force) return;
    busy = true;
    Module.FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('Settings: could not write the browser\'s storage: ' + err);
      else pathfall.syncs++;
    });
  }
  setInterval(function () { sync(false); }, 250);
  document.addEventListener('visibilitychange', function () { if (document.hidden) sync(true); });
  window.addEventListener('pagehide', function () { sync(true); });
})();
