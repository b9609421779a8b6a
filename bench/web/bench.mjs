// The browser build's figures, as ratios to the native build measured in the same run where they
// can be: one JSON line each, like the other benchmarks.
//   web_vs_native_sim_ratio  the bot's 60 s of level 3, headless, as fast as it runs: page / native
//   web_first_frame_ms       navigation to the first drawn frame, first visit, from 127.0.0.1
//   web_page_bytes           every file of build/web together
//   web_frame_ms             level 9 with the bot at 390x844 x3 in software WebGL2: ms per frame
import {execFileSync} from 'child_process';
import fs from 'fs';
import os from 'os';
import path from 'path';

import {launch, openPhone, serve, webRoot} from '../../tests/web/harness.mjs';

const native = path.resolve(process.env.LASHFALL_NATIVE || 'build/release/lashfall');
const runs = Number(process.env.LASHFALL_BENCH_RUNS || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const report = (name, value, unit, target) =>
  console.log(JSON.stringify({name, value: Number.isInteger(value) ? value : Number(value.toPrecision(4)), unit, target}));

function nativeSimSeconds(seed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'lashfall-bench-'));
  const start = process.hrtime.bigint();
  execFileSync(native, ['--headless', '--bot', '--level', '3', '--seconds', '60', '--seed', String(seed),
                        '--data-dir', data], {stdio: 'ignore'});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  fs.rmSync(data, {recursive: true, force: true});
  return seconds;
}

async function inPage(site, run) {
  const {browser, close} = await launch();
  try {
    return await run(await openPhone(browser));
  } finally {
    await close();
  }
}

async function pageSimSeconds(site, seed) {
  return inPage(site, async (phone) => {
    await phone.page.goto(`${site.url}index.html?headless&bot&level=3&seconds=60&seed=${seed}`);
    await phone.line(/^lashfall: exited with status 0$/, 600);
    return (await phone.page.evaluate(() => Module.runMs)) / 1000;
  });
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
  const ratios = [];
  for (let seed = 1; seed <= runs; seed++) {
    const nativeSeconds = nativeSimSeconds(seed);
    ratios.push((await pageSimSeconds(site, seed)) / nativeSeconds);
  }
  report('web_vs_native_sim_ratio', median(ratios), 'ratio', 'at most 2.0 (goal 1.3)');
  const firsts = [];
  for (let i = 0; i < runs; i++) firsts.push(await firstFrameMs(site));
  report('web_first_frame_ms', median(firsts), 'milliseconds', 'at most 3000 (goal 1000)');
  const bytes = fs.readdirSync(webRoot).reduce((sum, f) => sum + fs.statSync(path.join(webRoot, f)).size, 0);
  report('web_page_bytes', bytes, 'bytes', 'at most 8 MB (goal 4 MB)');
  report('web_frame_ms', await frameMs(site), 'milliseconds', 'reported (goal 16.7)');
} finally {
  site.close();
}
