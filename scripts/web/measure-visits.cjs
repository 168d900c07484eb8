// Measures the web game's visits in headless Chromium, as a phone on an emulated network sees
// them: for each device size, a first visit (a fresh profile) and a repeat visit (the same
// profile, a new tab) on "Fast 3G" and "Fast 4G", the bytes the server sent and the time from the
// start of the navigation to the title. Screenshots of the loading screen (on the first visit at
// each size) and of the title are put in SHOTS_DIR. A measurement, not a test: it prints figures.
//   node measure-visits.cjs SITE_DIR SHOTS_DIR          (NODE_PATH: puppeteer-core)
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [siteDir, shotsDir] = process.argv.slice(2);
const CHROMIUM = process.env.ZIMBAL_CHROMIUM || '/usr/bin/chromium';
const DEVICES = [
  { name: '412x915', width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: '360x640', width: 360, height: 640, deviceScaleFactor: 2 },
  { name: '800x1280', width: 800, height: 1280, deviceScaleFactor: 2 },
];
const NETWORKS = ['Fast 3G', 'Fast 4G'];

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, 'serve.mjs'), siteDir, '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
      env: { ...process.env, ZIMBAL_SERVE_LOG: '1' },
    });
    const served = [];
    let pending = '';
    server.stdout.on('data', (chunk) => {
      pending += String(chunk);
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const m = line.match(/^served (\d+) (\d+) (.*)$/);
        if (m) served.push({ status: Number(m[1]), bytes: Number(m[2]), path: m[3] });
        const u = line.match(/http:\/\/127\.0\.0\.1:\d+\//);
        if (u) resolve({ server, url: u[0], served });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

// Opens the game in a new tab of the browser and waits for the title with the page's loading
// screen gone; the milliseconds from the navigation's start.
async function visit(browser, url, device, network, loadingShot) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: device.width, height: device.height, deviceScaleFactor: device.deviceScaleFactor, isMobile: true, hasTouch: true },
    userAgent: await browser.userAgent(),
  });
  await page.emulateNetworkConditions(puppeteer.PredefinedNetworkConditions[network]);
  const start = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  if (loadingShot) {
    await page.waitForFunction(() => {
      const fill = document.getElementById('fill');
      const m = fill && (fill.style.clipPath || '').match(/inset\(0(?:px)? ([\d.]+)%/);
      return m && Number(m[1]) < 60;  // the bar past 40 %
    }, { timeout: 120000, polling: 50 }).catch(() => {});
    await page.screenshot({ path: loadingShot });
  }
  await page.waitForFunction(() => window.Module && Module.zimbalRunning && !document.getElementById('loading') &&
                                    JSON.parse(UTF8ToString(Module._zimbal_state())).mode === 0,
                             { timeout: 180000, polling: 50 });
  const ms = Date.now() - start;
  return { page, ms };
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const { server, url, served } = await startServer();
  const rows = [];
  try {
    for (const device of DEVICES) {
      for (const network of NETWORKS) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zimbal-measure-'));
        const browser = await puppeteer.launch({
          executablePath: CHROMIUM, headless: true, userDataDir: profile,
          args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
        });
        try {
          let mark = served.length;
          const shot = network === 'Fast 3G' ? path.join(shotsDir, `loading-${device.name}.png`) : null;
          const first = await visit(browser, url, device, network, shot);
          // The worker keeps its copy before the visit counts as done.
          await first.page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => setTimeout(r, 500))));
          const firstBytes = served.slice(mark).reduce((n, s) => n + s.bytes, 0);
          if (network === 'Fast 4G') await first.page.screenshot({ path: path.join(shotsDir, `title-${device.name}.png`) });
          await first.page.close();
          mark = served.length;
          const repeat = await visit(browser, url, device, network, null);
          const repeatServed = served.slice(mark);
          await repeat.page.close();
          rows.push({
            device: device.name, network, firstMs: first.ms, firstBytes, repeatMs: repeat.ms,
            repeatBytes: repeatServed.reduce((n, s) => n + s.bytes, 0),
            repeatAnswers: repeatServed.map((s) => `${s.status} ${s.path}`).join(', ') || 'none',
          });
          console.log(JSON.stringify(rows[rows.length - 1]));
        } finally {
          await browser.close();
          fs.rmSync(profile, { recursive: true, force: true });
        }
      }
    }
  } finally {
    server.kill();
  }
  console.log('\n| device (CSS px at ratio) | network | first visit: bytes sent, time to title | repeat visit: bytes sent, time to title |');
  console.log('|---|---|---|---|');
  for (const r of rows) {
    console.log(`| ${r.device} | ${r.network} | ${r.firstBytes} B, ${(r.firstMs / 1000).toFixed(2)} s | ` +
                `${r.repeatBytes} B (${r.repeatAnswers}), ${(r.repeatMs / 1000).toFixed(2)} s |`);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
