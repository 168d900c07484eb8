// Programs run by node see the host's environment (ZIMBAL_ASSETS_DIR, SDL_VIDEODRIVER, TMPDIR,
// USER) as the desktop build's programs do, and none of the values emscripten makes up for a
// browser (USER=web_user). A program that never reads its environment has no ENV.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof ENV === 'undefined') return;
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) ENV[name] = undefined;
  for (const name in process.env) ENV[name] = process.env[name];
});
// This emscripten fetches the .wasm beside the program when the global fetch exists, which
// node (18 on) has but cannot use on a file path; without it the file is read from disk.
var fetch = undefined;
