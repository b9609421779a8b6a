// The page's persistent data folder (see browser_storage.h): IndexedDB through IDBFS, read in
// before main() runs, written back on each sync the game asks for and when the page is hidden.
Module.preRun = Module.preRun || [];
Module.preRun.push(function mountPersistentStorage() {
  const folder = '/persistent';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  const storage = {requested: 0, saved: 0, running: false, failed: false};
  function run() {
    if (storage.running) return;
    storage.running = true;
    const upTo = storage.requested;
    FS.syncfs(false, function (error) {
      storage.running = false;
      if (error) {
        storage.failed = true;
        console.error('storage: not saved: ' + error);
      } else {
        storage.saved = upTo;
        console.log('storage: saved');
      }
      // Writes made while this sync ran go in the next one.
      if (storage.requested > upTo) run();
    });
  }
  storage.sync = function () { storage.requested++; run(); };
  storage.idle = function () { return !storage.running && storage.saved >= storage.requested; };
  Module.lashfallStorage = storage;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && !storage.idle()) run();
  });
  addRunDependency('persistent-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('storage: cannot read saved progress: ' + error);
    removeRunDependency('persistent-storage');
  });
});
