// The page around the show: the canvas scaled by whole steps to the page (or the full screen),
// the page's keyboard, Web Audio from the viewer's first key or click, the dealer files fetched
// from beside the page, the command tail from the page's address (index.html?D), and the chapters
// menu that starts the page again at a chapter (index.html?start=mail).
var QuorvanePage = (function () {
  'use strict';

  const kWidth = 720;
  const kHeight = 400;
  const kRowPx = 16;
  const kDealerFiles = ['QRVTITLE.OLV', 'OLVSALES.OLV'];

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const note = document.getElementById('note');
  const fullscreenButton = document.getElementById('fullscreen');

  let runtimeReady = false;
  let ended = false;
  let image = null;         // the canvas's pixels, in the show's memory
  let keyText = 0;          // room in the show's memory for a key's code and text
  let resume = null;        // wakes the sleeping show
  let resumeOnKey = false;  // ... also when a key comes
  let sleepNumber = 0;      // which sleep a timer or message belongs to
  let timer = 0;
  let sound = null;         // the AudioContext, from the first key or click
  let soundRunning = false;
  const shiftDown = { ShiftLeft: false, ShiftRight: false };

  // What the page's readers (its tests, a curious viewer) may look at.
  const status = {
    firstFrameMs: null,  // page time of the first frame of the show on the canvas
    presents: 0,         // pictures handed to the canvas
    soundBuffers: 0,     // buffers Web Audio took from the show
    loudBuffers: 0,      // ... of which the speaker sounded in
    endStatus: null,     // the program's exit status, once it has ended
  };

  // --- the command tail and the dealer files ---

  function commandTail() {
    let query = location.search.slice(1).replace(/\+/g, ' ');
    try {
      query = decodeURIComponent(query);
    } catch (e) {
      // a malformed escape: the address as it stands
    }
    return query.split(/[&\s]+/).filter((word) => word.length > 0);
  }

  // Fetched while the program loads; a file the server does not have is absent, as on disk.
  const dealerFiles = kDealerFiles.map((name) =>
    fetch(name, { cache: 'no-cache' })
      .then((response) =>
        response.ok ? response.arrayBuffer().then((bytes) => ({ name, bytes })) : null)
      .catch(() => null));

  // --- sleeping ---

  const channel = new MessageChannel();
  channel.port1.onmessage = (event) => {
    if (event.data === sleepNumber) wake();
  };

  function wake() {
    if (!resume) return;
    const wakeUp = resume;
    resume = null;
    clearTimeout(timer);
    timer = 0;
    try {
      wakeUp();
    } catch (e) {
      if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
    }
  }

  // A sleep of no length is a message to the page itself, which the browser does not hold back
  // as it holds back timers set from timers.
  function sleep(ms, wakeOnKey, wakeUp) {
    const number = ++sleepNumber;
    resume = wakeUp;
    resumeOnKey = wakeOnKey;
    if (ms <= 0) {
      channel.port2.postMessage(number);
    } else {
      timer = setTimeout(() => {
        if (number === sleepNumber) wake();
      }, ms);
    }
  }

  // --- the canvas ---

  function present(rgba, firstRow, lastRow) {
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, kWidth * kHeight * 4),
                            kWidth, kHeight);
    }
    const top = firstRow * kRowPx;
    context.putImageData(image, 0, 0, 0, top, kWidth, (lastRow + 1) * kRowPx - top);
    if (status.presents++ === 0) {
      requestAnimationFrame(() => {
        status.firstFrameMs = performance.now();
      });
    }
  }

  // The largest whole step of 720 × 400 device pixels that fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const step = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / kWidth,
                                                 stage.clientHeight * ratio / kHeight)));
    canvas.style.width = (kWidth * step / ratio) + 'px';
    canvas.style.height = (kHeight * step / ratio) + 'px';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // --- the keyboard ---

  function modifierFlags(event) {
    const altGraph = event.getModifierState ? event.getModifierState('AltGraph') : false;
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (altGraph ? 8 : 0) | (shiftDown.ShiftLeft ? 16 : 0) | (shiftDown.ShiftRight ? 32 : 0);
  }

  function isModifier(event) {
    return ['Shift', 'Control', 'Alt', 'AltGraph'].includes(event.key);
  }

  function keyDown(event) {
    startSound();
    if (event.code in shiftDown) shiftDown[event.code] = true;
    if (ended || !runtimeReady || event.isComposing || event.metaKey) return;
    // The page's own keys, which the show never sees (as in the window): Alt+Enter, and F12,
    // which the browser keeps for its tools.
    if (event.key === 'Enter' && event.altKey && !event.ctrlKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.code === 'F12') return;
    stringToUTF8(event.code, keyText, 64);
    stringToUTF8(event.key, keyText + 64, 64);
    const taken = Module._quorvane_web_key_down(keyText, keyText + 64, modifierFlags(event));
    // Ctrl with a key goes to the show and to the browser too, whose shortcuts it may be.
    if (taken && !event.ctrlKey) event.preventDefault();
    if (resumeOnKey) wake();
  }

  function keyUp(event) {
    if (event.code in shiftDown) shiftDown[event.code] = false;
    if (ended || !runtimeReady || !isModifier(event)) return;
    Module._quorvane_web_modifiers(modifierFlags(event));
  }

  // --- the sound ---

  function startSound() {
    if (ended) return;
    if (sound) {
      if (sound.state === 'suspended') sound.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      sound = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
    } catch (e) {
      note.textContent = 'This browser plays no sound for the show.';
      return;
    }
    const node = sound.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const samples = soundRunning && !ended ? Module._quorvane_web_sound_fill(out.length) : 0;
      if (samples) {
        out.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
        ++status.soundBuffers;
        if (out.some((sample) => Math.abs(sample) > 0.01)) ++status.loudBuffers;
      } else {
        out.fill(0);
      }
    };
    node.connect(sound.destination);
    sound.onstatechange = soundStateChanged;
    sound.resume().catch(() => {});
    soundStateChanged();
  }

  function soundStateChanged() {
    if (!sound || sound.state !== 'running' || soundRunning || !runtimeReady || ended) return;
    soundRunning = true;
    note.textContent = '';
    Module._quorvane_web_sound_begin();
  }

  // --- the end ---

  function ended_(code) {
    ended = true;
    status.endStatus = code;
    if (resume) resume = null;
    if (sound) sound.close();
    note.textContent = 'The show has ended. Reload the page to see it again.';
  }

  function runtimeStarted() {
    runtimeReady = true;
    keyText = _malloc(128);
    soundStateChanged();
  }

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('keydown', keyDown);
  document.addEventListener('keyup', keyUp);
  window.addEventListener('blur', () => {
    shiftDown.ShiftLeft = shiftDown.ShiftRight = false;
  });
  stage.addEventListener('mousedown', startSound);
  stage.addEventListener('touchstart', startSound, { passive: true });
  stage.addEventListener('dblclick', toggleFullscreen);
  fullscreenButton.addEventListener('click', () => {
    startSound();
    fullscreenButton.blur();
    toggleFullscreen();
  });
  fit();

  Module.arguments = commandTail();
  Module.preRun = [function () {
    addRunDependency('dealer-files');
    Promise.all(dealerFiles).then((files) => {
      for (const file of files) {
        if (file) FS.writeFile(file.name, new Uint8Array(file.bytes));
      }
      removeRunDependency('dealer-files');
    });
  }];
  Module.onRuntimeInitialized = runtimeStarted;
  Module.onAbort = (what) => {
    ended = true;
    note.textContent = 'The show stopped with an error: ' + what;
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // --- the chapters menu: the show's chapters, and the page again at the one chosen ---

  const chapterMenu = document.getElementById('chapters');
  const kStartWord = 'start=';

  function fillChapterMenu() {
    const current = commandTail().filter((word) => word.startsWith(kStartWord)).pop();
    for (const line of UTF8ToString(Module._quorvane_web_chapters()).split('\n')) {
      const [name, title] = line.split('\t');
      if (!name) continue;
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name + ': ' + title;
      option.selected = current === kStartWord + name;
      chapterMenu.appendChild(option);
    }
  }

  // The words of the address but an earlier chapter's, and the chapter chosen.
  function startAt(name) {
    const words = commandTail().filter((word) => !word.startsWith(kStartWord));
    if (name) words.push(kStartWord + name);
    const query = words.map((word) => encodeURIComponent(word).replace(/%3D/g, '=')).join('+');
    location.search = query ? '?' + query : '';
  }

  // Keys typed in the menu are the menu's, not the show's.
  chapterMenu.addEventListener('keydown', (event) => event.stopPropagation());
  chapterMenu.addEventListener('change', () => startAt(chapterMenu.value));
  const showRuntimeStarted = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    showRuntimeStarted();
    fillChapterMenu();
  };

  // --- end of the chapters menu ---

  // The screen log lines of the waits for the viewer, for the page's tests.
  window.quorvane = {
    status,
    waitCount: () => (runtimeReady ? Module._quorvane_web_wait_count() : 0),
    waitLine: (index) => UTF8ToString(Module._quorvane_web_wait_line(index)),
    lateSound: () => ({
      changes: runtimeReady ? Module._quorvane_web_sound_late(0) : 0,
      latestMs: runtimeReady ? Module._quorvane_web_sound_late(1) : 0,
    }),
  };

  return { sleep, present, ended: ended_ };
})();
