// Runs the browser's frame bench (frame_bench.html, bench/web/FrameBench.cpp) in headless
// Chromium on a 720 x 1280 page at one device pixel per CSS pixel, one page per case, and prints
// each case's line.
//   node browser_frame.cjs PAGE_DIR SERVE_SCRIPT [BALLS[:SCALE]]...   (NODE_PATH: puppeteer-core)
// Without cases it runs 150 and 1000 balls at x1. ZIMBAL_WEB_PORT serves on that port (0, the
// default: any free one).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { startBenchServer } = require('./bench-server.cjs');

const [pageDir, serveScript, ...caseArgs] = process.argv.slice(2);
const CHROMIUM = process.env.ZIMBAL_CHROMIUM || '/usr/bin/chromium';
const VIEWPORT = { width: 720, height: 1280, deviceScaleFactor: 1 };
const cases = (caseArgs.length ? caseArgs : ['150', '1000']).map((c) => {
  const [balls, scale] = c.split(':');
  return { balls: Number(balls), scale: Number(scale || 1) };
});


async function main() {
  if (!pageDir || !serveScript || !fs.existsSync(path.join(pageDir, 'frame_bench.html'))) {
    console.error('usage: node browser_frame.cjs PAGE_DIR SERVE_SCRIPT [BALLS[:SCALE]]... (no frame_bench.html there)');
    process.exit(2);
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zimbal-frame-bench-'));
  const { server, url } = await startBenchServer(serveScript, pageDir);
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           `--window-size=${VIEWPORT.width},${VIEWPORT.height}`],
  });
  let failed = 0;
  try {
    for (const c of cases) {
      const page = await browser.newPage();
      await page.setViewport(VIEWPORT);
      page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
      await page.goto(`${url}frame_bench.html?balls=${c.balls}&scale=${c.scale}`, { waitUntil: 'load' });
      if (!(await page.evaluate(() => self.crossOriginIsolated))) throw new Error('the page is not cross-origin isolated');
      const handle = await page.waitForFunction(() => window.zimbalFrameBench, { timeout: 240000, polling: 500 });
      const line = await handle.jsonValue();
      console.log(line);
      if (!/^browser balls=/.test(line)) failed++;
      await page.close();
    }
  } catch (e) {
    console.log(`browser error ${e.message}`);
    failed++;
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed === 0 ? 0 : 1);
}

main();
