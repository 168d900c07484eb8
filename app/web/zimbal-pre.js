// The page's side of the game, run before the game's code starts: the data folder on IndexedDB
// (loaded before main, copied back after every save and when the page is hidden), the sound
// started by a real gesture, the Back button, the screen kept awake, and the sharing.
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
      try {
        const settings = JSON.parse(FS.readFile(dir + '/settings.json', { encoding: 'utf8' }));
        if (settings.fullScreen === true) Module.zimbalFullScreen(true);
      } catch (e) {
        // no settings yet, or the game's own reading tells what is wrong with them
      }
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

// Phones let sound start only from a user activation: the touchend of a tap (never its
// touchstart), a pointerup, a click or a key. Each of them asks again until the sound runs, and
// again whenever the phone has stopped it since (a call, another app's sound).
(function () {
  const start = function () {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') {
      ctx.resume().catch(function () { /* not allowed yet: the next gesture asks again */ });
    }
  };
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, start, { capture: true, passive: true });
  });
})();

// Back: the page keeps an entry of its own on top of the browser's history. Back takes it off,
// the game gets Escape (the pause menu in play, back from a shop or panel, the hint on the
// title) and the entry goes back on; when the game leaves (a second Back on the title), the page
// goes back past it. The entry is added after the first gesture: browsers skip, on Back, entries
// that a page added before the player touched it.
(function () {
  let guarded = false;
  const guard = function () {
    if (guarded) return;
    history.pushState({ zimbal: true }, '');
    guarded = true;
  };
  const firstGesture = function () {
    if (!navigator.userActivation || navigator.userActivation.hasBeenActive) guard();
  };
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, firstGesture, { capture: true, passive: true });
  });
  window.addEventListener('popstate', function () {
    if (!guarded) return;
    guarded = false;
    if (Module._zimbal_back) Module._zimbal_back();
    guard();
  });
  Module.zimbalLeave = function () {
    const steps = guarded ? 2 : 1;
    guarded = false;
    history.go(-steps);
  };
})();

// Full screen, a phone player's choice in the pause menu (kept in settings.json). Asking for it
// needs a user activation: a wish made without one (the kept choice, at the start) is granted at
// the player's next touch. In full screen the game also holds the phone upright.
(function () {
  let wanted = false;
  const root = document.documentElement;
  Module.zimbalCanFullScreen = function () {
    return !!root.requestFullscreen && matchMedia('(pointer: coarse)').matches;
  };
  const apply = function () {
    const on = !!document.fullscreenElement;
    if (wanted && !on && Module.zimbalCanFullScreen() && navigator.userActivation && navigator.userActivation.isActive) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
      }, function () { /* refused: asked again at the next touch */ });
    } else if (!wanted && on) {
      document.exitFullscreen().catch(function () {});
    }
  };
  Module.zimbalFullScreen = function (on) {
    wanted = on;
    apply();
  };
  ['touchend', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { if (wanted) apply(); }, { capture: true, passive: true });
  });
})();

// The screen stays on while the game asks (never in the pause menu); the browser lets the lock go
// when the page is hidden, so it is asked for again when the page is shown.
(function () {
  let wanted = false;
  let lock = null;
  const update = function () {
    const hold = wanted && document.visibilityState === 'visible';
    if (!navigator.wakeLock) return;
    if (hold && !lock) {
      lock = navigator.wakeLock.request('screen');
      lock.then(function (sentinel) {
        sentinel.addEventListener('release', function () {
          if (lock && lock.sentinel === sentinel) lock = null;
        });
        lock.sentinel = sentinel;
        if (!(wanted && document.visibilityState === 'visible')) update();
      }, function () {
        lock = null;  // refused (no activation yet, low battery): asked again at the next change
      });
    } else if (!hold && lock) {
      const held = lock;
      lock = null;
      held.then(function (sentinel) { sentinel.release(); }, function () {});
    }
  };
  Module.zimbalKeepAwake = function (on) {
    wanted = on;
    update();
  };
  document.addEventListener('visibilitychange', update);
})();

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
