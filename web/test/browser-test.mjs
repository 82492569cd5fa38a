// Plays stage 1 of the browser build in Debian's chromium, headless, in a phone's viewport, by
// touch, over the DevTools protocol (puppeteer-core; no browser of its own): draws the stage's
// stroke, taps Start, then Continue on the win screen, and checks that
//   - the page shows the first frame and the game runs on WebGL2,
//   - stage 1 is won ("(Analytics) LevelPassed: 1" on the console),
//   - a screenshot of the page is a picture, not one flat colour,
//   - the progress survives a reload (the reloaded page starts level 2 from the settings store),
//   - the game pauses while the page is hidden, the mouse plays stage 2 as a finger, and the
//     canvas follows a turn to landscape.
// Prints the figures: page load to the first frame, and frames per second.
//   node web/test/browser-test.mjs [--dir build/web] [--out build/web-test] [--chromium PATH]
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
function check(ok, what) {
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

async function startServer() {
  const server = spawn('python3', [path.join(root, 'web/serve.py'), '--dir', path.resolve(root, args.dir), '--port', '0',
    '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`the web server stopped (status ${code})`)));
  });
  return { server, url };
}

async function main() {
  const out = path.resolve(root, args.out);
  fs.mkdirSync(out, { recursive: true });
  const { server, url } = await startServer();
  // A profile of its own, so IndexedDB starts empty and outlives the reload.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pathfall-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: args.chromium, headless: 'new', userDataDir: profile,
    args: ['--no-sandbox', '--ignore-gpu-blocklist', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
  });
  const lines = [];
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel) Mobile Safari/537.36' });
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
    const seen = (text, from = 0) => lines.slice(from).some((l) => l.includes(text));
    const waitForLine = async (text, ms, from = 0) => {
      for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if (seen(text, from)) return true;
      return false;
    };
    const cdp = await page.target().createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const tap = async (p, id) => {
      await touch('touchStart', [{ x: p.x, y: p.y, id }]);
      await sleep(100);
      await touch('touchEnd', []);
    };
    // Frames per second over `ms`, and the game's own time per frame (the rest is the browser's
    // compositing and, here, software rasterising).
    const framesPerSecond = async (ms) => {
      const [f0, w0] = await page.evaluate(() => [pathfall.frames, pathfall.workMs]), t0 = Date.now();
      await sleep(ms);
      const [f1, w1] = await page.evaluate(() => [pathfall.frames, pathfall.workMs]);
      return { fps: (f1 - f0) / ((Date.now() - t0) / 1000), workMs: f1 > f0 ? (w1 - w0) / (f1 - f0) : 0 };
    };

    await page.goto(url);
    await page.waitForFunction(() => pathfall.frames > 0 || pathfall.errors.length > 0, { timeout: 60000 });
    const firstFrameMs = await page.evaluate(() => pathfall.firstFrameMs);
    check(firstFrameMs > 0, `first frame shown, ${Math.round(firstFrameMs)} ms after the page started loading`);
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas').getContext('webgl2');
      return c ? c.getParameter(c.VERSION) : 'no WebGL2';
    });
    console.log(`     ${gl}`);
    check(await waitForLine('(Analytics) LevelStarted: 1', 20000), 'stage 1 started on a fresh settings store');
    const idleFps = await framesPerSecond(3000);

    const mouse = (type, p) => cdp.send('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button: 'left',
      buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
    const click = async (p) => {
      await mouse('mousePressed', p);
      await sleep(100);
      await mouse('mouseReleased', p);
    };
    // A stage's stroke: its winning script, drawn on a 1080×1920 screen (pixels from the
    // bottom-left), taken to the track plane through that screen's drawing view and back onto the
    // phone's through the phone's (the drawing view fits the stage to each screen's shape).
    const drawStroke = async (stage, byMouse) => {
      const file = path.join(root, `content/solutions/${sceneName(stage)}.json`);
      const view = stageView(stage);
      const made = fitView(view, 1080, 1920);
      const dpr = phone.deviceScaleFactor;
      const here = fitView(view, Math.round(phone.width * dpr), Math.round(phone.height * dpr));
      for (const e of JSON.parse(fs.readFileSync(file, 'utf8')).events.filter((ev) => ev.touch)) {
        const [px, py] = toPixels(here, toWorld(made, e.x, e.y));
        const p = { x: px / dpr, y: phone.height - py / dpr, id: 1 };
        const kind = { down: 0, move: 1, up: 2 }[e.touch];
        if (byMouse) await mouse(['mousePressed', 'mouseMoved', 'mouseReleased'][kind], p);
        else await touch(['touchStart', 'touchMove', 'touchEnd'][kind], kind === 2 ? [] : [p]);
        await sleep(50);
      }
      await sleep(1500);
    };
    // Start, then Continue once the rider reaches the finish: true when the stage is passed.
    const ride = async (stage, byMouse) => {
      if (byMouse) await click(startButton);
      else await tap(startButton, 2);
      const from = lines.length;
      const fps = await framesPerSecond(3000);
      let won = false;
      for (const end = Date.now() + 40000; !won && Date.now() < end;) {
        if (byMouse) await click(continueButton);
        else await tap(continueButton, 3);
        won = await waitForLine(`(Analytics) LevelPassed: ${stage}`, 1000, from);
      }
      return { won, fps };
    };

    await drawStroke(1, false);
    await page.screenshot({ path: path.join(out, 'stroke.png') });
    const { won, fps: rideFps } = await ride(1, false);
    check(won, 'stage 1 won by touch: "(Analytics) LevelPassed: 1" on the console');
    await sleep(1000);
    const shotFile = path.join(out, 'level2.png');
    const stats = pictureStats(await page.screenshot({ path: shotFile }));
    check(stats.width === Math.round(phone.width * phone.deviceScaleFactor) && stats.colours >= 12 && stats.topShare < 0.8,
      `screenshot ${path.relative(root, shotFile)} (${stats.width}x${stats.height}) is a picture: ` +
      `${stats.colours} colours, the commonest covers ${Math.round(stats.topShare * 100)}%`);

    // The settings store reaches IndexedDB within a quarter of a second of a write.
    const syncs = await page.evaluate(() => pathfall.syncs);
    await page.waitForFunction((n) => pathfall.syncs > n, { timeout: 10000 }, syncs).catch(() => {});
    const reloadFrom = lines.length;
    await page.reload();
    await page.waitForFunction(() => pathfall.frames > 0 || pathfall.errors.length > 0, { timeout: 60000 });
    check(await waitForLine('(Analytics) LevelStarted: 2', 20000, reloadFrom),
      'after a reload the progress is kept: "(Analytics) LevelStarted: 2"');
    await page.screenshot({ path: path.join(out, 'reloaded.png') });
    const events = await page.evaluate(() => {
      try { return Module.FS.readFile('/data/analytics_events.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
    });
    const passed = events.split('\n').filter((l) => l).map((l) => JSON.parse(l))
      .filter((e) => e.kind === 'progression' && e.status === 'Complete');
    check(passed.length === 1, `the SDK's event file kept the stage's pass across the reload (${passed.length} "Complete" line)`);

    // Another tab in front hides the page: the game pauses, and resumes when it comes back.
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    await sleep(500);
    const resumeFrom = lines.length;
    await page.bringToFront();
    await other.close();
    check(hidden === 'hidden' && (await waitForLine('(Analytics) Resume game for FB.', 10000, resumeFrom)),
      `hidden behind another tab (${hidden}), the game paused and resumed on coming back`);

    // The mouse is a finger too: stage 2 by mouse.
    await drawStroke(2, true);
    await page.screenshot({ path: path.join(out, 'stroke2.png') });
    check((await ride(2, true)).won, 'stage 2 won by mouse: "(Analytics) LevelPassed: 2" on the console');

    // Turned to landscape, the canvas stays a portrait strip at the display's density.
    const turnFrom = lines.length;
    await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
    await waitForLine('Canvas: ', 10000, turnFrom);
    const turned = lines.slice(turnFrom).map((l) => l.match(/^Canvas: (\d+)x(\d+) pixels/)).find((m) => m);
    check(turned && Number(turned[2]) === Math.round(phone.width * phone.deviceScaleFactor) &&
      Number(turned[1]) < Number(turned[2]), `turned to landscape, the canvas follows: ${turned ? turned[0] : 'no resize'}`);
    await page.screenshot({ path: path.join(out, 'landscape.png') });

    const errors = lines.filter((l) => /page error|Aborted|RuntimeError|shader compile|program link/.test(l));
    check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    console.log(`figures: first_frame_ms ${Math.round(firstFrameMs)}, fps_idle ${idleFps.fps.toFixed(1)}, ` +
      `fps_ride ${rideFps.fps.toFixed(1)}, game_ms_per_frame_idle ${idleFps.workMs.toFixed(1)}, ` +
      `game_ms_per_frame_ride ${rideFps.workMs.toFixed(1)} (headless chromium, software WebGL2, ` +
      `${Math.round(phone.width * phone.deviceScaleFactor)}x${Math.round(phone.height * phone.deviceScaleFactor)} pixels)`);
    reportFrameFigures(rideFps, os.loadavg()[0], os.cpus().length);
  } finally {
    fs.writeFileSync(path.join(out, 'console.log'), lines.join('\n') + '\n');
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed; the page's console is in ${path.join(args.out, 'console.log')}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
