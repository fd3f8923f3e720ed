// Runs before the game starts in the page: the data folder on IndexedDB, flushes after each
// commit, sound that follows the tab's visibility, and the hooks the page and its tests use.
var Module = typeof Module !== "undefined" ? Module : {};
(function () {
  var inBrowser = typeof window !== "undefined";
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (!inBrowser) return;
    // The data folder (progress, settings, logs) lives in the page's IndexedDB. Loaded before
    // the game starts, so its first read sees the last session's files.
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("mh-storage");
    FS.syncfs(true, function (err) {
      if (err) console.warn("stored progress could not be read: " + err);
      removeRunDependency("mh-storage");
    });
  });

  // One copy into the database at a time; a flush asked for during one follows it.
  var flushing = false, again = false;
  Module.mhFlushes = 0;
  Module.mhFlushStorage = function () {
    if (!inBrowser) return;
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err) console.warn("progress could not be stored: " + err);
      else Module.mhFlushes++;
      if (again) { again = false; Module.mhFlushStorage(); }
    });
  };
  Module.mhStorageIdle = function () { return !flushing && !again; };

  if (inBrowser) {
    // A hidden tab is silent: the audio context stops with it (the game pauses through its
    // focus rule at the next frame) and resumes when the tab shows again.
    document.addEventListener("visibilitychange", function () {
      var sdl = Module["SDL2"];
      var ctx = sdl && sdl.audioContext;
      if (!ctx) return;
      if (document.hidden) ctx.suspend(); else ctx.resume();
    });
  }
})();
