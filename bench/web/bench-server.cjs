// Serves a bench page's folder for the browser drivers (browser_physics.cjs, browser_frame.cjs)
// through the game's own static server, cross-origin isolated: the page's clock then moves in
// 5 us steps rather than 100 us. ZIMBAL_WEB_PORT names the port (0, the default: any free one).
'use strict';
const { spawn } = require('node:child_process');

// Resolves to { server, url } once the server prints its address; rejects if it stops first.
function startBenchServer(serveScript, pageDir) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [serveScript, pageDir, process.env.ZIMBAL_WEB_PORT || '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
      env: { ...process.env, ZIMBAL_SERVE_ISOLATED: '1' },
    });
    server.stdout.on('data', (chunk) => {
      const m = String(chunk).match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

module.exports = { startBenchServer };
