// The web game in headless Chromium at a phone's size and pixel ratio, played with touches:
// the title is drawn, a tap on PLAY and a touch drag fire a volley, the score changes after the
// turn, a reload of the page (same browser profile) resumes the saved game, and the sound runs
// after the first tap under a phone's rule (the page's AudioContext starts suspended and may only
// be resumed once the page has had a user activation, which a touchstart is not). As a phone app:
// the page is installable, a repeat visit takes nothing from the network but the worker's update
// check, the game starts with the server gone, Back opens the pause menu in play and leaves only
// on a second press on the title, the page shown again in play comes back to the pause menu, the
// screen is held awake in play and let go in the menu, and a tab closed 100 ms after a turn
// resumes that turn. Screenshots are kept in SHOTS_DIR; the frames per second the page runs at
// 405x720 and at the phone's full resolution, on a still screen and in a volley, are printed.
// With the desktop game given, the browser's save file is loaded and written back by it (its
// resave command) and must come back byte for byte.
//   node browser-play.cjs SITE_DIR SHOTS_DIR SERVE_SCRIPT [DESKTOP_GAME]   (NODE_PATH: puppeteer-core)
'use strict';
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const [siteDir, shotsDir, serveScript, desktopGame] = process.argv.slice(2);
const CHROMIUM = process.env.ZIMBAL_CHROMIUM || '/usr/bin/chromium';
// A mid-range phone: 412 x 915 CSS pixels at 2.625 device pixels each (1082 x 2402).
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const SMALL = { width: 405, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const MODE = { TITLE: 0, PLAY: 4 };

let passed = 0;
let failed = 0;
function check(ok, what, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail === undefined ? '' : ': ' + detail}`);
  return ok;
}

// The server, on any free port; every answer it gives is kept in `served` ("STATUS BYTES PATH").
const served = [];
function startServer(dir = siteDir, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [serveScript, dir, String(port)], {
      stdio: ['ignore', 'pipe', 'inherit'],
      env: { ...process.env, ZIMBAL_SERVE_LOG: '1' },
    });
    let pending = '';
    server.stdout.on('data', (chunk) => {
      pending += String(chunk);
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const answer = line.match(/^served (.*)$/);
        if (answer) served.push(answer[1]);
        const m = line.match(/http:\/\/127\.0\.0\.1:\d+\//);
        if (m) resolve({ server, url: m[0] });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

const SAVE_FILE = '/zimbal-data/lib32/system32.dll';

// The game's state, with the row count of the game in progress in the save file (fileRows).
async function state(page) {
  return page.evaluate((file) => {
    if (!window.Module || !Module.zimbalRunning) return null;
    const s = JSON.parse(UTF8ToString(Module._zimbal_state()));
    try {
      const m = FS.readFile(file, { encoding: 'utf8' }).match(/<score>(-?\d+)<\/score>/);
      s.fileRows = m ? Number(m[1]) : null;
    } catch (e) {
      s.fileRows = null;
    }
    return s;
  }, SAVE_FILE);
}

async function waitFor(page, what, test, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    if (last && test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; the game reported ${JSON.stringify(last)}`);
}

// The game once its last turn is in the save file and the file is stored in the browser: the
// file's row count is the game's (a pending write made before the turn's own save, such as the
// best score's, leaves the previous turn in it).
async function waitForSave(page) {
  const saved = await waitFor(page, "the turn's save", (s) => s.saved && !s.flying && s.fileRows === s.rows, 15000);
  await page.waitForFunction(() => Module.zimbalDataSynced(), { timeout: 10000 });
  return saved;
}

// The share of pixels of a PNG screenshot that differ from its first pixel, and how many colours
// it has: a drawn screen has both; a blank or one-colour canvas has neither.
function pictureStats(png) {
  let pos = 8;
  let width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString('latin1', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      colorType = data[9];
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? px[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  const colors = new Set();
  let differing = 0;
  for (let i = 0; i < px.length; i += bpp) {
    const rgb = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
    if (colors.size < 5000) colors.add(rgb);
    if (Math.abs(px[i] - px[0]) + Math.abs(px[i + 1] - px[1]) + Math.abs(px[i + 2] - px[2]) > 30) differing++;
  }
  const at = (x, y) => Array.from(px.subarray((y * width + x) * bpp, (y * width + x) * bpp + 3));
  return { width, height, colors: colors.size, drawn: differing / (width * height), at };
}

async function shot(page, name) {
  const file = path.join(shotsDir, name);
  const png = await page.screenshot({ path: file });
  const stats = pictureStats(Buffer.from(png));
  console.log(`     screenshot ${file}: ${stats.width}x${stats.height}, ${stats.colors} colours, ${(stats.drawn * 100).toFixed(0)}% drawn`);
  return stats;
}

// Engine frames per second, counted by the game over a few seconds of the page running.
async function framesPerSecond(page, seconds) {
  const a = await state(page);
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await state(page);
  return ((b.frames - a.frames) * 1000) / (Date.now() - t0);
}

// Engine frames per second while a volley flies: from the first frame it is seen in flight to the
// first it is not (counted in the page, frame by frame).
async function flightFramesPerSecond(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const now = () => JSON.parse(UTF8ToString(Module._zimbal_state()));
    let start = null;
    const look = () => {
      const s = now();
      if (!start && s.flying) start = { frames: s.frames, at: performance.now() };
      if (start && !s.flying) return resolve(((s.frames - start.frames) * 1000) / (performance.now() - start.at));
      requestAnimationFrame(look);
    };
    look();
  }));
}

// Where the launcher must be on a page of this size: at the bottom middle of the portrait screen
// (letterboxed in the middle of a turned one). A launcher in a corner is a game without its field.
function launcherInPlace(s, viewport) {
  const [x, y] = s.launcher || [NaN, NaN];
  return x > viewport.width * 0.25 && x < viewport.width * 0.75 && y > viewport.height * 0.5 && y < viewport.height;
}

// A touch drag from just above the launcher, up and a little to the left.
function fire(page, s) {
  const from = [s.launcher[0], s.launcher[1] - 30];
  return drag(page, from, [from[0] - 60, from[1] - 320], 10);
}

// At a page size: the frame rate on the still screen, then in a volley fired there; back with the
// game once that turn is saved and the save is stored in the browser.
async function playAt(page, viewport) {
  await page.setViewport(viewport);
  const width = Math.round(viewport.width * viewport.deviceScaleFactor);
  const before = await waitFor(page, `the page at ${viewport.width}x${viewport.height}`,
                               (s) => Math.abs(s.screen[0] - width) <= 1 && !s.flying && s.launcher);
  const still = await framesPerSecond(page, 3);
  await fire(page, before);
  await waitFor(page, 'the volley', (s) => s.flying, 10000);
  const flight = await flightFramesPerSecond(page);
  await waitFor(page, 'the turn to end', (s) => s.rows > before.rows && !s.flying, 60000);
  const kept = await waitForSave(page);
  console.log(`     frames per second at ${width}x${Math.round(viewport.height * viewport.deviceScaleFactor)}: ` +
              `${flight.toFixed(1)} in a volley, ${still.toFixed(1)} on a still screen`);
  return { still, flight, kept };
}

// The page hidden (as when the player leaves the tab) or shown again, as the browser tells it.
function setHidden(page, hidden) {
  return page.evaluate((hide) => {
    if (hide) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The phone's Back button, as the page sees it.
async function back(page) {
  await page.evaluate(() => history.back());
  await new Promise((r) => setTimeout(r, 400));
}

async function drag(page, from, to, steps) {
  await page.touchscreen.touchStart(from[0], from[1]);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
    await new Promise((r) => setTimeout(r, 30));
  }
  await page.touchscreen.touchEnd();
}

async function openGame(browser, url, viewport, from) {
  const page = await browser.newPage();
  page.on('console', (m) => {
    if (process.env.ZIMBAL_BROWSER_LOG || m.type() === 'error' || /Error|cannot|failed/i.test(m.text())) console.log(`     page: ${m.text()}`);
  });
  page.on('pageerror', (e) => console.log(`     page error: ${e.message}`));
  // Every AudioContext the page makes is kept where the test can ask its state, under a phone's
  // rule: it starts suspended, and resume() succeeds only once the page has had a user activation.
  // The activation is told from the player's own input, the events that give one (a touch's end,
  // a pen's or finger's pointerup, a mouse button, a key): navigator.userActivation cannot tell,
  // since every script the test runs in the page counts as a gesture there.
  await page.evaluateOnNewDocument(() => {
    let activated = false;
    const activate = (e) => {
      if (e.isTrusted && (e.type !== 'pointerup' || e.pointerType !== 'mouse')) activated = true;
    };
    for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown']) window.addEventListener(type, activate, true);
    window.zimbalAudioContexts = [];
    const Original = window.AudioContext;
    window.AudioContext = function (...args) {
      const ctx = new Original(...args);
      ctx.suspend();
      const resume = ctx.resume.bind(ctx);
      ctx.resume = () => activated && navigator.userActivation.hasBeenActive
        ? resume()
        : Promise.reject(new DOMException('no user activation yet', 'NotAllowedError'));
      window.zimbalAudioContexts.push(ctx);
      return ctx;
    };
    window.AudioContext.prototype = Original.prototype;
    // A screen wake lock that counts the locks held; the browser lets them go when the page hides.
    window.zimbalWake = { held: 0, requests: 0 };
    const held = new Set();
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
      request: async (type) => {
        if (document.visibilityState !== 'visible') throw new DOMException('page hidden', 'NotAllowedError');
        const listeners = [];
        const sentinel = {
          type, released: false,
          addEventListener: (name, f) => { if (name === 'release') listeners.push(f); },
          release: async () => {
            if (sentinel.released) return;
            sentinel.released = true;
            held.delete(sentinel);
            window.zimbalWake.held--;
            listeners.forEach((f) => f());
          },
        };
        held.add(sentinel);
        window.zimbalWake.held++;
        window.zimbalWake.requests++;
        return sentinel;
      },
    } });
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') [...held].forEach((s) => s.release());
    });
    // A share sheet that keeps what it was given.
    window.zimbalShares = [];
    navigator.canShare = (data) => !!data;
    navigator.share = async (data) => {
      window.zimbalShares.push({ title: data.title, text: data.text || '',
                                 files: (data.files || []).map((f) => `${f.name} ${f.type} ${f.size}`) });
    };
  });
  const agent = await (browser.userAgent ? browser : browser.browser()).userAgent();
  await page.emulate({ viewport, userAgent: agent });
  if (from) await page.goto(from);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The screen wake locks held once they are as expected, or after 5 s (the game tells the page
// what it wants every 15 frames).
async function wakeLocksHeld(page, expected) {
  return page.waitForFunction((n) => window.zimbalWake.held === n, { timeout: 5000 }, expected)
    .catch(() => {})
    .then(() => page.evaluate(() => window.zimbalWake.held));
}

async function audioStates(page) {
  return page.evaluate(() => window.zimbalAudioContexts.map((c) => c.state).join(',') || 'none');
}

// The site of a next build: the same game files, and the page and its worker of a new version,
// as a build with a change to them makes them.
function nextVersion(dir) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'zimbal-next-'));
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const version = page.match(/name="zimbal-version" content="([^"]+)"/)[1];
  const newer = 'feed' + version.slice(4);
  for (const f of fs.readdirSync(dir)) {
    if (f === 'index.html' || f === 'sw.js') {
      fs.writeFileSync(path.join(next, f), fs.readFileSync(path.join(dir, f), 'utf8').split(version).join(newer));
    } else if (!/^(index\.html|sw\.js)\./.test(f)) {  // their packed copies are of the old text
      fs.copyFileSync(path.join(dir, f), path.join(next, f));
    }
  }
  return { next, version, newer };
}

// The game on a page once the title or a resumed game shows (the game in progress resumes by
// itself; from the title, should it show, PLAY resumes it).
async function resumedGame(page, what) {
  const again = await waitFor(page, what, (s) => (s.mode === MODE.TITLE && s.play) || s.mode === MODE.PLAY, 60000);
  if (again.mode === MODE.TITLE) await page.touchscreen.tap(again.play[0], again.play[1]);
  return waitFor(page, 'the resumed game', (s) => s.mode === MODE.PLAY && s.launcher && !s.flying);
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zimbal-browser-'));
  let { server, url } = await startServer();
  let nextSite = null;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    // A first visit: the title.
    let page = await openGame(browser, url, PHONE);
    let title = await waitFor(page, 'the title', (s) => s.mode === MODE.TITLE && s.play && s.share && s.frames > 30, 60000);
    // The title's buttons rise into place as it enters; tap them where they come to rest.
    for (let i = 0; i < 40; ++i) {
      await new Promise((r) => setTimeout(r, 250));
      const now = await state(page);
      const resting = JSON.stringify([now.play, now.share]) === JSON.stringify([title.play, title.share]);
      title = now;
      if (resting) break;
    }
    check(title.screen[0] === Math.round(PHONE.width * PHONE.deviceScaleFactor) ||
          Math.abs(title.screen[0] - PHONE.width * PHONE.deviceScaleFactor) <= 1,
          'the canvas is drawn at the device pixel ratio', `${title.screen[0]}x${title.screen[1]} pixels`);
    const titleShot = await shot(page, 'title-phone.png');
    check(titleShot.colors > 50 && titleShot.drawn > 0.05, 'the title is drawn');
    check(/^suspended$/.test(await audioStates(page)), 'no sound before the first touch', await audioStates(page));

    // Installable: the manifest, the icons and the worker that keeps the game offline.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, 'the page is installable', JSON.stringify(installabilityErrors));
    await cdp.detach();

    // SHARE, with one tap: one touch begins, the sound runs, the share sheet gets the share.
    await page.touchscreen.tap(title.share[0], title.share[1]);
    const shared = await page.waitForFunction(() => window.zimbalShares.length > 0 && window.zimbalShares, { timeout: 10000 })
      .then((h) => h.jsonValue(), () => []);
    const share = shared[0];
    check(share && (share.text || share.files.some((f) => / image\/png [1-9]/.test(f))), 'SHARE reaches the share sheet',
          JSON.stringify(share));
    check(share && share.text.includes(url), 'the share links to the page the game is served from', share && share.text);
    const afterShare = await state(page);
    check(afterShare.touchBegins === title.touchBegins + 1, 'a tap is one touch (no copy from the emulated mouse)',
          `${afterShare.touchBegins - title.touchBegins} touch begins`);
    await new Promise((r) => setTimeout(r, 300));
    check(/running/.test(await audioStates(page)), 'the sound runs after the first tap', await audioStates(page));

    // PLAY starts the game.
    await page.touchscreen.tap(title.play[0], title.play[1]);
    const started = await waitFor(page, 'the game to start', (s) => s.mode === MODE.PLAY && s.launcher && !s.flying);
    check(launcherInPlace(started, PHONE), 'the game has its field, the launcher at the bottom middle',
          JSON.stringify(started.launcher));

    // A drag from just above the launcher upwards fires a volley; the turn ends with a new row.
    await new Promise((r) => setTimeout(r, 1500));
    const before = await waitFor(page, 'the field to settle', (s) => s.mode === MODE.PLAY && !s.flying && s.launcher);
    await fire(page, before);
    await waitFor(page, 'the volley', (s) => s.flying, 10000);
    await new Promise((r) => setTimeout(r, 500));
    const volleyShot = await shot(page, 'volley-phone.png');
    // A 20:9 phone: the rows above and below the 9:16 play area show the field's background.
    const edges = [volleyShot.at(volleyShot.width >> 1, 4), volleyShot.at(volleyShot.width >> 1, volleyShot.height - 5)];
    check(edges.every((rgb) => rgb[0] + rgb[1] + rgb[2] > 40 && rgb[2] > rgb[0]),
          'on a tall phone the background fills the screen beyond the play area', JSON.stringify(edges));
    // The turn's save is in the file in the frame its row appears, so a tab closed just after a
    // turn keeps it; the page is hidden in that frame (as when the player leaves the tab): the
    // game pauses with nothing left to write and the data folder is synced.
    const hidden = await page.evaluate((rows, file) => new Promise((resolve) => {
      const now = () => {
        const s = JSON.parse(UTF8ToString(Module._zimbal_state()));
        const m = FS.readFile(file, { encoding: 'utf8' }).match(/<score>(-?\d+)<\/score>/);
        s.fileRows = m ? Number(m[1]) : null;
        return s;
      };
      const end = Date.now() + 60000;
      const look = () => {
        const s = now();
        if (Date.now() > end) return resolve({ before: s, after: s });
        if (s.rows <= rows) return requestAnimationFrame(look);
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
        resolve({ before: s, after: now() });
      };
      look();
    }), before.rows, SAVE_FILE);
    check(hidden.before.saved && hidden.before.fileRows === hidden.before.rows && hidden.after.saved,
          "the turn is in the save file in the frame its row appears",
          `row ${hidden.before.rows}, in the file ${hidden.before.fileRows}, ` +
          `pending ${!hidden.before.saved} -> ${!hidden.after.saved}`);
    await page.waitForFunction(() => Module.zimbalDataSynced(), { timeout: 10000 });
    await setHidden(page, false);
    const after = await waitFor(page, 'the turn to end', (s) => s.rows > before.rows && !s.flying, 60000);
    check(after.score !== before.score, 'the score changes after the turn', `${before.score} -> ${after.score}`);
    // Shown again in play, the game waits in the pause menu; Back closes it.
    const shownAgain = await waitFor(page, 'the game shown again', (s) => s.frames > after.frames + 5);
    check(shownAgain.paused === true, 'the page shown again in play comes back to the pause menu',
          `paused ${shownAgain.paused}`);
    await back(page);
    check((await state(page)).paused === false, 'Back closes the pause menu');
    await waitForSave(page);
    if (desktopGame) {
      const bytes = await page.evaluate((file) => Array.from(FS.readFile(file)), SAVE_FILE);
      const saved = path.join(shotsDir, 'browser-save.dll');
      const back = path.join(shotsDir, 'browser-save-resaved.dll');
      fs.writeFileSync(saved, Buffer.from(bytes));
      const run = spawnSync(desktopGame, ['resave', saved, back], { encoding: 'utf8' });
      const same = run.status === 0 && Buffer.compare(fs.readFileSync(saved), fs.readFileSync(back)) === 0;
      check(same, "the browser's save loads in the desktop game and is written back byte for byte",
            `${bytes.length} bytes${run.status === 0 ? '' : ', ' + run.stderr.trim()}`);
    }

    // The frame rate, still and in a volley, at 405x720 and at the phone's full resolution (a turn
    // at each); the game kept is the one after the last.
    const rates = [await playAt(page, SMALL), await playAt(page, PHONE)];
    const kept = rates[1].kept;
    check(rates.every((r) => r.still > 1 && r.flight > 1), 'the game keeps running at both sizes');
    // Turned sideways: the canvas follows the page, the portrait screen is letterboxed in the middle.
    const sideways = { ...PHONE, width: PHONE.height, height: PHONE.width };
    await page.setViewport(sideways);
    const turned = await waitFor(page, 'the turned page', (s) => s.screen[0] > s.screen[1]);
    const fills = [sideways.width, sideways.height].every((css, i) => Math.abs(turned.screen[i] - css * PHONE.deviceScaleFactor) <= 1);
    check(fills && launcherInPlace(turned, sideways), 'turned sideways, the canvas fills the page and the game stays upright in the middle',
          `${turned.screen[0]}x${turned.screen[1]} pixels, launcher at ${JSON.stringify(turned.launcher)}`);
    await shot(page, 'turned-phone.png');
    const notice = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    check(await notice() && (await waitFor(page, 'the pause', (s) => s.paused !== undefined)).paused === true,
          'a phone turned sideways asks to be turned back, the game waiting in the pause menu');
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await new Promise((r) => setTimeout(r, 300));
    check(!(await notice()), 'a tablet turned sideways plays on without the notice');
    await shot(page, 'turned-tablet.png');
    await page.setViewport(PHONE);
    await page.close();

    // A repeat visit, in the same profile: everything comes from the game's offline copy (the
    // browser asks only whether the worker changed); the saved game resumes where the turn ended.
    const servedBefore = served.length;
    page = await openGame(browser, url, PHONE);
    const resumed = await resumedGame(page, 'the game after the reload');
    await new Promise((r) => setTimeout(r, 1000));
    await shot(page, 'resumed-phone.png');
    const where = (s) => `row ${s.rows}, ${s.balls} balls, best ${s.best}, ${s.coins} coins`;
    check(kept.rows > 1 && where(resumed) === where(kept), 'the reload resumes the saved game',
          `${where(kept)} -> ${where(resumed)}`);
    const fromNetwork = served.slice(servedBefore).filter((line) => !/^304 0 \/sw\.js$/.test(line));
    check(fromNetwork.length === 0, 'a repeat visit takes nothing from the network',
          fromNetwork.length ? fromNetwork.join('; ') : `${served.length - servedBefore} update checks of the worker`);

    // In play the screen stays on; Back opens the pause menu (the screen may sleep there) and
    // closes it again.
    check(await wakeLocksHeld(page, 1) === 1, 'the screen is held awake in play');
    // (The page puts its history entry in place at the first gesture; a tap here would fire, so
    // the gesture is a key the game has no use for.)
    await page.keyboard.press('Shift');
    await back(page);
    const backInPlay = await state(page);
    check(backInPlay.paused === true && page.url() === url, 'Back in play opens the pause menu and stays on the page',
          `paused ${backInPlay.paused}, at ${page.url()}`);
    check(await wakeLocksHeld(page, 0) === 0, 'the screen is let go in the pause menu');
    await shot(page, 'pause-phone.png');
    // The pause menu's full screen switch (a phone's): on, kept in the settings, and off again.
    const fullScreenAt = backInPlay.fullScreen;
    const fullScreen = async (tap) => {
      await page.touchscreen.tap(fullScreenAt[0], fullScreenAt[1]);
      await new Promise((r) => setTimeout(r, 500));
      return page.evaluate(() => ({
        on: !!document.fullscreenElement,
        kept: JSON.parse(FS.readFile('/zimbal-data/settings.json', { encoding: 'utf8' })).fullScreen,
      }));
    };
    const turnedOn = fullScreenAt && await fullScreen();
    const turnedOff = fullScreenAt && await fullScreen();
    check(turnedOn && turnedOn.on && turnedOn.kept === true && !turnedOff.on && turnedOff.kept === false,
          'the full screen switch takes the page to full screen and back, kept in the settings',
          JSON.stringify({ at: fullScreenAt, turnedOn, turnedOff }));
    await back(page);
    check((await state(page)).paused === false && await wakeLocksHeld(page, 1) === 1,
          'Back again closes the menu and holds the screen awake again');

    // A turn, and the tab closed 100 ms after it ends: the next visit resumes that turn.
    const lastTurn = await waitFor(page, 'the field to settle', (s) => s.mode === MODE.PLAY && !s.flying && s.launcher);
    await fire(page, lastTurn);
    await waitFor(page, 'the volley', (s) => s.flying, 10000);
    const ended = await page.evaluate((rows) => new Promise((resolve) => {
      const now = () => JSON.parse(UTF8ToString(Module._zimbal_state()));
      const look = () => {
        const s = now();
        if (s.rows > rows && !s.flying) return setTimeout(() => resolve(s), 100);
        requestAnimationFrame(look);
      };
      look();
    }), lastTurn.rows);
    await page.close();
    page = await openGame(browser, url, PHONE);
    const afterClose = await resumedGame(page, 'the game after the tab was closed');
    const turnOf = (s) => `row ${s.rows}, best ${s.best}`;
    check(turnOf(afterClose) === turnOf(ended), 'a tab closed 100 ms after a turn resumes that turn',
          `${turnOf(ended)} -> ${turnOf(afterClose)}`);
    await page.close();

    // On the title (a first visit of its own), Back shows the hint and stays; a second Back leaves.
    const context = await browser.createBrowserContext();
    page = await openGame(context, url, PHONE, 'about:blank');
    await waitFor(page, 'the title', (s) => s.mode === MODE.TITLE && s.play && s.frames > 30, 60000);
    await page.keyboard.press('Shift');  // a first gesture, which no button takes
    await back(page);
    const hinted = await state(page);
    check(hinted && hinted.quitHint === true && page.url() === url, 'Back on the title shows the hint and stays',
          `hint ${hinted && hinted.quitHint}, at ${page.url()}`);
    await back(page);
    await page.waitForFunction(() => location.href === 'about:blank', { timeout: 5000 }).catch(() => {});
    check(page.url() === 'about:blank', 'a second Back on the title leaves the page', `at ${page.url()}`);
    await context.close();

    // A new version on the server: a page opened now is still the old version, all of it from
    // its copy; the new one installs beside it and takes over once no page of the old one is
    // open, the old copy deleted and the saved game as it was.
    const update = nextVersion(siteDir);
    nextSite = update.next;
    const port = new URL(url).port;
    server.kill();
    await new Promise((r) => server.once('exit', r));
    server = (await startServer(update.next, port)).server;
    const versionOf = (p) => p.evaluate(() => document.querySelector('meta[name="zimbal-version"]').content);
    page = await openGame(browser, url, PHONE);
    await resumedGame(page, 'the old version with the new one on the server');
    const during = await versionOf(page);
    const waiting = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => new Promise((resolve) => {
      const end = Date.now() + 20000;
      const look = () => (r.waiting || Date.now() > end ? resolve(!!r.waiting) : setTimeout(look, 100));
      r.update().then(look, look);
    })));
    await page.close();
    page = await openGame(browser, url, PHONE);
    const updated = await resumedGame(page, 'the new version');
    const copies = await page.evaluate(() => caches.keys());
    check(during === update.version && waiting && await versionOf(page) === update.newer &&
          JSON.stringify(copies) === JSON.stringify(['zimbal-' + update.newer]) && turnOf(updated) === turnOf(afterClose),
          'a new version waits while the old one is open, then takes over whole, the save untouched',
          `open: ${during}, waiting ${waiting}; then ${await versionOf(page)}, copies ${copies.join(' ')}, ${turnOf(updated)}`);
    await page.close();

    // Offline: with the server gone the game starts from its own copy, the saved game with it.
    server.kill();
    await new Promise((r) => server.once('exit', r));
    page = await openGame(browser, url, PHONE);
    const offline = await resumedGame(page, 'the game with no server');
    check(turnOf(offline) === turnOf(afterClose), 'with no network the game starts and resumes the saved game',
          turnOf(offline));
    await page.close();
  } catch (e) {
    check(false, 'the browser run', e.message);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    if (nextSite) fs.rmSync(nextSite, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
}

main();
