// The game's page in a real browser, held like a phone: it draws, a finger walks the player,
// the bot wins a level, progress survives a reload and the build plays offline.
import assert from 'assert/strict';
import fs from 'fs';
import {after, before, test} from 'node:test';
import os from 'os';
import path from 'path';

import {launch, openPhone, serve, webRoot} from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.close());

// The joystick's rest position on a 390x844 screen, in CSS pixels.
const stick = {x: 195, y: 692};

// The arena's far edge: the first row, down the screen's middle, of the arena's teal floor.
function arenaEdge(shot) {
  const x = Math.floor(shot.width / 2);
  for (let y = 0; y < shot.height; y++) {
    const [r, g] = shot.pixel(x, y);
    if (g > 150 && g - r > 30) return y;
  }
  return -1;
}

// How far down the screen the player (its blue shirt and ring) stands below the arena's far
// edge. Walking forward shrinks it whether the camera follows or not: the camera may move the
// edge, the player, or both. The joystick's hand below the arena is blue too, so only the rows
// above the middle of the screen's lower half are read.
function playerBelowEdge(shot) {
  const edge = arenaEdge(shot);
  let rows = 0, count = 0;
  for (let y = Math.max(edge, 0); y < shot.height * 0.55; y += 2)
    for (let x = 0; x < shot.width; x += 2) {
      const [r, g, b] = shot.pixel(x, y);
      if (b > 170 && b - r > 80 && b - g > 30) rows += y, count++;
    }
  return count ? rows / count - edge : -1;
}

async function withPhone(run) {
  const {browser, close} = await launch();
  try {
    const phone = await openPhone(browser);
    await run(phone);
    assert.deepEqual(phone.problems, []);
  } finally {
    await close();
  }
}

test('the first frame is drawn and is not blank', () => withPhone(async (phone) => {
  await phone.page.goto(server.url + 'index.html');
  await phone.line(/^lashfall: first frame drawn$/, 60);
  await phone.line(/"event":"level_started","level":1,/, 10);
  await phone.sleep(0.5);
  const shot = await phone.screenshot();
  assert.equal(shot.width, 390 * 3, 'the canvas is drawn at the device pixel ratio');
  assert.equal(shot.height, 844 * 3);
  const colours = new Set();
  for (let y = 0; y < shot.height; y += 9) for (let x = 0; x < shot.width; x += 9) colours.add(shot.pixel(x, y).join());
  assert.ok(colours.size > 100, `a scene, not a flat fill (${colours.size} colours)`);
  const edge = arenaEdge(shot);
  assert.ok(edge > 0 && edge < shot.height / 2, `the arena fills the lower part of the screen (edge at ${edge})`);
  assert.equal(await phone.page.evaluate(() => document.getElementById('loading').hidden), true);
  assert.equal(await phone.page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), true,
               'nothing to scroll');
}));

// The level opens with the camera gliding in behind the player: where the player stands below
// the far edge once the picture is still.
async function settledGap(phone) {
  let still = -1;
  for (const until = Date.now() + 30000; ;) {
    await phone.sleep(0.5);
    const gap = playerBelowEdge(await phone.screenshot());
    if (Math.abs(gap - still) <= 2) return gap;
    assert.ok(Date.now() < until, `the camera settles (the player ${gap} px below the far edge)`);
    still = gap;
  }
}

// Waits, while a finger steers, until the player has come `by` px nearer the far edge than
// `from`: a slow browser plays fewer frames in a given real time, so a fixed wait could miss.
async function walkedOn(phone, from, by) {
  for (const until = Date.now() + 8000; ;) {
    await phone.sleep(0.15);
    const gap = playerBelowEdge(await phone.screenshot());
    if ((gap >= 0 && gap < from - by) || Date.now() >= until) return gap;
  }
}

test('a finger dragging the joystick walks the player', () => withPhone(async (phone) => {
  // --verbose: the game logs the player's state at every release.
  await phone.page.goto(server.url + 'index.html?verbose');
  await phone.line(/^lashfall: first frame drawn$/, 60);
  const still = await settledGap(phone);
  const from = phone.lines.length;
  const touch = phone.page.touchscreen;
  await touch.touchStart(stick.x, stick.y);
  for (let i = 1; i <= 10; i++) {
    await touch.touchMove(stick.x, stick.y - 9 * i);
    await phone.sleep(0.03);
  }
  const walked = await walkedOn(phone, still, 60);
  await touch.touchEnd();
  assert.ok(walked >= 0 && walked < still - 60,
            `walking forward brings the player towards the arena's far edge (${still} -> ${walked} px below it)`);
  // The release lashes the whip, and the game says so.
  await phone.line(/^PlayerState: /, 5, from);
}));

test('a second finger neither takes nor stops the joystick', () => withPhone(async (phone) => {
  // --record: the game writes every pointer event it is handed, with the pointer's number.
  await phone.page.goto(server.url + 'index.html?verbose&record=/tmp/input.jsonl');
  await phone.line(/^lashfall: first frame drawn$/, 60);
  const still = await settledGap(phone);
  // Touch events as the phone sends them: every finger down, each event with the one that changed.
  const cdp = await phone.page.createCDPSession();
  const finger = (id, x, y) => ({id, x, y, radiusX: 4, radiusY: 4, force: 1});
  const touch = (type, ...touchPoints) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
  const releases = (from) => phone.lines.slice(from).filter((l) => /^PlayerState: /.test(l)).length;
  const recorded = async () => (await phone.page.evaluate(() => FS.readFile('/tmp/input.jsonl', {encoding: 'utf8'})))
    .trim().split('\n').map((l) => JSON.parse(l)).filter((e) => ['down', 'move', 'up'].includes(e.type));

  // The other finger lands while the first steers, and lifts first. A gentle push up the screen
  // walks the player slowly, so it stays on the arena all along.
  let from = phone.lines.length;
  const steer = finger(1, stick.x, stick.y - 28), other = finger(2, 330, 330);
  await touch('touchStart', finger(1, stick.x, stick.y));
  await touch('touchMove', steer);
  const before = await walkedOn(phone, still, 5);
  await touch('touchStart', steer, other);
  await touch('touchMove', steer, {...other, y: other.y + 40});
  const withTwo = await walkedOn(phone, before, 10);
  await touch('touchEnd', {...other, y: other.y + 40});
  const afterLift = await walkedOn(phone, withTwo, 10);
  assert.equal(releases(from), 0, 'the joystick is not released while its finger holds it');
  await touch('touchEnd', steer);
  await phone.line(/^PlayerState: /, 5, from);
  assert.ok(afterLift >= 0 && before < still - 5 && withTwo < before - 10 && afterLift < withTwo - 10,
            `the player walks on under the first finger (px below the far edge ${still} -> ${before} -> ${withTwo} -> ${afterLift})`);

  // The other finger is down first and lifts while the joystick's finger holds on.
  await phone.sleep(1.5);
  from = phone.lines.length;
  const rest = finger(3, 330, 330), back = finger(4, stick.x, stick.y + 20);
  await touch('touchStart', rest);
  await touch('touchStart', rest, finger(4, stick.x, stick.y));
  await touch('touchMove', rest, back);
  await phone.sleep(0.4);
  await touch('touchEnd', rest);
  await phone.sleep(0.4);
  assert.equal(releases(from), 0, 'lifting the other finger leaves the joystick held');
  await touch('touchEnd', back);
  await phone.line(/^PlayerState: /, 5, from);

  // Each finger keeps a pointer of its own (the lowest free one): the joystick's pointer is
  // pressed once, never moves to the other finger, and lets go only when its own finger lifts.
  // A frame's events reach the file as the next frame begins: wait for the four lifts.
  let events = [];
  for (const until = Date.now() + 10000; events.filter((e) => e.type === 'up').length < 4;) {
    assert.ok(Date.now() < until, `every lift is recorded: ${JSON.stringify(events)}`);
    await phone.sleep(0.1);
    events = await recorded();
  }
  // The first order ends as its joystick's pointer, the first, lets go.
  const firstCase = events.findIndex((e) => e.type === 'up' && e.pointer === 1) + 1;
  const order = (list) => list.map((e) => `${e.type}${e.pointer}`).filter((e, i, all) => e !== all[i - 1]);
  assert.deepEqual(order(events.slice(0, firstCase)), ['down1', 'move1', 'down2', 'move2', 'up2', 'up1']);
  assert.deepEqual(order(events.slice(firstCase)), ['down1', 'down2', 'move2', 'up1', 'up2']);
  const scale = 3, height = 844 * scale;  // screen pixels from the bottom left
  const under = (e, at) => Math.abs(e.x - at.x * scale) < 2 && Math.abs(e.y - (height - at.y * scale)) < 2;
  for (const [list, pointer, at] of [[events.slice(0, firstCase), 1, steer], [events.slice(firstCase), 2, back]])
    for (const e of list.filter((e) => e.pointer === pointer && e.type !== 'down'))
      assert.ok(under(e, at), `the joystick's pointer stays under its finger: ${JSON.stringify(e)}`);
}));

test('the bot wins level 1; a reload opens level 2, and so does one offline', () => withPhone(async (phone) => {
  await phone.page.goto(server.url + 'index.html?bot&levels=1');
  await phone.line(/"event":"level_started","level":1,/, 60);
  await phone.line(/^bot: level 1 won after /, 180);
  await phone.line(/"event":"level_completed"/, 5);
  await phone.line(/^lashfall: exited with status 0$/, 10);
  await phone.saved();
  // The service worker has every file of the build by now.
  await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});

  let from = phone.lines.length;
  await phone.page.goto(server.url + 'index.html');
  await phone.line(/"event":"level_started","level":2,/, 60, from);

  await phone.page.setOfflineMode(true);
  from = phone.lines.length;
  await phone.page.reload();
  await phone.line(/^lashfall: first frame drawn$/, 60, from);
  await phone.line(/"event":"level_started","level":2,/, 10, from);
}));

test('the game starts from a server that does not label its WebAssembly', () => withPhone(async (phone) => {
  // The browser will not compile such a download as it arrives: the page compiles it whole.
  const site = await serve(webRoot, {'.wasm': 'application/octet-stream'});
  try {
    await phone.page.goto(site.url + 'index.html?headless&frames=5');
    await phone.line(/^lashfall: exited with status 0$/, 60);
  } finally {
    site.close();
  }
}));

test('a bad option in the query string is named on the page', () => withPhone(async (phone) => {
  await phone.page.goto(server.url + 'index.html?seed=abc');
  const line = await phone.line(/--seed/, 60);
  assert.match(line, /--seed: 'abc' is not a whole number \(in the page's address: \?seed=abc\)/);
  const shown = await phone.page.evaluate(() => {
    const m = document.getElementById('message');
    return m.hidden ? '' : m.textContent;
  });
  assert.equal(shown, line);
  // The message is the one console error this page makes.
  assert.deepEqual(phone.problems, ['console error: ' + line]);
  phone.problems.length = 0;
}));

test('a new build replaces the cached one whole', () => withPhone(async (phone) => {
  // A copy of the build to change under the page's feet, as a deploy does.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'lashfall-web-'));
  fs.cpSync(webRoot, root, {recursive: true});
  const site = await serve(root);
  try {
    const cacheNames = () => phone.page.evaluate(async () => (await caches.keys()).sort());
    await phone.page.goto(site.url + 'index.html');
    await phone.line(/^lashfall: first frame drawn$/, 60);
    await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
    const [oldCache] = await cacheNames();
    assert.match(oldCache, /^lashfall-[0-9a-f]{16}$/);

    const worker = path.join(root, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'newbuild'"));
    fs.appendFileSync(path.join(root, 'page.js'), '\n// the new build\n');
    // The page finds the new worker on its next load; once that worker has every file, it takes
    // over, deletes the old cache, and the page reloads itself into the new build: two loads.
    const from = phone.lines.length;
    await phone.page.reload();
    const frames = () => phone.lines.slice(from).filter((l) => l === 'lashfall: first frame drawn').length;
    for (const until = Date.now() + 90000; frames() < 2;) {
      assert.ok(Date.now() < until, 'the page reloads itself into the new build');
      await phone.sleep(0.1);
    }
    assert.deepEqual(await cacheNames(), ['lashfall-newbuild']);
    const served = await phone.page.evaluate(async () => (await fetch('page.js')).text());
    assert.match(served, /the new build/);
  } finally {
    site.close();
    fs.rmSync(root, {recursive: true, force: true});
  }
}));
