// The web game with the online leaderboard behind its site's /api/: a game played in headless
// Chromium with touches until it is lost, its record uploaded when the game-end screen opens,
// verified by the server (which replays it) and on the board in GET /v1/boards/all/top; then
// the title's RANKING button shows the board with the player's own row, and its NAME button the
// page's field for the player's name (a refused name, then a kept one). Starts its own
// zimbal-server (the desktop build's, on a store of its own) and the site's server on free ports;
// ZIMBAL_BOARD_URL names a running server to use instead (a board with other players on it).
//   node browser-leaderboard.cjs SITE_DIR SHOTS_DIR SERVE_SCRIPT SERVER_EXE   (NODE_PATH: puppeteer-core)
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [siteDir, shotsDir, serveScript, serverExe] = process.argv.slice(2);
const CHROMIUM = process.env.ZIMBAL_CHROMIUM || '/usr/bin/chromium';
const VIEW = { width: 405, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const MODE = { TITLE: 0, PLAY: 4, END: 5 };

function started(child, pattern) {
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += String(chunk);
      const m = text.match(pattern);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error(`${child.spawnfile} stopped (${code})`)));
  });
}

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (c) => (body += c));
      res.on('end', () => resolve({ status: res.statusCode, body }));
    }).on('error', reject);
  });
}

async function state(page) {
  return page.evaluate(() => (window.Module && Module.zimbalRunning ? JSON.parse(UTF8ToString(Module._zimbal_state())) : null));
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

async function tap(page, at) {
  await page.touchscreen.tap(at[0], at[1]);
}

async function resting(page, key) {
  let last = await waitFor(page, `the ${key} button`, (s) => s[key]);
  for (let i = 0; i < 40; ++i) {
    await new Promise((r) => setTimeout(r, 250));
    const now = await state(page);
    if (now[key] && JSON.stringify(now[key]) === JSON.stringify(last[key])) return now;
    last = now;
  }
  return last;
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zimbal-board-'));
  const board = process.env.ZIMBAL_BOARD_URL
    ? null
    : spawn(serverExe, ['--port', '0', '--db', path.join(work, 'scores.sqlite'), '--workers', '1'],
            { stdio: ['ignore', 'pipe', 'inherit'] });
  const boardUrl = board ? await started(board, /http:\/\/127\.0\.0\.1:\d+/) : process.env.ZIMBAL_BOARD_URL;
  const site = spawn(process.execPath, [serveScript, siteDir, '0', boardUrl], { stdio: ['ignore', 'pipe', 'inherit'] });
  const siteUrl = await started(site, /http:\/\/127\.0\.0\.1:\d+\//);
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, userDataDir: path.join(work, 'profile'),
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
  });
  let ok = false;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log(`     page error: ${e.message}`));
    await page.emulate({ viewport: VIEW, userAgent: await browser.userAgent() });
    await page.goto(siteUrl, { waitUntil: 'load' });
    const title = await resting(page, 'play');
    await tap(page, title.play);
    // Volleys straight up until a block reaches the bottom line.
    let turns = 0;
    for (;;) {
      const s = await waitFor(page, 'the next aim or the game over',
                              (s) => s.mode === MODE.END || (s.mode === MODE.PLAY && s.launcher && !s.flying), 120000);
      if (s.mode === MODE.END) break;
      await new Promise((r) => setTimeout(r, 700));
      const from = [s.launcher[0], s.launcher[1] - 30];
      await page.touchscreen.touchStart(from[0], from[1]);
      for (let i = 1; i <= 8; i++) {
        await page.touchscreen.touchMove(from[0] + 12 * i * (turns % 2 ? 1 : -1) / 8, from[1] - 300 * i / 8);
        await new Promise((r) => setTimeout(r, 30));
      }
      await page.touchscreen.touchEnd();
      await waitFor(page, 'the volley', (s) => s.flying || s.mode === MODE.END, 10000).catch(() => null);
      ++turns;
      if (turns > 80) throw new Error('the game did not end in 80 turns');
    }
    const over = await resting(page, 'end');
    console.log(`     the game ended after ${turns} volleys with ${over.score} rows`);
    await tap(page, over.end);
    // The record goes up as the game-end screen opens; the board has it once it is verified.
    const best = await state(page);
    const name = await page.evaluate(() => JSON.parse(FS.readFile('/zimbal-data/settings.json', { encoding: 'utf8' })).playerName);
    const mine = (top) => top.entries.some((e) => e.name === name && e.score === best.best);
    let top = null;
    for (let i = 0; i < 100; ++i) {
      top = JSON.parse((await get(`${boardUrl}/v1/boards/all/top?limit=50`)).body);
      if (mine(top)) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    console.log(`     GET ${boardUrl}/v1/boards/all/top?limit=50 -> ${JSON.stringify(top)}`);
    const onBoard = mine(top);
    console.log(`${onBoard ? 'ok  ' : 'FAIL'} ${name}'s score (${best.best}) is on the board, verified by its replay`);

    // Back on the title (a new visit), RANKING shows the board and the player's row.
    await page.goto(siteUrl, { waitUntil: 'load' });
    // A tap while the title is still entering may be taken by its entrance; it is tried again.
    for (let i = 0; i < 5; ++i) {
      const again = await resting(page, 'ranking');
      await tap(page, again.ranking);
      if (await waitFor(page, 'the leaderboard view', (s) => s.boardOpen, 3000).catch(() => null)) break;
    }
    await new Promise((r) => setTimeout(r, 2500));
    const file = path.join(shotsDir, 'ranking-online.png');
    await page.screenshot({ path: file });
    console.log(`     screenshot ${file}`);

    // The NAME button opens the page's own field over the game's; what is typed there is checked
    // as the server checks it and kept in settings.json.
    const view = (x, y) => [x * VIEW.width / 720, y * VIEW.height / 1280];  // the screen fills the page
    await tap(page, view(220, 1075));
    const field = await page.waitForSelector('#zimbal-name', { visible: true, timeout: 5000 });
    const shown = await field.evaluate((e) => e.value);
    const settingsName = () => page.evaluate(
      () => JSON.parse(FS.readFile('/zimbal-data/settings.json', { encoding: 'utf8' })).playerName);
    await field.evaluate((e) => { e.value = ''; });
    await field.type('Web  Kite');  // two spaces: refused, the field comes back for it to be put right
    await page.keyboard.press('Enter');
    await new Promise((r) => setTimeout(r, 500));
    // Enter hid the field; the game refused the name and opened it again on what was typed.
    const again = await page.waitForFunction(() => {
      const e = document.getElementById('zimbal-name');
      return e && e.dataset.opened === '2' && e.style.display !== 'none' && e;
    }, { timeout: 5000 }).catch(() => null);
    const refusedShot = path.join(shotsDir, 'name-refused.png');
    await page.screenshot({ path: refusedShot });
    const refused = again && (await again.evaluate((e) => e.value)) === 'Web  Kite' && (await settingsName()) === name;
    console.log(`${refused ? 'ok  ' : 'FAIL'} 'Web  Kite' is refused in the entry (${refusedShot})`);
    if (again) {
      await again.evaluate((e) => { e.value = ''; });
      await again.type('Web Kite 7');
      await page.keyboard.press('Enter');
    }
    let kept = '';
    for (let i = 0; i < 30 && kept !== 'Web Kite 7'; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      kept = await settingsName();
    }
    const hidden = await page.$eval('#zimbal-name', (e) => e.style.display === 'none');
    await new Promise((r) => setTimeout(r, 500));
    const keptShot = path.join(shotsDir, 'name-kept.png');
    await page.screenshot({ path: keptShot });
    const named = shown === name && kept === 'Web Kite 7' && hidden;
    console.log(`${named ? 'ok  ' : 'FAIL'} the field opened on '${shown}', kept '${kept}' in settings.json (${keptShot})`);
    ok = onBoard && refused && named;
  } finally {
    await browser.close();
    site.kill();
    if (board) board.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(ok ? 0 : 1);
}

main().catch((e) => {
  console.log(`FAIL ${e.stack || e}`);
  process.exit(1);
});
