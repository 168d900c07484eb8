// Puts the web game's site together: the game's files and pictures named by their content (so
// that a host may let browsers keep them for good), the page and the service worker filled in
// with those names, the manifest, and a brotli and a gzip copy of each file that packs.
//   node make-site.mjs BUILT_DIR PICTURES_DIR SOURCE_DIR SITE_DIR
//   node make-site.mjs --sizes SITE_DIR      (prints what a first visit downloads, and stops)
// BUILT_DIR holds zimbal.js, zimbal.wasm and zimbal.data; PICTURES_DIR the icons and the loading
// screen's pictures; SOURCE_DIR the page's and the worker's templates. A packed copy is made again
// only when its file's content changed: packed.json keeps the hash each copy was made from, and
// the local server reads it too (file times say nothing, brotli keeps them to the second).
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// What a first visit downloads: every file of the version (the worker keeps them all) and the
// worker itself, as they are and packed.
function printSizes(siteDir) {
  const packed = JSON.parse(readFileSync(join(siteDir, 'packed.json'), 'utf8'));
  const page = readFileSync(join(siteDir, 'index.html'), 'utf8');
  const version = (page.match(/name="zimbal-version" content="([^"]+)"/) || [])[1];
  const files = readdirSync(siteDir).filter((f) => !/\.(br|gz|json|part)$/.test(f)).sort((a, b) =>
    (a === 'index.html' ? -2 : a === 'sw.js' ? -1 : 0) - (b === 'index.html' ? -2 : b === 'sw.js' ? -1 : 0) || a.localeCompare(b));
  let raw = 0, br = 0, gz = 0;
  const line = (name, r, b, g) =>
    console.log(`  ${name.padEnd(34)} ${String(r).padStart(9)} bytes, ${String(b).padStart(9)} brotli, ${String(g).padStart(9)} gzip`);
  console.log(`web site ${version} in ${siteDir}; a first visit downloads:`);
  for (const f of files) {
    const r = statSync(join(siteDir, f)).size;
    const b = packed[f] ? statSync(join(siteDir, f + '.br')).size : r;
    const g = packed[f] ? statSync(join(siteDir, f + '.gz')).size : r;
    raw += r;
    br += b;
    gz += g;
    line(f, r, b, g);
  }
  line('total', raw, br, gz);
}

if (process.argv[2] === '--sizes') {
  printSizes(process.argv[3]);
  process.exit(0);
}
const [builtDir, picturesDir, sourceDir, siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node make-site.mjs BUILT_DIR PICTURES_DIR SOURCE_DIR SITE_DIR | --sizes SITE_DIR');
  process.exit(2);
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex');
// Written beside and moved into place, so that a server never sends half a file.
function writeAtomically(path, bytes) {
  writeFileSync(path + '.part', bytes);
  renameSync(path + '.part', path);
}

// name.ext -> name.<first 10 hex digits of the content's hash>.ext, copied into the site.
const kept = new Set();
function named(path, bytes = readFileSync(path)) {
  const name = basename(path);
  const dot = name.indexOf('.');
  const out = `${name.slice(0, dot)}.${hashOf(bytes).slice(0, 10)}${name.slice(dot)}`;
  if (!existsSync(join(siteDir, out))) writeAtomically(join(siteDir, out), bytes);
  kept.add(out);
  return { name: out, size: bytes.length };
}

const game = Object.fromEntries(['js', 'wasm', 'data'].map((ext) => [ext, named(join(builtDir, `zimbal.${ext}`))]));
const icons = {
  192: named(join(picturesDir, 'icon-192.png')),
  512: named(join(picturesDir, 'icon-512.png')),
  maskable: named(join(picturesDir, 'icon-maskable-512.png')),
  apple: named(join(picturesDir, 'apple-touch-icon.png')),
};
const manifest = named(join(picturesDir, 'manifest.webmanifest'), Buffer.from(JSON.stringify({
  id: './',
  name: 'Zimbal',
  short_name: 'Zimbal',
  description: 'Aim, bounce the balls and break the blocks before they reach the bottom.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  background_color: '#141A3A',
  theme_color: '#141A3A',
  icons: [
    { src: icons[192].name, sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: icons[512].name, sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: icons.maskable.name, sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
}, null, 2) + '\n'));

// The loading screen's pictures go into the page itself, so that it shows from the first byte.
const dataUrl = (file, type) => `data:${type};base64,${readFileSync(join(picturesDir, file)).toString('base64')}`;
const version = hashOf([...kept].sort().join('\n') + readFileSync(join(sourceDir, 'index.html')) +
                       readFileSync(join(sourceDir, 'sw.js'))).slice(0, 16);
const fill = (template, values) => template.replace(/@([A-Z_]+)@/g, (m, key) => {
  if (!(key in values)) throw new Error(`${template.slice(0, 40)}...: nothing to put in ${m}`);
  return values[key];
});
const page = fill(readFileSync(join(sourceDir, 'index.html'), 'utf8'), {
  VERSION: version,
  GAME_FILES: JSON.stringify(game),
  MANIFEST: manifest.name,
  APPLE_ICON: icons.apple.name,
  BACKGROUND: dataUrl('background.png', 'image/png'),
  LOGO: dataUrl('logo.png', 'image/png'),
  BAR_TRACK: dataUrl('bar_track.png', 'image/png'),
  BAR_FILL: dataUrl('bar_fill.png', 'image/png'),
});
writeAtomically(join(siteDir, 'index.html'), page);
// The worker keeps this version's page and files; the page is cached under './'.
const versionFiles = ['./', ...[...kept].sort()];
writeAtomically(join(siteDir, 'sw.js'), fill(readFileSync(join(sourceDir, 'sw.js'), 'utf8'), {
  VERSION: version,
  FILES: JSON.stringify(versionFiles, null, 2),
}));
kept.add('index.html').add('sw.js');

// Files of earlier builds go, and so do their packed copies.
const PACKED = ['.br', '.gz'];
for (const f of readdirSync(siteDir)) {
  const plain = PACKED.some((s) => f.endsWith(s)) ? f.slice(0, -3) : f;
  if (f !== 'packed.json' && !kept.has(plain)) rmSync(join(siteDir, f), { force: true });
}

// The packed copies: brotli at its best and gzip, for what packs (not the PNG pictures).
const packedPath = join(siteDir, 'packed.json');
let packed = {};
try {
  packed = JSON.parse(readFileSync(packedPath, 'utf8'));
} catch {
  packed = {};
}
const current = {};
for (const f of [...kept].sort()) {
  if (f.endsWith('.png')) continue;
  const bytes = readFileSync(join(siteDir, f));
  const hash = hashOf(bytes);
  const copies = PACKED.map((s) => join(siteDir, f + s));
  if (packed[f] !== hash || !copies.every((c) => existsSync(c))) {
    writeAtomically(copies[0], brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }));
    writeAtomically(copies[1], gzipSync(bytes, { level: 9 }));
  }
  current[f] = hash;
}
writeAtomically(packedPath, JSON.stringify(current, null, 2) + '\n');

printSizes(siteDir);
