// Serves the web game's folder on 127.0.0.1 as a plain static host would: files named by their
// content kept by browsers for good, the rest (the page, the worker) asked again each time with
// a validator; the precompressed copy (.br, else .gz) of a file when the browser accepts it and
// the copy is of the file's current content; the right types; nothing outside the folder. Given
// a leaderboard server's address, /api/... is passed on to it as /...
//   node scripts/web/serve.mjs SITE_DIR [PORT [API_URL]]   (PORT 0: any free port; the URL is printed)
// With ZIMBAL_SERVE_LOG=1 it prints a line for every answer: "served STATUS BYTES PATH". With
// ZIMBAL_SERVE_ISOLATED=1 its pages are cross-origin isolated, whose clock (performance.now) moves
// in 5 us steps rather than 100 us: for the benches' pages.
import { createServer, request } from 'node:http';
import { createHash } from 'node:crypto';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { basename, dirname, extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || 'build/web/site');
const port = Number(process.argv[3] ?? 8412);
const api = process.argv[4] ? new URL(process.argv[4]) : null;
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const CONTENT_NAMED = /\.[0-9a-f]{10}\.[a-z]+$/;

// A file's content hash, worked out again only when the file changes.
const hashes = new Map();
function hashOf(path, st) {
  const key = `${st.ino}:${st.size}:${st.mtimeMs}`;
  const known = hashes.get(path);
  if (known && known.key === key) return known.hash;
  const hash = createHash('sha256').update(readFileSync(path)).digest('hex');
  hashes.set(path, { key, hash });
  return hash;
}
// packed.json: the hash of the content each packed copy was made from.
function packedFrom(dir) {
  try {
    return JSON.parse(readFileSync(join(dir, 'packed.json'), 'utf8'));
  } catch {
    return {};
  }
}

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

const log = process.env.ZIMBAL_SERVE_LOG === '1';
const isolated = process.env.ZIMBAL_SERVE_ISOLATED === '1'
  ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' }
  : {};
const server = createServer((req, res) => {
  if (log) {
    let bytes = 0;
    const write = res.write.bind(res);
    res.write = (chunk, ...rest) => {
      bytes += chunk.length;
      return write(chunk, ...rest);
    };
    res.on('finish', () => console.log(`served ${res.statusCode} ${bytes} ${req.url}`));
  }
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
  const hash = hashOf(path, plain);
  const headers = {
    'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
    'Cache-Control': CONTENT_NAMED.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: `"${hash.slice(0, 32)}"`,
    Vary: 'Accept-Encoding',
    ...isolated,
  };
  if (String(req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(headers.ETag)) {
    res.writeHead(304, { 'Cache-Control': headers['Cache-Control'], ETag: headers.ETag, Vary: headers.Vary }).end();
    return;
  }
  // A packed copy made from other content is of another build (the game rebuilt without packing
  // again): the file itself is sent then, never yesterday's game.
  const packedHashes = packedFrom(dirname(path));
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    const packed = new RegExp(`\\b${encoding}\\b`).test(accepts) && fileOf(path + suffix);
    if (packed && packedHashes[basename(path)] === hash) {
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
