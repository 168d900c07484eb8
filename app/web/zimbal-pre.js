// The page's side of the game, run before the game's code starts: the data folder on IndexedDB
// (loaded before main, copied back after every save and when the page is hidden) and the
// sharing.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // No made-up user name ("web_user") on the local leaderboard: the game's own default instead.
  ENV.USER = undefined;
  ENV.LOGNAME = undefined;
  const dir = '/zimbal-data';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  // The copy back replaces what IndexedDB holds with what memory holds: if the folder could not
  // be read in, copying back would empty the saves the player has, so nothing is copied back.
  let loaded = false;
  let syncing = false;
  let again = false;
  Module.zimbalSyncData = function () {
    if (!loaded) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Zimbal: the data folder was not stored in the browser: ' + err);
      if (again) {
        again = false;
        Module.zimbalSyncData();
      }
    });
  };
  Module.zimbalDataSynced = function () {
    return loaded && !syncing && !again;
  };
  addRunDependency('zimbal-data');
  FS.syncfs(true, function (err) {
    if (err) {
      console.error('Zimbal: the saved data could not be read from the browser (' + err +
                    '); this visit plays without keeping anything');
    } else {
      loaded = true;
    }
    removeRunDependency('zimbal-data');
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.zimbalSyncData();
  });
  window.addEventListener('pagehide', function () {
    Module.zimbalSyncData();
  });
});

// A share of the game's: the text through the Web Share API where the browser has it, else onto
// the clipboard; a file (the screenshot) through the Web Share API where the browser can share
// files, else downloaded.
Module.zimbalShare = function (title, text, path, type) {
  let file = null;
  if (path) {
    try {
      const name = path.substring(path.lastIndexOf('/') + 1);
      file = new File([FS.readFile(path)], name, { type: type.startsWith('image/') ? type : 'image/png' });
    } catch (e) {
      console.error('Share: cannot read ' + path + ': ' + e);
    }
  }
  const download = function (f) {
    const url = URL.createObjectURL(f);
    const a = document.createElement('a');
    a.href = url;
    a.download = f.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  };
  const toClipboard = function () {
    if (!text) return;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(
        function () { console.log('Share: the text is on the clipboard'); },
        function (e) { console.error('Share: the clipboard refused the text: ' + e); });
    } else {
      console.error('Share: this browser can neither share nor copy the text');
    }
  };
  const data = { title: title };
  if (text) data.text = text;
  const withFile = file && navigator.canShare && navigator.canShare({ files: [file] });
  if (withFile) data.files = [file];
  // What was started, for the game to tell the player: 0 the share sheet (which shows itself),
  // 1 the clipboard, 2 a download, 3 nothing this browser can do.
  if (navigator.share && (withFile || !file)) {
    navigator.share(data).catch(function (e) {
      if (e.name === 'AbortError') return;  // the player closed the share sheet
      console.error('Share: the share sheet failed: ' + e);
      if (file) download(file);
      else toClipboard();
    });
    return 0;
  }
  if (file) {
    download(file);
    return 2;
  }
  if (text && navigator.clipboard && navigator.clipboard.writeText) {
    toClipboard();
    return 1;
  }
  return 3;
};
