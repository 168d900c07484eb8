// Runs the physics bench's page (physics_bench.html) in headless Chromium and prints its lines, as
// physics_bench.js prints them under node.
//   node browser_physics.cjs PAGE_DIR SERVE_SCRIPT [BENCH_ARGUMENT]...   (NODE_PATH: puppeteer-core)
// e.g. node browser_physics.cjs build/web/wasm/bench scripts/web/serve.mjs --balls 1000 --batch 10
// The page is served cross-origin isolated, so its clock moves in 5 us steps (100 us otherwise):
// still coarse next to one step, so give --batch. V8 compiles the page's WebAssembly with its
// optimising compiler from the start (--no-liftoff): the bench's steps run inside one call of
// main, which would otherwise never leave the baseline code, while the game's frame, entered
// anew every frame, moves up to the optimised code within its first frames.
// ZIMBAL_CHROMIUM names the browser (/usr/bin/chromium), ZIMBAL_WEB_PORT the port to serve on (0,
// the default: any free one); ZIMBAL_BENCH_TIERS=1 leaves V8's tiers as a page has them.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { startBenchServer } = require('./bench-server.cjs');

const [pageDir, serveScript, ...benchArgs] = process.argv.slice(2);
const CHROMIUM = process.env.ZIMBAL_CHROMIUM || '/usr/bin/chromium';


async function main() {
  if (!pageDir || !serveScript || !fs.existsSync(path.join(pageDir, 'physics_bench.html'))) {
    console.error('usage: node browser_physics.cjs PAGE_DIR SERVE_SCRIPT [BENCH_ARGUMENT]... (no physics_bench.html there)');
    process.exit(2);
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zimbal-physics-bench-'));
  const { server, url } = await startBenchServer(serveScript, pageDir);
  const args = ['--no-sandbox'];
  if (process.env.ZIMBAL_BENCH_TIERS !== '1') args.push('--js-flags=--no-liftoff');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profile, args });
  let code = 1;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    const query = new URLSearchParams({ args: benchArgs.join(' ') });
    await page.goto(`${url}physics_bench.html?${query}`, { waitUntil: 'load' });
    if (!(await page.evaluate(() => self.crossOriginIsolated))) {
      throw new Error('the page is not cross-origin isolated: its clock is 100 us coarse');
    }
    const handle = await page.waitForFunction(() => window.zimbalPhysicsBench, { timeout: 600000, polling: 200 });
    const result = await handle.jsonValue();
    for (const line of result.lines) console.log(line);
    console.error(`browser_physics: ${await browser.version()}, exit ${result.code}`);
    code = result.code === 0 ? 0 : 1;
  } catch (e) {
    console.error(`browser_physics: ${e.message}`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(code);
}

main();
