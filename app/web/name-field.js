// The page's text field for the player's name, laid over the place the game draws its own field
// (so a phone brings up its keyboard and the browser does the editing). The game opens and
// closes it and takes what the player did (engine/platform/WebTextField.cpp): Enter (a phone's
// Done) keeps the value, Escape cancels, and leaving the field hands the value over while the
// entry stays open. Its keys stop at the field: the game's key handler on the window would
// otherwise swallow them.
(function () {
  // The game's screen (720 x 1280, letterboxed into the canvas) and its field on it.
  const SCREEN_W = 720, SCREEN_H = 1280;
  const FIELD = { x: 90, y: 420, w: 540, h: 96 };
  let input = null;
  let taken = [];  // {end: 'K' | 'C' | 'L', value}, oldest first
  let open = false;
  let max = 16;

  function characters(s) { return Array.from(s); }

  function place() {
    const canvas = Module.canvas || document.getElementById('canvas');
    if (!input || !canvas) return;
    const r = canvas.getBoundingClientRect();
    const scale = Math.min(r.width / SCREEN_W, r.height / SCREEN_H);
    const left = r.left + (r.width - SCREEN_W * scale) / 2, top = r.top + (r.height - SCREEN_H * scale) / 2;
    Object.assign(input.style, {
      left: left + FIELD.x * scale + 'px', top: top + FIELD.y * scale + 'px',
      width: FIELD.w * scale + 'px', height: FIELD.h * scale + 'px', fontSize: Math.round(40 * scale) + 'px',
    });
  }

  function make() {
    input = document.createElement('input');
    input.id = 'zimbal-name';
    input.type = 'text';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'words');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-label', 'Your name on the online board');
    Object.assign(input.style, {
      position: 'fixed', boxSizing: 'border-box', padding: '0 0.6em', margin: '0', zIndex: '10',
      border: '2px solid #9aa0b4', borderRadius: '4px', background: '#fff', color: '#141a33',
      font: 'bold 20px sans-serif', outline: 'none', display: 'none',
    });
    // The browser's maxlength counts UTF-16 units; the game counts characters.
    input.addEventListener('input', function () {
      const chars = characters(input.value);
      if (chars.length > max) input.value = chars.slice(0, max).join('');
    });
    const stop = function (e) { e.stopPropagation(); };
    input.addEventListener('keypress', stop);
    input.addEventListener('keyup', stop);
    input.addEventListener('keydown', function (e) {
      e.stopPropagation();
      if (e.key === 'Enter' || e.key === 'Escape') {
        e.preventDefault();
        finish(e.key === 'Enter' ? 'K' : 'C');
      }
    });
    input.addEventListener('blur', function () { if (open) taken.push({ end: 'L', value: input.value }); });
    document.body.appendChild(input);
    window.addEventListener('resize', place);
  }

  function finish(end) {
    if (!open) return;
    open = false;  // before the blur below, which then hands nothing over
    taken.push({ end: end, value: input.value });
    input.style.display = 'none';
    input.blur();
  }

  Module.zimbalNameField = {
    open: function (value, maxChars) {
      if (!input) make();
      max = maxChars;
      input.maxLength = maxChars * 2;
      input.value = value;
      input.dataset.opened = String(Number(input.dataset.opened || 0) + 1);  // for the page's tests
      taken = [];
      open = true;
      input.style.display = 'block';
      place();
      input.focus();
      input.setSelectionRange(input.value.length, input.value.length);
    },
    close: function () {
      open = false;
      taken = [];
      if (input) {
        input.style.display = 'none';
        input.blur();
      }
    },
    take: function () { return taken.shift() || null; },
  };
})();
