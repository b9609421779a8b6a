// Plays build/web in Debian's Chromium as a phone would: served from 127.0.0.1 (a real origin,
// so the service worker and the storage work), headless with its software WebGL2, at a phone's
// viewport with touch. Every page error, failed request, console error and WebGL error is kept,
// and a test fails on any it did not expect.
import {createRequire} from 'module';
import fs from 'fs';
import http from 'http';
import os from 'os';
import path from 'path';

const require = createRequire(path.join(process.env.LASHFALL_NODE_MODULES || '', 'node_modules.js'));
const puppeteer = require('puppeteer-core');

export const webRoot = path.resolve(process.env.LASHFALL_WEB_DIR || 'build/web');
export const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream'};

// Serves `root` (only what is inside it) until closed; `contentTypes` overrides the types by extension.
export async function serve(root = webRoot, contentTypes = {}) {
  const typeOf = (file) => ({...types, ...contentTypes})[path.extname(file)] || 'application/octet-stream';
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep)) { response.writeHead(403); response.end(); return; }
    fs.readFile(file, (error, bytes) => {
      if (error) { response.writeHead(404); response.end('not found'); return; }
      response.writeHead(200, {'Content-Type': typeOf(file),
                               'Content-Length': bytes.length, 'Cache-Control': 'no-cache'});
      response.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

// A browser with a profile of its own (fresh storage), closed with its profile by close(). Given a
// `profile` folder, the browser starts on it and leaves it be: a player coming back, with the
// storage and the caches of the visits before. `extraArgs` go on Chromium's command line.
export async function launch({extraArgs = [], profile = null} = {}) {
  const ownProfile = !profile;
  if (ownProfile) profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lashfall-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  args.push(...extraArgs);
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          headless: true, userDataDir: profile, args});
  return {browser, close: async () => {
    await browser.close();
    if (ownProfile) fs.rmSync(profile, {recursive: true, force: true});
  }};
}

// A phone page that keeps its console lines and its problems.
export async function openPhone(browser) {
  const page = await browser.newPage();
  await page.emulate({viewport: phone, userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36'});
  const lines = [], problems = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') problems.push('console error: ' + m.text());
    // Chromium reports a draw that WebGL refused as a warning, and drops the draw.
    else if (/GL_INVALID_|WebGL: /.test(m.text())) problems.push('WebGL error: ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} (${r.failure()?.errorText})`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  return {
    page, lines, problems, sleep,
    // Waits for a console line matching `pattern` after line `from`; returns it, or throws.
    async line(pattern, seconds, from = 0) {
      const until = Date.now() + seconds * 1000;
      for (;;) {
        const hit = lines.slice(from).find((l) => pattern.test(l));
        if (hit) return hit;
        if (Date.now() > until) throw new Error(`no console line matched ${pattern} in ${seconds} s; problems: ${problems.join('; ') || 'none'}`);
        await sleep(0.05);
      }
    },
    // Waits until the saves made so far have reached the browser's storage.
    async saved(seconds = 10) {
      await page.waitForFunction(() => window.Module?.lashfallStorage?.idle(), {timeout: seconds * 1000});
    },
    async screenshot() {
      const {decodePng} = await import('./png.mjs');
      return decodePng(Buffer.from(await page.screenshot({type: 'png'})));
    },
  };
}
