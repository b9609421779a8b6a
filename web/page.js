// Starts the game in the page: the query string becomes the command line, the WebAssembly and
// the packed assets download under a progress bar, and the service worker keeps the build for
// offline play.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const message = document.getElementById('message');

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
    loading.hidden = true;
  }

  // "?bot&seed=3&level=2" is "--bot --seed=3 --level=2": the game parses and checks it as it does
  // its command line (the inline "=" form keeps an empty value apart from a missing one).
  function queryArguments(search) {
    const decode = (text) => decodeURIComponent(text.replace(/\+/g, ' '));
    const args = [];
    for (const part of search.replace(/^\?/, '').split('&')) {
      if (!part) continue;
      const equals = part.indexOf('=');
      args.push(equals < 0 ? '--' + decode(part)
                           : '--' + decode(part.slice(0, equals)) + '=' + decode(part.slice(equals + 1)));
    }
    return args;
  }

  let args;
  try {
    args = queryArguments(location.search);
  } catch (error) {
    console.error('lashfall: the page\'s address has a malformed query string: ' + location.search);
    showMessage('The page\'s address has a malformed query string:\n' + location.search);
    return;
  }
  const headless = args.includes('--headless');
  if (!headless && !document.createElement('canvas').getContext('webgl2')) {
    console.error('lashfall: this browser has no WebGL2');
    showMessage('Lashfall needs WebGL2, which this browser does not offer.\n' +
                'Try a recent Chrome, Firefox or Safari, with hardware acceleration on.');
    return;
  }

  // A new build took over from the one this page runs: load it whole, once the saves are in.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    const hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function reloadWhenSaved() {
      if (!hadController) return;
      const storage = window.Module && Module.lashfallStorage;
      if (storage && !storage.idle()) { setTimeout(reloadWhenSaved, 100); return; }
      location.reload();
    });
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('lashfall: no offline play: ' + error));
  }

  const files = ['lashfall.wasm', 'lashfall.data'];
  const loaded = files.map(() => 0), sizes = files.map(() => 0);
  function showProgress() {
    const total = sizes.reduce((a, b) => a + b, 0);
    const done = loaded.reduce((a, b) => a + b, 0);
    const percent = total ? Math.min(100, Math.round(100 * done / total)) : 0;
    progress.style.width = percent + '%';
    progress.parentElement.setAttribute('aria-valuenow', String(percent));
    status.textContent = 'Loading… ' + percent + '%';
  }
  // Reads a download to its end, counting its bytes for the progress bar.
  async function download(index, response) {
    if (!response.ok) throw new Error(files[index] + ': ' + response.status + ' ' + response.statusText);
    sizes[index] = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded[index] += value.length;
      if (sizes[index] < loaded[index]) sizes[index] = loaded[index];
      showProgress();
    }
    const bytes = new Uint8Array(loaded[index]);
    let at = 0;
    for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
    return bytes;
  }

  // The WebAssembly compiles while it downloads, from the response itself: the browser then keeps
  // the optimised code with the cached file, and the next visit starts at full speed. Where
  // streaming is refused (a server that does not say application/wasm), the bytes compile whole.
  async function compileGame(response) {
    const counted = download(0, response.clone());
    try {
      const [module] = await Promise.all([WebAssembly.compileStreaming(response), counted]);
      return module;
    } catch (error) {
      return WebAssembly.compile(await counted);
    }
  }

  Promise.all([fetch(files[0]).then(compileGame), fetch(files[1]).then((r) => download(1, r))]).then(function ([game, data]) {
    status.textContent = 'Starting…';
    window.Module = {
      canvas: canvas,
      arguments: args,
      instantiateWasm: (imports, ready) => {
        WebAssembly.instantiate(game, imports).then((instance) => ready(instance, game),
                                                     (error) => showMessage('The game could not start (' + error.message + ').'));
        return {};
      },
      getPreloadedPackage: () => data.buffer,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      showMessage: showMessage,
      onFirstFrame: () => { loading.hidden = true; },
      onGameExit: () => { if (headless) loading.hidden = true; },
      onAbort: (what) => showMessage('The game stopped: ' + what),
    };
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    const script = document.createElement('script');
    script.src = 'lashfall.js';
    document.body.appendChild(script);
  }).catch(function (error) {
    console.error('lashfall: cannot load the game: ' + error.message);
    showMessage('The game could not be loaded (' + error.message + ').\nCheck the connection and reload.');
  });
})();
