// The page around the game: the splash and its progress bar, the check for WebGL2, sound through
// Web Audio, the settings folder kept in the browser (IndexedDB, with a journal in localStorage
// so that no write is lost to a closed tab), the tab that owns it, a lost WebGL context, the
// service worker, a shared stage's link (#stage=CODE), and the figures a test reads (window.pathfall).
'use strict';

var pathfall = {
  frames: 0,          // frames the game has shown
  firstFrameMs: -1,   // page load to the first frame shown, ms
  syncs: 0,           // times the settings folder was written to IndexedDB
  ready: false,       // the settings folder has been read back
  workMs: 0,          // the game's share of the frames shown so far, ms (frame callback to swap)
  errors: [],
  loaded: { bytes: 0, total: 0 },  // the game's files as they arrive (uncompressed bytes)
  noWebGL2: false,
  store: { owner: null, journalWrites: 0, journalFailures: 0, failure: '', persisted: null, recovered: 0 },
  audio: { contexts: 0, state: 'none', nodes: 0 },
  context: { losses: 0, restores: 0 },
  serviceWorker: 'none',
  link: { code: false, refused: '' },  // a #stage= link opened, and the game's refusal of it
};

function byId(id) { return document.getElementById(id); }

// One line over the game; `kind` 'error' for what the player must know about their progress.
function showNotice(text, kind) {
  var n = byId('notice');
  n.textContent = text;
  n.className = kind === 'error' ? 'error' : '';
  if (kind !== 'error') {
    var close = document.createElement('button');
    close.textContent = 'OK';
    close.onclick = function () { n.className = 'hidden'; };
    n.appendChild(close);
  }
}

// ---- WebGL2: without it there is no game, and the page says so instead of loading it. ----
function webgl2Missing() {
  try {
    var c = document.createElement('canvas');
    if (!window.WebGL2RenderingContext) return 'This browser has no WebGL 2 at all.';
    if (!c.getContext('webgl2')) return 'This browser knows WebGL 2 but could not give the page a WebGL 2 context.';
  } catch (e) {
    return 'Asking for WebGL 2 failed: ' + e;
  }
  return '';
}

// ---- Sound: the game's mix, a buffer a frame, through Web Audio (AudioOutput.cpp calls it). ----
var Module = {
  canvas: byId('canvas'),
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
  setStatus: function (text) { if (text) console.log(text); },
};

Module.pathfallSound = (function () {
  var Context = window.AudioContext || window.webkitAudioContext;
  var ctx = null, rate = 0, wanted = false;
  var end = 0;      // context time the last queued buffer ends at
  var idleEnd = 0;  // before the context runs: when what was mixed would have ended (page seconds)
  function running() { return ctx !== null && ctx.state === 'running'; }
  function report() { pathfall.audio.state = ctx ? ctx.state : 'none'; }
  // Browsers start sound only from the player's own gesture: the context is made (or resumed)
  // on the first touch, click or key, and again after the page comes back.
  function unlock() {
    if (!wanted || !Context || document.hidden) return;
    if (!ctx) {
      try {
        ctx = new Context({ latencyHint: 'interactive' });
      } catch (e) {
        console.error('Sound: no audio context: ' + e);
        wanted = false;
        return;
      }
      pathfall.audio.contexts++;
      ctx.onstatechange = report;
      end = 0;
    }
    if (ctx.state !== 'running') ctx.resume().catch(function () {});
    report();
  }
  ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlock, true);
  });
  document.addEventListener('visibilitychange', function () {
    if (!ctx) return;
    if (document.hidden) ctx.suspend().catch(function () {});
    else ctx.resume().catch(function () {});
  });
  return {
    open: function (sampleRate) {
      if (!Context) return false;
      rate = sampleRate;
      wanted = true;
      return true;
    },
    close: function () {
      wanted = false;
      if (ctx) ctx.close().catch(function () {});
      ctx = null;
      report();
    },
    // Samples mixed and not yet played.
    queued: function () {
      if (running()) return Math.max(0, Math.round((end - ctx.currentTime) * rate));
      return Math.max(0, Math.round((idleEnd - performance.now() / 1000) * rate));
    },
    queue: function (samples) {
      var n = samples.length;
      if (!running()) {
        // Nobody hears it yet: let it go at the pace it would have played.
        idleEnd = Math.max(idleEnd, performance.now() / 1000) + n / rate;
        return;
      }
      var buffer = ctx.createBuffer(1, n, rate);
      var channel = buffer.getChannelData(0);
      for (var i = 0; i < n; ++i) channel[i] = samples[i] / 32768;
      var node = ctx.createBufferSource();
      node.buffer = buffer;
      node.connect(ctx.destination);
      var at = Math.max(end, ctx.currentTime + 0.005);
      node.start(at);
      end = at + n / rate;
      pathfall.audio.nodes++;
    },
  };
})();

// ---- The settings folder (/data: the settings store and the SDKs' event files). ----
// One tab owns it (a Web Lock held for the tab's life): that tab saves; any other tab reads the
// progress saved so far, says that it plays without saving, and never writes. Two tabs merging
// one SQLite file would have to pick a winner key by key for every store the game keeps; one
// owner keeps every write whole.
// The owner's writes go to the in-memory folder at once. At the end of the frame that made them
// the changed files are copied into a journal in localStorage, synchronously, so a tab closed
// or killed a moment later keeps them; then they go on to IndexedDB, and the journal is dropped
// once IndexedDB has them. A page that starts with a journal puts it back over what IndexedDB
// held. IndexedDB taken away under the page (site data cleared) is opened afresh and written
// whole; a write that still fails is shown to the player.
var store = (function () {
  var kJournal = 'pathfall-store-journal';
  var kFolders = ['stages'];  // the folders inside /data kept too (my stages), one level deep
  var stamps = {};     // name -> 'mtime:size' as last seen ('stages/NAME' inside a folder)
  var dirty = {};      // names changed since IndexedDB last had everything
  var seq = 0;         // changes seen so far
  var busy = false, again = false;

  function listing() {
    var FS = Module.FS, files = {};
    var list = function (prefix) {
      FS.readdir('/data/' + prefix).forEach(function (name) {
        if (name === '.' || name === '..' || /-shm$/.test(name)) return;  // SQLite rebuilds its -shm
        var st = FS.stat('/data/' + prefix + name);
        if (FS.isFile(st.mode)) files[prefix + name] = st.mtime.getTime() + ':' + st.size;
        else if (!prefix && FS.isDir(st.mode) && kFolders.indexOf(name) >= 0) list(name + '/');
      });
    };
    list('');
    return files;
  }
  // A journal's name: a file of /data, or of one of its kept folders; nothing else is written.
  function journalPath(name) {
    var m = /^(?:([^\/]+)\/)?([^\/]+)$/.exec(name);
    if (!m || m[2] === '.' || m[2] === '..' || (m[1] !== undefined && kFolders.indexOf(m[1]) < 0)) return null;
    if (m[1] !== undefined) {
      try { Module.FS.mkdir('/data/' + m[1]); } catch (e) { }  // there already
    }
    return '/data/' + name;
  }
  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function fromBase64(text) {
    var s = atob(text), bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  function writeJournal() {
    var files = {};
    Object.keys(dirty).forEach(function (name) {
      try { files[name] = toBase64(Module.FS.readFile('/data/' + name)); } catch (e) { files[name] = null; }
    });
    try {
      localStorage.setItem(kJournal, JSON.stringify({ seq: seq, files: files }));
      pathfall.store.journalWrites++;
    } catch (e) {
      // Full or refused: IndexedDB is still written; only a close in the next moment could lose it.
      pathfall.store.journalFailures++;
      console.error('Settings: could not write the journal: ' + e);
    }
  }
  // The files a closed tab left in its journal, put back over IndexedDB's copies.
  function applyJournal() {
    var text = null;
    try { text = localStorage.getItem(kJournal); } catch (e) { return; }
    if (!text) return;
    try {
      var journal = JSON.parse(text), names = Object.keys(journal.files || {});
      names.forEach(function (name) {
        var path = journalPath(name), data = journal.files[name];
        if (!path) return;
        if (data === null) { try { Module.FS.unlink(path); } catch (e) { } } else Module.FS.writeFile(path, fromBase64(data));
        dirty[name] = true;
      });
      pathfall.store.recovered = names.length;
      console.log('Settings: ' + names.length + ' file(s) put back from the journal a closed tab left');
    } catch (e) {
      console.error('Settings: the journal is unreadable and is dropped: ' + e);
      localStorage.removeItem(kJournal);
    }
  }
  function failed(err) {
    pathfall.store.failure = String(err);
    console.error('Settings: could not write the browser\'s storage: ' + err);
    showNotice('Your progress is not being saved: the browser refused to store it (' + err + '). ' +
      'Free some space or allow this site to store data; the game keeps playing.', 'error');
  }
  // IndexedDB connections the file system keeps open; after site data is cleared they are dead.
  function forgetConnections() {
    var dbs = Module.IDBFS.dbs;
    Object.keys(dbs).forEach(function (name) {
      try { dbs[name].close(); } catch (e) { }
      delete dbs[name];
    });
  }
  // The file system's syncfs, made safe: its IndexedDB code reports some failures as success
  // with nothing read, throws from others, and never calls back from an aborted write; each of
  // those comes back here as an error, at the latest after kSyncTimeoutMs.
  var kSyncTimeoutMs = 15000;
  var kRetryMs = 5000;  // a failed write is tried again after this long
  function syncfs(populate, callback) {
    var IDBFS = Module.IDBFS;
    if (!IDBFS.pathfallSafe) {
      var reconcile = IDBFS.reconcile;
      IDBFS.reconcile = function (src, dst, cb) {
        if (!src || !dst) return cb(new Error('the browser\'s storage refused the request'));
        try { return reconcile(src, dst, cb); } catch (e) { return cb(e); }
      };
      IDBFS.pathfallSafe = true;
    }
    var answered = false;
    var answer = function (err) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      callback(err);
    };
    var timer = setTimeout(function () { answer(new Error('the browser\'s storage did not answer')); }, kSyncTimeoutMs);
    try {
      Module.FS.syncfs(populate, answer);
    } catch (e) {
      answer(e);
    }
  }
  function flush() {
    if (!pathfall.store.owner || !pathfall.ready) return;
    if (busy) { again = true; return; }
    busy = true;
    var at = seq, tries = 0;
    var write = function () {
      syncfs(false, function (err) {
        if (err && ++tries < 3) {
          // Opened again from nothing (site data cleared under the page: the clearing may take
          // a moment to finish), then written whole.
          forgetConnections();
          setTimeout(write, tries * 500);
          return;
        }
        busy = false;
        if (err) {
          // The journal still holds every change; IndexedDB is tried again in a while.
          failed(err);
          again = false;
          setTimeout(flush, kRetryMs);
          return;
        }
        pathfall.syncs++;
        if (pathfall.store.failure) {
          pathfall.store.failure = '';
          showNotice('Your progress is being saved again.');
        }
        if (seq === at) {
          dirty = {};
          try { localStorage.removeItem(kJournal); } catch (e) { }
        }
        if (again) { again = false; flush(); }
      });
    };
    write();
  }
  // Called at the end of every frame, and when the page is hidden or left.
  function check() {
    if (!pathfall.store.owner || !pathfall.ready || !Module.FS) return;
    var now;
    try { now = listing(); } catch (e) { return; }
    var changed = false;
    Object.keys(now).forEach(function (name) {
      if (stamps[name] !== now[name]) { dirty[name] = true; changed = true; }
    });
    Object.keys(stamps).forEach(function (name) {
      if (!(name in now)) { dirty[name] = true; changed = true; }
    });
    stamps = now;
    if (!changed) return;
    ++seq;
    writeJournal();
    flush();
  }
  // Which tab owns the folder; resolves once that is known.
  function claim() {
    return new Promise(function (resolve) {
      if (!navigator.locks) {
        pathfall.store.owner = true;  // no Web Locks: the tab plays as the only one
        resolve();
        return;
      }
      navigator.locks.request('pathfall-store', { ifAvailable: true }, function (lock) {
        pathfall.store.owner = lock !== null;
        resolve();
        if (lock) return new Promise(function () { });  // held while the page lives
        console.log('Settings: another tab owns the store; this one plays without saving');
        showNotice('Pathfall is open in another tab, which keeps your progress. This tab plays without saving.');
        navigator.locks.request('pathfall-store', function () {
          showNotice('The other Pathfall tab has closed. Reload this tab to save your progress here.');
        });
      }).catch(function (e) {
        console.error('Settings: Web Locks failed (' + e + '); this tab saves as the only one');
        pathfall.store.owner = true;
        resolve();
      });
    });
  }
  // Before the game starts: the folder read back from IndexedDB, the journal over it.
  function mount() {
    var FS = Module.FS;
    FS.mkdir('/data');
    FS.mount(Module.IDBFS, {}, '/data');
    Module.addRunDependency('pathfall-data');
    syncfs(true, function (err) {
      if (err) console.error('Settings: could not read the browser\'s storage: ' + err);
      applyJournal();
      try { stamps = listing(); } catch (e) { }
      pathfall.ready = true;
      if (Object.keys(dirty).length) { ++seq; flush(); }
      Module.removeRunDependency('pathfall-data');
    });
  }
  function persist() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (granted) {
      pathfall.store.persisted = granted;
      console.log('Settings: the browser ' + (granted ? 'keeps' : 'may clear') + ' this site\'s storage under pressure');
    }).catch(function () { });
  }
  document.addEventListener('visibilitychange', function () { if (document.hidden) check(); });
  window.addEventListener('pagehide', check);
  return { claim: claim, mount: mount, check: check, persist: persist };
})();

// ---- The game's frames, its end, and a lost WebGL context (WebPlatform.cpp calls these). ----
var frameStartMs = 0;  // the start of each browser frame: this loop runs before the game's
(function tick() { frameStartMs = performance.now(); requestAnimationFrame(tick); })();

Module.onFrame = function (n) {
  pathfall.frames = n;
  pathfall.workMs += performance.now() - frameStartMs;
  store.check();
  if (n === 1) {
    pathfall.firstFrameMs = performance.now();
    byId('splash').classList.add('hidden');
    console.log('First frame ' + Math.round(pathfall.firstFrameMs) + ' ms after the page started loading');
    if (pathfall.store.owner) store.persist();
    registerServiceWorker();
  }
};
Module.onAbort = function (what) {
  pathfall.errors.push(String(what));
  byId('splash').classList.remove('hidden');
  byId('bar').classList.add('hidden');
  byId('progress').textContent = 'The game stopped: ' + what;
};
Module.onContextLost = function () {
  pathfall.context.losses++;
  byId('lost').classList.remove('hidden');
};
Module.onContextRestored = function () {
  pathfall.context.restores++;
  byId('lost').classList.add('hidden');
};
Module.preRun = [function () { store.mount(); }];

// ---- A shared stage's link (…#stage=CODE): the game imports the code among my stages and opens it. ----
// The hash is taken off the address at once, so a reload plays on rather than importing it again.
(function () {
  if (!/^#stage=/.test(location.hash)) return;
  var code = location.hash.slice('#stage='.length);
  try { code = decodeURIComponent(code); } catch (e) { }  // a broken escape: the game refuses the code itself
  pathfall.link.code = true;
  try { history.replaceState(null, '', location.pathname + location.search); } catch (e) { }
  Module.onSharedStageRefused = function (why) {
    pathfall.link.refused = why;
    showNotice('This stage link is damaged, so the game opens as usual. (' + why.replace(/^--open-code: /, '') + ')');
  };
  if (code) Module.arguments = ['--open-code', code];
  else Module.onSharedStageRefused('the link holds no stage code');
})();
// The game waits while the "turn your phone" card covers it (the card's own CSS decides when).
Module.pageHoldsGame = function () { return getComputedStyle(byId('turn')).display !== 'none'; };

// ---- The service worker keeps the build, so a second visit loads nothing and offline plays. ----
function registerServiceWorker() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').then(function (reg) {
    pathfall.serviceWorker = 'registered';
    return navigator.serviceWorker.ready;
  }).then(function () {
    pathfall.serviceWorker = 'ready';
  }).catch(function (e) {
    pathfall.serviceWorker = 'failed';
    console.error('Offline copy: the service worker could not be registered: ' + e);
  });
}

// ---- Loading: the WebAssembly and the packed content fetched here, with a real progress bar. ----
function showProgress() {
  var l = pathfall.loaded;
  if (!l.total) return;
  byId('bar').classList.remove('waiting');
  byId('bar').firstElementChild.style.width = Math.min(100, (100 * l.bytes) / l.total).toFixed(1) + '%';
  byId('progress').textContent = 'Loading… ' + (l.bytes / 1048576).toFixed(1) + ' of ' + (l.total / 1048576).toFixed(1) + ' MB';
}

// `sizes` resolves to the build list's size of a file by name (0 when unknown).
function early(url) {
  var started = window.pathfallFetches && window.pathfallFetches[url];
  return started || fetch(url);
}
function fetchWithProgress(url, sizes, name) {
  return early(url).then(function (res) {
    if (!res.ok) throw new Error(url + ': HTTP ' + res.status);
    if (!res.body || !res.body.getReader) return res.arrayBuffer().then(function (b) { pathfall.loaded.bytes += b.byteLength; showProgress(); return b; });
    var reader = res.body.getReader(), chunks = [], size = 0;
    function pump() {
      return reader.read().then(function (r) {
        if (r.done) return;
        chunks.push(r.value);
        size += r.value.length;
        pathfall.loaded.bytes += r.value.length;
        showProgress();
        return pump();
      });
    }
    return Promise.all([pump(), sizes]).then(function (done) {
      var out = new Uint8Array(size), at = 0;
      chunks.forEach(function (c) { out.set(c, at); at += c.length; });
      var expected = done[1](name);
      if (expected && size !== expected) console.warn(url + ': ' + size + ' bytes where the build list says ' + expected);
      return out.buffer;
    });
  });
}

function startGame() {
  var missing = webgl2Missing();
  if (missing) {
    pathfall.noWebGL2 = true;
    byId('splash').classList.add('hidden');
    byId('nogl').classList.remove('hidden');
    byId('nogl-why').textContent = 'It needs WebGL 2 for its graphics. ' + missing;
    console.log('No WebGL2: ' + missing);
    return;
  }
  // Everything at once: the build list (files.json: each file's size and the build's version,
  // made with the build; small, so it is in long before the rest and gives the bar its scale),
  // the WebAssembly, the packed content, the game's script (preloaded by the page) and the tab's
  // claim on the store.
  var listed = early('files.json').then(function (r) { return r.ok ? r.json() : null; }).catch(function () { return null; });
  var sizes = listed.then(function (build) {
    var size = function (name) { return build && build.files[name] ? build.files[name].bytes : 0; };
    pathfall.loaded.total = size('pathfall.wasm') + size('pathfall.data');
    showProgress();
    return size;
  });
  Promise.all([listed, fetchWithProgress('pathfall.wasm', sizes, 'pathfall.wasm'),
    fetchWithProgress('pathfall.data', sizes, 'pathfall.data'), store.claim()]).then(function (got) {
    var build = got[0];
    byId('bar').firstElementChild.style.width = '100%';
    byId('progress').textContent = 'Starting…';
    // A first visit hands what it fetched to the offline copy, so the service worker need not fetch it again.
    if (build && window.caches && !(navigator.serviceWorker && navigator.serviceWorker.controller)) {
      caches.open('pathfall-' + build.version).then(function (cache) {
        cache.put('pathfall.wasm', new Response(got[1].slice(0), { headers: { 'Content-Type': 'application/wasm' } }));
        cache.put('pathfall.data', new Response(got[2].slice(0), { headers: { 'Content-Type': 'application/octet-stream' } }));
      }).catch(function () { });
    }
    Module.wasmBinary = got[1];
    Module.getPreloadedPackage = function (name) { return /pathfall\.data$/.test(name) ? got[2] : null; };
    var script = document.createElement('script');
    script.src = 'pathfall.js';
    script.onerror = function () { Module.onAbort('pathfall.js could not be loaded'); };
    document.body.appendChild(script);
  }).catch(function (e) {
    Module.onAbort('the game could not be loaded (' + e.message + '); check the connection and reload');
  });
}

startGame();
