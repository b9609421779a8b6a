// The browser build's figures, as ratios to the native build measured in the same run where they
// can be: one JSON line each, like the other benchmarks.
//   web_vs_native_sim_ratio  the bot's 60 s of level 3, headless, as fast as it runs: page / native,
//                            on a first visit (a fresh browser profile: everything compiles anew)
//   web_vs_native_sim_ratio_returning  the same on a player's third visit (the browser's code cache)
//   web_first_frame_ms       navigation to the first drawn frame, first visit, from 127.0.0.1
//   web_page_bytes           every file of build/web together
//   web_frame_ms             level 9 with the bot at 390x844 x3 in software WebGL2: ms per frame
// LASHFALL_BENCH_CORES=GAME,BROWSER (say 9,10) pins the sim's comparison: the native game and the
// page's renderer (where the WebAssembly runs) on core GAME, Chromium's other processes (browser,
// GPU, network) on core BROWSER. Unset, nothing is pinned. Each line says which setting it had.
import {execFileSync} from 'child_process';
import fs from 'fs';
import os from 'os';
import path from 'path';

import {launch, openPhone, serve, webRoot} from '../../tests/web/harness.mjs';

const native = path.resolve(process.env.LASHFALL_NATIVE || 'build/release/lashfall');
const runs = Number(process.env.LASHFALL_BENCH_RUNS || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round = (value) => (Number.isInteger(value) ? value : Number(value.toPrecision(4)));
const report = (name, value, unit, target, more = {}) =>
  console.log(JSON.stringify({name, value: round(value), unit, target, ...more}));

function pinnedCores(text) {
  if (!text) return null;
  const match = /^(\d+),(\d+)$/.exec(text);
  const online = os.cpus().length;
  if (!match || match[1] === match[2] || Number(match[1]) >= online || Number(match[2]) >= online) {
    console.error(`bench: LASHFALL_BENCH_CORES='${text}' is not two different cores of 0..${online - 1} (GAME,BROWSER)`);
    process.exit(2);
  }
  return {game: Number(match[1]), browser: Number(match[2])};
}
const cores = pinnedCores(process.env.LASHFALL_BENCH_CORES);
const setting = cores
  ? `native and the page's renderer on core ${cores.game}, Chromium's other processes on core ${cores.browser}`
  : 'unpinned';
let browserArgs = [];
if (cores) {
  // Chromium starts from this thread and inherits its core; its renderers start through taskset.
  execFileSync('taskset', ['-p', '-c', String(cores.browser), String(process.pid)], {stdio: 'ignore'});
  browserArgs = [`--renderer-cmd-prefix=taskset -c ${cores.game}`];
}

function nativeSimSeconds(seed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'lashfall-bench-'));
  const args = ['--headless', '--bot', '--level', '3', '--seconds', '60', '--seed', String(seed), '--data-dir', data];
  const start = process.hrtime.bigint();
  if (cores) execFileSync('taskset', ['-c', String(cores.game), native, ...args], {stdio: 'ignore'});
  else execFileSync(native, args, {stdio: 'ignore'});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  fs.rmSync(data, {recursive: true, force: true});
  return seconds;
}

async function inPage(site, run, profile = null) {
  const {browser, close} = await launch({extraArgs: browserArgs, profile});
  try {
    return await run(await openPhone(browser));
  } finally {
    await close();
  }
}

// `linger`: seconds the page stays open after the run, as a player's would.
async function pageSimSeconds(site, seed, profile = null, linger = 0) {
  return inPage(site, async (phone) => {
    await phone.page.goto(`${site.url}index.html?headless&bot&level=3&seconds=60&seed=${seed}`);
    await phone.line(/^lashfall: exited with status 0$/, 600);
    const seconds = (await phone.page.evaluate(() => Module.runMs)) / 1000;
    await phone.sleep(linger);
    return seconds;
  }, profile);
}

const kReturnVisit = 3;
// A player coming back: the browser keeps the optimised code of a visit's hot functions with the
// cached WebAssembly (once no function has been optimised for 2 s), so later visits skip most of
// the first one's compiling and warming up. The third visit of one profile, each in a browser
// started afresh, is measured.
async function returningPageSimSeconds(site, seed) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lashfall-chromium-'));
  try {
    for (let visit = 1; visit < kReturnVisit; visit++) await pageSimSeconds(site, seed, profile, 3);
    return await pageSimSeconds(site, seed, profile);
  } finally {
    fs.rmSync(profile, {recursive: true, force: true});
  }
}
async function firstFrameMs(site) {
  return inPage(site, async (phone) => {
    await phone.page.goto(site.url + 'index.html');
    await phone.line(/^lashfall: first frame drawn$/, 60);
    return phone.page.evaluate(() => Module.firstFrameMs);
  });
}

// The mean time between animation frames over 10 s of the bot's play, once the level runs.
async function frameMs(site) {
  return inPage(site, async (phone) => {
    await phone.page.goto(site.url + 'index.html?bot&level=9&seed=1');
    await phone.line(/"event":"level_started","level":9,/, 60);
    return phone.page.evaluate(() => new Promise((resolve) => {
      let frames = 0, start = 0;
      const tick = (now) => {
        if (!start) start = now;
        else frames++;
        if (now - start < 10000) requestAnimationFrame(tick);
        else resolve((now - start) / frames);
      };
      requestAnimationFrame(tick);
    }));
  });
}

const site = await serve();
try {
  // A native run and a page run of the same seed, in turn: whatever else loads the machine
  // weighs on both sides of each ratio.
  const ratios = [], nativeTimes = [], pageTimes = [];
  for (let seed = 1; seed <= runs; seed++) {
    nativeTimes.push(nativeSimSeconds(seed));
    pageTimes.push(await pageSimSeconds(site, seed));
    ratios.push(pageTimes.at(-1) / nativeTimes.at(-1));
  }
  report('web_vs_native_sim_ratio', median(ratios), 'ratio', 'at most 2.0 (goal 1.3)', {
    setting, runs, min: round(Math.min(...ratios)), max: round(Math.max(...ratios)),
    native_s: round(median(nativeTimes)), page_s: round(median(pageTimes))});
  const returnRatios = [];
  for (let seed = 1; seed <= runs; seed++) returnRatios.push((await returningPageSimSeconds(site, seed)) / nativeTimes[seed - 1]);
  report('web_vs_native_sim_ratio_returning', median(returnRatios), 'ratio', 'reported (the same run on a visit after two)', {
    setting, runs, min: round(Math.min(...returnRatios)), max: round(Math.max(...returnRatios))});
  const firsts = [];
  for (let i = 0; i < runs; i++) firsts.push(await firstFrameMs(site));
  report('web_first_frame_ms', median(firsts), 'milliseconds', 'at most 3000 (goal 1000)', {setting, runs});
  const bytes = fs.readdirSync(webRoot).reduce((sum, f) => sum + fs.statSync(path.join(webRoot, f)).size, 0);
  report('web_page_bytes', bytes, 'bytes', 'at most 8 MB (goal 4 MB)');
  report('web_frame_ms', await frameMs(site), 'milliseconds', 'reported (goal 16.7)', {setting});
} finally {
  site.close();
}
