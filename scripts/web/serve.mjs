// Serves the web game's folder on 127.0.0.1: the precompressed copy (.br, else .gz) of a file
// when the browser accepts it, the right types for wasm and the data file, and nothing outside
// the folder. Given a leaderboard server's address, /api/... is passed on to it as /...
//   node scripts/web/serve.mjs SITE_DIR [PORT [API_URL]]   (PORT 0: any free port; the URL is printed)
import { createServer, request } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || 'build/web/site');
const port = Number(process.argv[3] ?? 8412);
const api = process.argv[4] ? new URL(process.argv[4]) : null;
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

function fileOf(path) {
  try {
    const st = statSync(path);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

// /api/v1/... to the leaderboard server's /v1/..., the request's body and the answer as they are.
function passOn(req, res) {
  const headers = { 'content-type': req.headers['content-type'] || 'application/json' };
  if (req.headers['content-length']) headers['content-length'] = req.headers['content-length'];
  const out = request(
    { host: api.hostname, port: api.port || 80, method: req.method, path: req.url.slice(4), headers },
    (answer) => {
      res.writeHead(answer.statusCode, {
        'Content-Type': answer.headers['content-type'] || 'application/json',
        'Cache-Control': 'no-store',
      });
      answer.pipe(res);
    },
  );
  out.on('error', () => {
    if (!res.headersSent) res.writeHead(502, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ error: 'the leaderboard server cannot be reached' }));
  });
  req.pipe(out);
}

const server = createServer((req, res) => {
  if (api && req.url.startsWith('/api/')) {
    passOn(req, res);
    return;
  }
  let url;
  try {
    url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end('bad address');
    return;
  }
  if (url.endsWith('/')) url += 'index.html';
  const path = normalize(join(root, url));
  if (path !== root && !path.startsWith(root + sep)) {
    res.writeHead(403).end('outside the site');
    return;
  }
  const plain = fileOf(path);
  if (!plain || (req.method !== 'GET' && req.method !== 'HEAD')) {
    res.writeHead(plain ? 405 : 404).end(plain ? 'GET only' : 'not found');
    return;
  }
  const accepts = String(req.headers['accept-encoding'] || '');
  let sent = path;
  let size = plain.size;
  const headers = {
    'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    Vary: 'Accept-Encoding',
  };
  // A packed copy older than the file is of an earlier build (the game rebuilt without packing
  // again): the file itself is sent then, never yesterday's game.
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    const packed = new RegExp(`\\b${encoding}\\b`).test(accepts) && fileOf(path + suffix);
    if (packed && packed.mtimeMs >= plain.mtimeMs) {
      sent = path + suffix;
      size = packed.size;
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  headers['Content-Length'] = size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else createReadStream(sent).pipe(res);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Zimbal is served at http://127.0.0.1:${server.address().port}/`);
});
