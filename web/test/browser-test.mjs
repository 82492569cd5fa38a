// Plays the browser build in Debian's chromium, headless, in a phone's viewport, by touch, over the
// DevTools protocol (puppeteer-core; no browser of its own). Each check is one step in `steps`
// below, run in order on one shared state (a new check is one more step):
//   - the first load on a throttled slow-4G line: bytes sent (compressed) and time to first frame,
//   - the first frame on WebGL2 and stage 1 started on a fresh store,
//   - sound: no audio nodes before the first touch, nodes playing after it,
//   - stage 1 won by touch, and the tab closed 0 ms after Continue: a new tab starts level 2 and
//     the SDK's event file has the pass; a screenshot that is a picture,
//   - the game pauses while hidden and resumes,
//   - a second tab says it plays without saving and writes nothing; the owner's later pass is kept,
//   - the WebGL context lost and restored: frames stop, then the game goes on drawing,
//   - landscape: the "turn your phone" card holds the game, and a stroke held through the turn is
//     taken back; stage 2 is then won by mouse with the ink it gave back,
//   - site data cleared under the page, and storage refused: progress kept, the player told,
//   - an offline reload (server stopped) that plays from the service worker's copy,
//   - the manifest and its icons, and the page for a browser without WebGL2,
//   - a shared stage's link (#stage=CODE, stage 1's code in shared-stage1.code, made by the desktop
//     build's `pathfall share content/scenes/Stage1.json`): a damaged one opens the game as usual
//     and says so; a good one opens the stage, won by touch, and kept among my stages after a reload.
// Prints the figures at the end, with the figures from before this build's load work.
//   node web/test/browser-test.mjs [--dir build/web] [--out build/web-test] [--chromium PATH] [--only WORDS]
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { reportFrameFigures } from './frame-figures.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = { dir: 'build/web', out: 'build/web-test', chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const require = createRequire(path.join(root, 'build/web-deps/node/'));
const puppeteer = require('puppeteer-core');

// The phone: 412×915 CSS pixels at a device pixel ratio of 2.625, touch only.
const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// The stage's drawing view as the game fits it to a screen of w×h pixels (DrawingView in
// game/camera/StageView.cpp): the stage's own camera at 60° where that shows the stage's region
// between the UI's bands (340 and 260 reference pixels at the top and bottom), else the region
// centred between the bands and the view widened until it fits.
// The scene at a build index (1 up): the build list orders the stages by difficulty, not by name.
function sceneName(stage) {
  return JSON.parse(fs.readFileSync(path.join(root, 'content/build.json'), 'utf8')).scenes[stage].name;
}
function stageView(stage) {
  const scene = JSON.parse(fs.readFileSync(path.join(root, `content/scenes/${sceneName(stage)}.json`), 'utf8'));
  const setup = scene.objects.find((o) => o.prefab === 'prefabs/StageSetup.json');
  const at = (type) => setup.overrides.find((o) => o.path === 'GameCam' && o.type === type);
  const home = at('Transform').localPosition;
  return { home: [home[0], home[1]], lo: at('DrawingView').regionMin, hi: at('DrawingView').regionMax };
}
function fitView(v, w, h) {
  const scale = 2 ** ((Math.log2(w / 1080) + Math.log2(h / 1920)) / 2);  // the canvas's scale
  const top = 340 * scale, bottom = 260 * scale, aspect = w / h;
  const own = 11 * Math.tan(Math.PI / 6);  // half the view's height at the track plane
  const need = Math.max((v.hi[1] - v.home[1]) / (1 - (2 * top) / h), (v.home[1] - v.lo[1]) / (1 - (2 * bottom) / h),
    Math.max(v.hi[0] - v.home[0], v.home[0] - v.lo[0]) / aspect);
  const base = { w, h, c: v.home, half: own };
  if (need <= own) return base;
  const free = h - top - bottom;
  const half = Math.max(((v.hi[1] - v.lo[1]) / 2) * (h / free), (v.hi[0] - v.lo[0]) / 2 / aspect, own);
  const offY = bottom + free / 2 - h / 2;
  return { w, h, half, c: [(v.lo[0] + v.hi[0]) / 2, (v.lo[1] + v.hi[1]) / 2 - (offY / (h / 2)) * half] };
}
// A pixel of a fitted view (origin bottom-left) to the track plane, and back.
function toWorld(f, x, y) {
  return [f.c[0] + (x / f.w - 0.5) * 2 * f.half * (f.w / f.h), f.c[1] + (y / f.h - 0.5) * 2 * f.half];
}
function toPixels(f, [x, y]) {
  return [(0.5 + (x - f.c[0]) / (2 * f.half * (f.w / f.h))) * f.w, (0.5 + (y - f.c[1]) / (2 * f.half)) * f.h];
}
// The stage's buttons, in CSS pixels of that viewport (read off its screenshots).
const startButton = { x: 99, y: 833 };
const continueButton = { x: 206, y: 602 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
let checks = 0;
function check(ok, what) {
  ++checks;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The pixels of a PNG file (8-bit RGB or RGBA, as chromium writes them).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? px[y * stride + i - channels] : 0, b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? px[(y - 1) * stride + i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + i] = (src[i] + p) & 255;
    }
  }
  return { width, height, channels, px };
}

// How much of a picture there is: distinct colours on a coarse grid, and the share of the most
// common one (a blank or failed canvas is one colour everywhere).
function pictureStats(png) {
  const { width, height, channels, px } = decodePng(png);
  const counts = new Map();
  let samples = 0;
  for (let y = 0; y < height; y += 8)
    for (let x = 0; x < width; x += 8) {
      const i = (y * width + x) * channels;
      const key = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
      ++samples;
    }
  return { width, height, colours: counts.size, topShare: Math.max(...counts.values()) / samples };
}


function startServer(port = 0) {
  const server = spawn('python3', [path.join(root, 'web/serve.py'), '--dir', path.resolve(root, args.dir), '--port',
    String(port), '--quiet', '--count-bytes'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ server, url: m[0], port: Number(m[1]) });
    });
    server.on('exit', (code) => reject(new Error(`the web server stopped (status ${code})`)));
  });
}
const stopServer = (server) => new Promise((resolve) => {
  if (server.exitCode !== null) return resolve();
  server.removeAllListeners('exit');
  server.on('exit', () => resolve());
  server.kill();
});
async function bytesSent(url) {
  return (await (await fetch(new URL('__bytes_sent', url))).json()).bytes;
}

// Chromium's "Slow 4G" line (DevTools' preset): 1.6 Mbit/s down and 750 kbit/s up at 90%, 562.5 ms latency.
const slow4g = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };
// The figures measured on the build before its load work (uncompressed, whole font, no splash).
const before = { bytes: 4.0e6, firstFrameSlow4gMs: 20900 };

// A page of the game and what it says: its console, touches and the mouse over the DevTools protocol.
async function openTab(context, url, { lines = [], viewport = phone, goto = true } = {}) {
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel) Mobile Safari/537.36' });
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
  const cdp = await page.target().createCDPSession();
  const tab = {
    page, cdp, lines,
    seen: (text, from = 0) => lines.slice(from).some((l) => l.includes(text)),
    async waitForLine(text, ms, from = 0) {
      for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if (tab.seen(text, from)) return true;
      return false;
    },
    touch: (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points }),
    async tap(p, id) {
      await tab.touch('touchStart', [{ x: p.x, y: p.y, id }]);
      await sleep(100);
      await tab.touch('touchEnd', []);
    },
    mouse: (type, p) => cdp.send('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button: 'left',
      buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 }),
    async click(p) {
      await tab.mouse('mousePressed', p);
      await sleep(100);
      await tab.mouse('mouseReleased', p);
    },
    state: () => page.evaluate(() => JSON.parse(JSON.stringify(pathfall))),
    async firstFrame() {
      await page.waitForFunction(() => pathfall.frames > 0 || pathfall.errors.length > 0, { timeout: 90000 });
      return page.evaluate(() => pathfall.firstFrameMs);
    },
    // Frames per second over `ms`, and the game's own time per frame (the rest is the browser's
    // compositing and, here, software rasterising).
    async framesPerSecond(ms) {
      const [f0, w0] = await page.evaluate(() => [pathfall.frames, pathfall.workMs]), t0 = Date.now();
      await sleep(ms);
      const [f1, w1] = await page.evaluate(() => [pathfall.frames, pathfall.workMs]);
      return { fps: (f1 - f0) / ((Date.now() - t0) / 1000), workMs: f1 > f0 ? (w1 - w0) / (f1 - f0) : 0 };
    },
    // A stage's stroke: its winning script, drawn on a 1080×1920 screen (pixels from the
    // bottom-left), taken to the track plane through that screen's drawing view and back onto
    // the phone's through the phone's (the drawing view fits the stage to each screen's shape).
    // `upTo` stops before that many events (a stroke still held).
    async drawStroke(stage, byMouse, upTo = Infinity) {
      const file = path.join(root, `content/solutions/${sceneName(stage)}.json`);
      const view = stageView(stage);
      const made = fitView(view, 1080, 1920);
      const dpr = phone.deviceScaleFactor;
      const here = fitView(view, Math.round(phone.width * dpr), Math.round(phone.height * dpr));
      const events = JSON.parse(fs.readFileSync(file, 'utf8')).events.filter((ev) => ev.touch).slice(0, upTo);
      for (const e of events) {
        const [px, py] = toPixels(here, toWorld(made, e.x, e.y));
        const p = { x: px / dpr, y: phone.height - py / dpr, id: 1 };
        const kind = { down: 0, move: 1, up: 2 }[e.touch];
        if (byMouse) await tab.mouse(['mousePressed', 'mouseMoved', 'mouseReleased'][kind], p);
        else await tab.touch(['touchStart', 'touchMove', 'touchEnd'][kind], kind === 2 ? [] : [p]);
        await sleep(50);
      }
      if (upTo === Infinity) await sleep(1500);
    },
    // Start, then Continue once the rider reaches the finish: true when the stage is passed.
    // `onPass` runs the moment the pass is on the console (before any other await); `passLine`
    // is the console's line of the pass.
    async ride(stage, byMouse, onPass, passLine = `(Analytics) LevelPassed: ${stage}`) {
      if (byMouse) await tab.click(startButton);
      else await tab.tap(startButton, 2);
      const from = lines.length;
      let passed = false;
      const watch = (m) => {
        if (!passed && m.text().includes(passLine)) {
          passed = true;
          if (onPass) onPass();
        }
      };
      page.on('console', watch);
      const fps = await tab.framesPerSecond(3000);
      for (const end = Date.now() + 40000; !passed && Date.now() < end;) {
        try {
          if (byMouse) await tab.click(continueButton);
          else await tab.tap(continueButton, 3);
        } catch (e) {
          if (!passed) throw e;  // the pass may close the page under the tap
        }
        await tab.waitForLine(passLine, 1000, from);
      }
      if (!onPass) page.off('console', watch);
      return { won: passed, fps };
    },
    async picture(name) {
      const shot = path.join(outDir, name);
      return { file: path.relative(root, shot), ...pictureStats(await page.screenshot({ path: shot })) };
    },
  };
  if (goto) await page.goto(url);
  return tab;
}
const isPicture = (s) => s.width === Math.round(phone.width * phone.deviceScaleFactor) && s.colours >= 12 && s.topShare < 0.8;
const describe = (s) => `${s.file} (${s.width}x${s.height}): ${s.colours} colours, the commonest covers ${Math.round(s.topShare * 100)}%`;
const outDir = path.resolve(root, args.out);

// The checks, in order; each reads and leaves what it needs on `t`.
const steps = [
  ['first load on slow 4G', async (t) => {
    const context = await t.browser.createIncognitoBrowserContext();
    try {
      const tab = await openTab(context, t.url, { goto: false });
      await tab.cdp.send('Network.enable');
      await tab.cdp.send('Network.emulateNetworkConditions', slow4g);
      const sent0 = await bytesSent(t.url);
      await tab.page.goto(t.url);
      const ms = await tab.firstFrame();
      t.figures.bytes = (await bytesSent(t.url)) - sent0;
      t.figures.firstFrameSlow4gMs = ms;
      const st = await tab.state();
      t.figures.slow4gTimeline = await tab.page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => /pathfall|files/.test(e.name))
        .map((e) => `${e.name.split('/').pop()} ${Math.round(e.startTime)}-${Math.round(e.responseEnd)} ms`).join(', '));
      console.log(`     slow 4G: ${t.figures.slow4gTimeline}`);
      check(ms > 0 && st.loaded.total > 0 && st.loaded.bytes >= st.loaded.total,
        `first visit on slow 4G: first frame ${Math.round(ms)} ms after the page started loading, ` +
        `${Math.round(t.figures.bytes / 1024)} KiB sent; the splash counted ${st.loaded.bytes} of ${st.loaded.total} bytes`);
      check(t.figures.bytes < before.bytes / 3, `the first visit's bytes are compressed (${t.figures.bytes} bytes sent)`);
    } finally {
      await context.close();
    }
  }],
  ['first frame', async (t) => {
    t.a = await openTab(t.browser, t.url, { lines: t.lines });
    t.figures.firstFrameMs = await t.a.firstFrame();
    check(t.figures.firstFrameMs > 0, `first frame shown, ${Math.round(t.figures.firstFrameMs)} ms after the page started loading`);
    console.log(`     ${await t.a.page.evaluate(() => {
      const c = document.createElement('canvas').getContext('webgl2');
      return c ? c.getParameter(c.VERSION) : 'no WebGL2';
    })}`);
    check(await t.a.waitForLine('(Analytics) LevelStarted: 1', 20000), 'stage 1 started on a fresh settings store');
    t.figures.idle = await t.a.framesPerSecond(3000);
  }],
  ['sound', async (t) => {
    const quiet = (await t.a.state()).audio;
    await t.a.drawStroke(1, false);
    await t.a.page.screenshot({ path: path.join(outDir, 'stroke.png') });
    const heard = (await t.a.state()).audio;
    check(quiet.contexts === 0 && quiet.nodes === 0 && heard.contexts === 1 && heard.state === 'running' && heard.nodes > 10,
      `sound: before the first touch ${quiet.contexts} audio context(s) and ${quiet.nodes} nodes; after it the ` +
      `context is ${heard.state} and ${heard.nodes} buffer nodes have played`);
  }],
  ['stage 1, closed 0 ms after Continue', async (t) => {
    let closing = null;
    const { won, fps } = await t.a.ride(1, false, () => { closing = t.a.page.close(); });
    t.figures.ride = fps;
    check(won, 'stage 1 won by touch: "(Analytics) LevelPassed: 1" on the console');
    await closing;
    const st = closing ? 'closed' : 'open';
    const from = t.lines.length;
    t.a = await openTab(t.browser, t.url, { lines: t.lines });
    await t.a.firstFrame();
    check(st === 'closed' && (await t.a.waitForLine('(Analytics) LevelStarted: 2', 20000, from)),
      'the tab closed the moment the pass was made; the next tab starts level 2: "(Analytics) LevelStarted: 2"');
    const events = await t.a.page.evaluate(() => {
      try { return Module.FS.readFile('/data/analytics_events.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
    });
    const passed = events.split('\n').filter((l) => l).map((l) => JSON.parse(l))
      .filter((e) => e.kind === 'progression' && e.status === 'Complete');
    check(passed.length === 1, `the SDK's event file kept the stage's pass (${passed.length} "Complete" line)`);
    await sleep(1000);
    const stats = await t.a.picture('level2.png');
    check(isPicture(stats), `screenshot ${describe(stats)} is a picture`);
  }],
  ['paused while hidden', async (t) => {
    const other = await t.browser.newPage();
    await other.bringToFront();
    const hidden = await t.a.page.evaluate(() => document.visibilityState);
    await sleep(500);
    const from = t.lines.length;
    await t.a.page.bringToFront();
    await other.close();
    check(hidden === 'hidden' && (await t.a.waitForLine('(Analytics) Resume game for FB.', 10000, from)),
      `hidden behind another tab (${hidden}), the game paused and resumed on coming back`);
  }],
  ['a second tab', async (t) => {
    const linesB = [];
    t.b = await openTab(t.browser, t.url, { lines: linesB });
    await t.b.firstFrame();
    await t.b.waitForLine('(Analytics) LevelStarted: 2', 20000);
    const [a, b] = [await t.a.state(), await t.b.state()];
    const notice = await t.b.page.evaluate(() => {
      const n = document.getElementById('notice');
      return n.classList.contains('hidden') ? '' : n.textContent;
    });
    check(a.store.owner === true && b.store.owner === false && /without saving/.test(notice) &&
      t.b.seen('(Analytics) LevelStarted: 2'),
      `a second tab reads the progress (level 2), does not own the store and says so: "${notice.replace(/OK$/, '')}"`);
    await t.a.page.bringToFront();
  }],
  ['context lost and restored', async (t) => {
    // The extension is taken while the context lives (a lost context hands out none).
    const lose = (what) => t.a.page.evaluate((w) => {
      if (w === 'lose') {
        window.loseContextForTest = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
        window.loseContextForTest.loseContext();
      } else {
        window.loseContextForTest.restoreContext();
      }
    }, what);
    const from = t.lines.length;
    await lose('lose');
    await t.a.waitForLine('WebGL: the context was lost', 5000, from);
    const f0 = (await t.a.state()).frames;
    await sleep(1000);
    const lost = await t.a.state();
    const overlay = await t.a.page.evaluate(() => !document.getElementById('lost').classList.contains('hidden'));
    await t.a.picture('context-lost.png');
    await lose('restore');
    await t.a.waitForLine('WebGL: the context is back', 5000, from);
    await sleep(1500);
    const back = await t.a.state();
    const stats = await t.a.picture('context-restored.png');
    check(lost.context.losses === 1 && lost.frames - f0 <= 1 && overlay && back.context.restores === 1 &&
      back.frames > lost.frames + 5 && isPicture(stats),
      `context lost: no frames for a second (${lost.frames - f0}) under "Getting the picture back"; restored, ` +
      `${back.frames - lost.frames} frames on and ${describe(stats)}`);
  }],
  ['landscape', async (t) => {
    // A stroke held while the phone turns is taken back; the card asks for the phone upright.
    // (Stage 2 is then won with its whole stroke: the ink came back.)
    const from = t.lines.length;
    await t.a.drawStroke(2, false, 8);
    await t.a.page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
    await sleep(500);
    await t.a.touch('touchMove', [{ x: 300, y: 200, id: 1 }]);
    await sleep(300);
    await t.a.touch('touchEnd', []);
    await sleep(500);
    const card = await t.a.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    const stats = await t.a.picture('landscape.png');
    const f0 = (await t.a.state()).frames;
    await sleep(1000);
    const held = (await t.a.state()).frames - f0;
    check(card === 'flex' && stats.width === Math.round(phone.height * phone.deviceScaleFactor) && held <= 1,
      `turned to landscape, the "Turn your phone upright" card covers the game (display ${card}), which waits ` +
      `(${held} frames in a second)`);
    check(await t.a.waitForLine('the stroke is taken back and its ink returned', 3000, from),
      'the stroke held through the turn is taken back with its ink');
    await t.a.page.setViewport(phone);
    await sleep(500);
    const upright = await t.a.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    const f1 = (await t.a.state()).frames;
    await sleep(1000);
    const going = (await t.a.state()).frames - f1;
    check(upright === 'none' && going > 5, `upright again, the card is gone and the game goes on (${going} frames in a second)`);
  }],
  ['stage 2 after the restore and the turn', async (t) => {
    // The game goes on where it was: stage 2 played by mouse on the rebuilt renderer, with the
    // whole of the ink the cancelled stroke gave back.
    await t.a.drawStroke(2, true);
    await t.a.page.screenshot({ path: path.join(outDir, 'stroke2.png') });
    check((await t.a.ride(2, true)).won, 'after the restore and the cancelled stroke, stage 2 won by mouse: "(Analytics) LevelPassed: 2"');
  }],
  ['the second tab wrote nothing', async (t) => {
    // The owner's pass of stage 2 was saved while the other tab played; that tab saved nothing.
    const b = await t.b.state();
    await t.b.page.close();
    await t.a.page.close();
    const from = t.lines.length;
    t.a = await openTab(t.browser, t.url, { lines: t.lines });
    await t.a.firstFrame();
    check(b.syncs === 0 && b.store.journalWrites === 0 && (await t.a.waitForLine('(Analytics) LevelStarted: 3', 20000, from)),
      `the tab without the store wrote nothing (${b.syncs} writes to IndexedDB, ${b.store.journalWrites} to the journal); ` +
      'the owner\'s pass of stage 2 is kept: "(Analytics) LevelStarted: 3"');
  }],
  ['site data cleared, then storage refused', async (t) => {
    // IndexedDB cleared under the open page: the next write opens it afresh and writes the whole
    // folder, so a reload keeps the progress. Then IndexedDB refusing every write: the player is
    // told, and told again when saving works once more.
    const origin = new URL(t.url).origin;
    const write = (name) => t.a.page.evaluate((n) => Module.FS.writeFile('/data/' + n, 'x'), name);
    const syncs = (await t.a.state()).syncs;
    await t.a.cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    const cleared = Date.now();
    await write('check-after-clear');
    await t.a.page.waitForFunction((n) => pathfall.syncs > n || pathfall.store.failure, { timeout: 30000 }, syncs).catch(() => {});
    const afterClear = await t.a.state(), clearMs = Date.now() - cleared;
    await t.a.page.evaluate(() => {
      window.realIndexedDbOpen = indexedDB.open;
      const open = Module.IDBFS.dbs['/data'];
      if (open) open.close();  // the open connection gone, as a full disk would leave it
      indexedDB.open = () => { throw new DOMException('the disk is full (test)', 'QuotaExceededError'); };
    });
    await write('check-refused');
    await t.a.page.waitForFunction(() => pathfall.store.failure !== '', { timeout: 10000 }).catch(() => {});
    const refused = await t.a.page.evaluate(() => ({ failure: pathfall.store.failure,
      notice: document.getElementById('notice').className === 'error' ? document.getElementById('notice').textContent : '' }));
    await t.a.page.evaluate(() => { indexedDB.open = window.realIndexedDbOpen; });
    await write('check-saving-again');
    await t.a.page.waitForFunction(() => pathfall.store.failure === '', { timeout: 10000 }).catch(() => {});
    const again = await t.a.page.evaluate(() => document.getElementById('notice').textContent);
    const from = t.lines.length;
    await t.a.page.reload();
    await t.a.firstFrame();
    check(afterClear.syncs > syncs && !afterClear.store.failure && (await t.a.waitForLine('(Analytics) LevelStarted: 3', 20000, from)),
      `site data cleared while open: the next write stored the whole folder again (${clearMs} ms${afterClear.store.failure ? ', ' + afterClear.store.failure : ''}), and a reload keeps level 3`);
    check(/not being saved/.test(refused.notice) && /saved again/.test(again),
      `storage refused: "${refused.notice.slice(0, 60)}…"; then "${again.replace(/OK$/, '')}"`);
  }],
  ['offline reload', async (t) => {
    await t.a.page.waitForFunction(() => pathfall.serviceWorker === 'ready' && navigator.serviceWorker.controller,
      { timeout: 60000 }).catch(() => {});
    const sw = (await t.a.state()).serviceWorker;
    // A second visit with the worker in charge: what the server still sends.
    const sent0 = await bytesSent(t.url);
    await t.a.page.reload();
    await t.a.firstFrame();
    t.figures.secondVisitBytes = (await bytesSent(t.url)) - sent0;
    check(t.figures.secondVisitBytes < 20000, `a second visit loads from the service worker's copy: ${t.figures.secondVisitBytes} bytes sent`);
    await stopServer(t.server);
    const from = t.lines.length;
    let played = false;
    try {
      await t.a.page.reload();
      await t.a.firstFrame();
      played = await t.a.waitForLine('(Analytics) LevelStarted: 3', 20000, from);
    } catch (e) {
      console.log(`     ${e.message}`);
    }
    const stats = await t.a.picture('offline.png');
    check(sw === 'ready' && played && isPicture(stats),
      `with the server stopped, a reload plays from the service worker's copy (${sw}): "(Analytics) LevelStarted: 3", ${describe(stats)}`);
    ({ server: t.server } = await startServer(t.port));
  }],
  ['manifest and icons', async (t) => {
    const { errors, data, url } = await t.a.cdp.send('Page.getAppManifest');
    const manifest = JSON.parse(data || '{}');
    const problems = errors.map((e) => e.message);
    for (const k of ['name', 'short_name', 'start_url']) if (!manifest[k]) problems.push(`no ${k}`);
    if (manifest.display !== 'fullscreen') problems.push(`display ${manifest.display}`);
    if (manifest.orientation !== 'portrait') problems.push(`orientation ${manifest.orientation}`);
    const icons = manifest.icons || [];
    for (const icon of icons) {
      const res = await fetch(new URL(icon.src, url));
      const png = Buffer.from(await res.arrayBuffer());
      let size = 'unreadable';
      try {
        const d = decodePng(png);
        size = `${d.width}x${d.height}`;
        if (pictureStats(png).colours < 8) problems.push(`${icon.src} is nearly blank`);
      } catch (e) {
        problems.push(`${icon.src}: ${e.message}`);
      }
      if (res.headers.get('content-type') !== 'image/png' || size !== icon.sizes) problems.push(`${icon.src} is ${size}, not ${icon.sizes}`);
    }
    if (!icons.some((i) => i.sizes === '512x512') || !icons.some((i) => i.sizes === '192x192')) problems.push('no 192 and 512 icons');
    const installability = (await t.a.cdp.send('Page.getInstallabilityErrors')).installabilityErrors.map((e) => e.errorId);
    check(problems.length === 0 && installability.length === 0,
      `the manifest (${icons.length} icons, ${manifest.display}, ${manifest.orientation}) and its icons are valid` +
      `${problems.length ? ': ' + problems.join('; ') : ''}; installable${installability.length ? ': no, ' + installability.join(', ') : ''}`);
  }],
  ['no WebGL2', async (t) => {
    const context = await t.browser.createIncognitoBrowserContext();
    try {
      const tab = await openTab(context, t.url, { goto: false });
      await tab.page.evaluateOnNewDocument(() => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      });
      await tab.page.goto(t.url);
      await sleep(1500);
      const page = await tab.page.evaluate(() => ({
        shown: !document.getElementById('nogl').classList.contains('hidden'),
        text: document.getElementById('nogl').innerText,
        loading: !document.getElementById('splash').classList.contains('hidden'),
        game: !!document.querySelector('script[src="pathfall.js"]'),
      }));
      await tab.picture('no-webgl2.png');
      check(page.shown && !page.loading && !page.game && /WebGL 2/.test(page.text),
        `without WebGL2 the page says so instead of loading: "${page.text.split('\n')[0]}"`);
    } finally {
      await context.close();
    }
  }],
  ['a shared stage\'s link', async (t) => {
    const code = fs.readFileSync(path.join(root, 'web/test/shared-stage1.code'), 'utf8').trim();
    const at = Math.floor(code.length / 2);
    const damaged = code.slice(0, at) + (code[at] === 'A' ? 'B' : 'A') + code.slice(at + 1);
    const page = (tab) => tab.page.evaluate(() => {
      const n = document.getElementById('notice');
      let stages = [];
      try { stages = Module.FS.readdir('/data/stages').filter((f) => f.endsWith('.json')); } catch (e) { }
      return { link: pathfall.link, hash: location.hash, stages, notice: n.classList.contains('hidden') ? '' : n.textContent };
    });
    // A stage opened from a link has no entry scene before it: its reports say "(Analytics - Not Initialized)".
    const started = async (tab, from) => {
      await tab.waitForLine(') LevelStarted: ', 20000, from);
      const line = t.lines.slice(from).find((l) => l.includes(') LevelStarted: '));
      return line ? Number(line.split('LevelStarted: ')[1]) : 0;
    };
    if (t.a) await t.a.page.close();
    let from = t.lines.length;
    t.a = await openTab(t.browser, `${t.url}#stage=${damaged}`, { lines: t.lines });
    await t.a.firstFrame();
    const road = await started(t.a, from);
    const bad = await page(t.a);
    check(road > 0 && /damaged/.test(bad.notice) && bad.link.refused !== '' && bad.hash === '' && bad.stages.length === 0,
      `a damaged #stage= link opens the game as usual ("(Analytics) LevelStarted: ${road}") and says so: ` +
      `"${bad.notice.replace(/OK$/, '')}"; nothing saved among my stages (${bad.stages.length})`);
    await t.a.page.close();

    from = t.lines.length;
    t.a = await openTab(t.browser, `${t.url}#stage=${code}`, { lines: t.lines });
    await t.a.firstFrame();
    const opened = await t.a.waitForLine('Opened a shared stage, saved as', 20000, from);
    const n = await started(t.a, from);
    const good = await page(t.a);
    check(opened && n > 0 && good.link.refused === '' && good.hash === '' && good.stages.length === 1,
      `a #stage= link opens the shared stage at once, saved among my stages (${good.stages.join(', ')})`);
    await sleep(1000);
    await t.a.drawStroke(1, false);
    await t.a.page.screenshot({ path: path.join(outDir, 'shared-stage.png') });
    const won = `progress: ${good.stages[0].replace(/\.json$/, '')} won`;
    check((await t.a.ride(n, false, null, won)).won, `the shared stage won by touch: "${won}" on the console`);
    await t.a.page.waitForFunction(() => pathfall.syncs > 0 && !pathfall.store.failure, { timeout: 20000 }).catch(() => {});
    await t.a.page.close();

    // A plain reload: the game plays on, and the stage came back from the browser's storage.
    from = t.lines.length;
    t.a = await openTab(t.browser, t.url, { lines: t.lines });
    await t.a.firstFrame();
    const again = await started(t.a, from);
    const kept = await page(t.a);
    check(again > 0 && !t.a.seen('Opened a shared stage', from) && kept.stages.length === 1 && kept.stages[0] === good.stages[0],
      `after a plain reload the game plays on ("(Analytics) LevelStarted: ${again}") and my stages still hold ${kept.stages.join(', ')}`);
  }],
];

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const t = { lines: [], figures: {} };
  Object.assign(t, await startServer());
  // A profile of its own, so IndexedDB starts empty and outlives the tabs.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pathfall-chromium-'));
  t.browser = await puppeteer.launch({
    executablePath: args.chromium, headless: 'new', userDataDir: profile,
    args: ['--no-sandbox', '--ignore-gpu-blocklist', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--autoplay-policy=user-gesture-required'],
  });
  try {
    // --only WORDS runs the steps whose names hold them (a later step may need an earlier one).
    for (const [name, run] of steps.filter(([n]) => !args.only || n.includes(args.only))) {
      try {
        await run(t);
      } catch (e) {
        check(false, `${name}: ${e.message}`);
      }
    }
    const errors = t.lines.filter((l) => /page error|Aborted|RuntimeError|shader compile|program link/.test(l));
    check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    const f = t.figures, n = (v, d = 1) => (v === undefined ? '?' : v.toFixed(d));
    console.log(`figures: first_frame_ms ${Math.round(f.firstFrameMs)}, fps_idle ${n(f.idle?.fps)}, ` +
      `fps_ride ${n(f.ride?.fps)}, game_ms_per_frame_idle ${n(f.idle?.workMs)}, game_ms_per_frame_ride ${n(f.ride?.workMs)} ` +
      `(headless chromium, software WebGL2, ${Math.round(phone.width * phone.deviceScaleFactor)}x` +
      `${Math.round(phone.height * phone.deviceScaleFactor)} pixels)`);
    console.log(`figures: first visit bytes_sent ${f.bytes ?? '?'} (before: ${before.bytes}), second visit ${f.secondVisitBytes ?? '?'}, ` +
      `first_frame_slow4g_ms ${f.firstFrameSlow4gMs ? Math.round(f.firstFrameSlow4gMs) : '?'} (before: ${before.firstFrameSlow4gMs}) ` +
      `(compressed as served by web/serve.py; Slow 4G: 1.44 Mbit/s down, 562.5 ms latency)`);
    if (f.ride) reportFrameFigures(f.ride, os.loadavg()[0], os.cpus().length);
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.log'), t.lines.join('\n') + '\n');
    await t.browser.close();
    await stopServer(t.server);
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const passed = checks - failures.length;
  console.log(`browser checks: ${passed} passed, ${failures.length} failed`);
  if (failures.length) {
    console.log(`the page's console is in ${path.join(args.out, 'console.log')}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
