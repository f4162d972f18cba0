// The page around the show: the canvas scaled to fill the page (or the full screen), the page's
// keyboard, a tap and a bar of keys on a touch screen, the screen's new words for a screen
// reader, Web Audio from the viewer's first key, click or tap (stopped while the speaker is
// quiet), the dealer files fetched fresh from beside the page, the page kept for use offline,
// the command tail from the page's address (index.html?D), and the chapters menu that starts the
// page again at a chapter (index.html?start=mail).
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
  const words = document.getElementById('words');
  const keyBar = document.getElementById('keys');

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
  let soundPaused = false;  // stopped while the speaker is quiet, until it sounds again
  const shiftDown = { ShiftLeft: false, ShiftRight: false };

  // What the page's readers (its tests, a curious viewer) may look at.
  const status = {
    firstFrameMs: null,  // page time of the first frame of the show on the canvas
    presents: 0,         // pictures handed to the canvas
    soundBuffers: 0,     // buffers Web Audio took from the show
    loudBuffers: 0,      // ... of which the speaker sounded in
    endStatus: null,     // the program's exit status, once it has ended
    waitKind: null,      // the wait for the viewer at hand, as the screen log names it
    waitKeys: [],        // the keys the key bar offers for it
    soundPauses: 0,      // times the page's audio was stopped while the speaker was quiet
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

  // Fetched fresh while the program loads; a file the server does not have is absent, as on
  // disk. The page's service worker fetches them, so that an absent file is no error in the
  // page's console; where there is none (an address that is not https or this machine), the
  // page fetches them itself.
  const kWorkerWaitMs = 8000;

  function fetchDealerFilesHere() {
    return Promise.all(kDealerFiles.map((name) =>
      fetch(name, { cache: 'no-store' })
        .then((response) => (response.ok ? response.arrayBuffer() : null))
        .catch(() => null)));
  }

  // The worker answers as soon as it runs, also while it is still storing the page at a first
  // visit, so the show does not wait for that.
  function fetchDealerFilesByWorker(registration) {
    return new Promise((done, fail) => {
      const worker = registration.active || registration.waiting || registration.installing;
      if (!worker) {
        fail();
        return;
      }
      const reply = new MessageChannel();
      reply.port1.onmessage = (event) => done(event.data);
      worker.postMessage({ dealerFiles: kDealerFiles }, [reply.port2]);
      setTimeout(fail, kWorkerWaitMs);
    });
  }

  function fetchDealerFiles() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return fetchDealerFilesHere();
    return navigator.serviceWorker.register('service_worker.js')
      .then(fetchDealerFilesByWorker)
      .catch(fetchDealerFilesHere);
  }

  const dealerFiles = fetchDealerFiles().then((files) =>
    files.map((bytes, i) => (bytes ? { name: kDealerFiles[i], bytes } : null)));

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

  // The screen fills the width or the height of the stage, whichever it meets first, in whole
  // device pixels; the canvas's own pixels are scaled without smoothing, so the text stays
  // sharp between whole steps and below 720 pixels too.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.min(stage.clientWidth * ratio / kWidth, stage.clientHeight * ratio / kHeight);
    const widthPx = Math.max(1, Math.floor(kWidth * scale));
    const heightPx = Math.max(1, Math.floor(kHeight * scale));
    canvas.style.width = (widthPx / ratio) + 'px';
    canvas.style.height = (heightPx / ratio) + 'px';
  }

  // The whole page goes to the full screen, so that the bar of keys stays on a phone; there the
  // show turns to landscape where the browser allows it.
  function toggleFullscreen() {
    const page = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(page))
      .then(() => {
        if (touchScreen() && screen.orientation && screen.orientation.lock) {
          return screen.orientation.lock('landscape');
        }
        return null;
      })
      .catch(() => {});
  }

  // --- touch: a tap goes on, and a bar of the keys a phone lacks ---

  function touchScreen() {
    return navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  }

  // A key as the page's keyboard would give it, pressed and let go.
  function typeKey(code, key, flags) {
    startSound();
    if (ended || !runtimeReady) return;
    stringToUTF8(code, keyText, 64);
    stringToUTF8(key, keyText + 64, 64);
    Module._quorvane_web_key_down(keyText, keyText + 64, flags);
    if (flags !== 0) Module._quorvane_web_modifiers(0);
    if (resumeOnKey) wake();
  }

  const kShiftLeft = 1 | 16;
  // label, code, key, modifier flags
  const kBarKeys = [
    ['Esc', 'Escape', 'Escape', 0],
    ['Space', 'Space', ' ', 0],
    ['Shift+S', 'KeyS', 'S', kShiftLeft],
    ['Shift+F', 'KeyF', 'F', kShiftLeft],
    ['Shift+D', 'KeyD', 'D', kShiftLeft],
  ];

  // A key the screen names: a digit, a letter, or Enter.
  function namedKey(name) {
    if (name === 'Enter') return ['Enter', 'Enter', 'Enter', 0];
    if (/^[0-9]$/.test(name)) return [name, 'Digit' + name, name, 0];
    return [name, 'Key' + name, name.toLowerCase(), 0];
  }

  function keyButton([label, code, key, flags], forWait) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.setAttribute('aria-label', label === 'Esc' ? 'Escape' : label);
    if (forWait) button.className = 'wait';
    button.addEventListener('click', (event) => {
      event.preventDefault();
      button.blur();
      typeKey(code, key, flags);
    });
    return button;
  }

  // Built again only when the keys change, so a finger on a key at a wait keeps its key.
  let barKeys = null;
  function showKeyBar(waitKeys) {
    status.waitKeys = waitKeys;
    if (!keyBar.classList.contains('shown') || waitKeys.join(' ') === barKeys) return;
    barKeys = waitKeys.join(' ');
    keyBar.replaceChildren(...kBarKeys.map((key) => keyButton(key, false)),
                           ...waitKeys.map((name) => keyButton(namedKey(name), true)));
    fit();
  }

  function showTouchControls() {
    if (keyBar.classList.contains('shown')) return;
    keyBar.classList.add('shown');
    showKeyBar(status.waitKeys);
  }

  // A short touch on the screen that stays in place is a tap: Enter, a key that goes on as any
  // key does. The browser then makes no click or zoom of it.
  let touchAt = null;
  function touchStarted(event) {
    showTouchControls();
    startSound();
    const touch = event.touches[0];
    touchAt = event.touches.length === 1 ? { x: touch.clientX, y: touch.clientY } : null;
  }
  function touchEnded(event) {
    const touch = event.changedTouches[0];
    if (!touchAt || !touch || Math.abs(touch.clientX - touchAt.x) > 20 ||
        Math.abs(touch.clientY - touchAt.y) > 20) {
      touchAt = null;
      return;
    }
    touchAt = null;
    event.preventDefault();
    typeKey('Enter', 'Enter', 0);
  }

  // --- the show's words, for a screen reader ---

  // The show waits for the viewer: what has newly appeared goes to the live region, and the
  // key bar offers the keys this wait takes.
  function wait(kind, text, keys) {
    status.waitKind = kind;
    if (text.trim() !== '') words.textContent = text;
    const named = keys.split(' ').filter((key) => key.length > 0);
    if (kind === 'prompt-more' && !named.includes('M')) named.unshift('M');
    showKeyBar(named);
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

  // The speaker's samples, 1024 at a time, on the audio's own thread: it plays what the page
  // has given it and asks for the next buffer while it still holds one, so that the page's
  // thread may answer a frame late without a gap.
  const kSoundChunk = 1024;
  const kSpeakerWorklet = `
    class QuorvaneSpeaker extends AudioWorkletProcessor {
      constructor() {
        super();
        this.buffers = [];
        this.offset = 0;
        this.held = 0;
        this.asked = 0;
        this.port.onmessage = (event) => {
          this.buffers.push(event.data);
          this.held += event.data.length;
          this.asked -= event.data.length;
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let done = 0;
        while (done < out.length && this.buffers.length > 0) {
          const head = this.buffers[0];
          const n = Math.min(out.length - done, head.length - this.offset);
          out.set(head.subarray(this.offset, this.offset + n), done);
          done += n;
          this.offset += n;
          this.held -= n;
          if (this.offset === head.length) {
            this.buffers.shift();
            this.offset = 0;
          }
        }
        out.fill(0, done);
        if (this.held + this.asked < 2 * ${kSoundChunk}) {
          this.asked += ${kSoundChunk};
          this.port.postMessage(${kSoundChunk});
        }
        return true;
      }
    }
    registerProcessor('quorvane-speaker', QuorvaneSpeaker);`;

  // Fills `out` with the speaker's next samples; once the speaker has been quiet a while the
  // audio stops until it sounds again (soundWake).
  function soundBuffer(out) {
    const samples = soundRunning && !ended ? Module._quorvane_web_sound_fill(out.length) : 0;
    if (!samples) {
      out.fill(0);
      return;
    }
    out.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
    ++status.soundBuffers;
    if (out.some((sample) => Math.abs(sample) > 0.01)) ++status.loudBuffers;
    if (!soundPaused && Module._quorvane_web_sound_pause()) {
      soundPaused = true;
      ++status.soundPauses;
      sound.suspend().catch(() => {});
    }
  }

  function startSound() {
    if (ended) return;
    if (sound) {
      if (sound.state === 'suspended' && !soundPaused) sound.resume().catch(() => {});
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
    if (sound.audioWorklet && window.AudioWorkletNode) {
      const module = URL.createObjectURL(new Blob([kSpeakerWorklet], { type: 'text/javascript' }));
      sound.audioWorklet.addModule(module).then(() => {
        if (ended) return;
        const node = new AudioWorkletNode(sound, 'quorvane-speaker', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        });
        // The worklet asks for samples as it plays them; a copy of each buffer goes to it.
        node.port.onmessage = (event) => {
          const samples = new Float32Array(event.data);
          soundBuffer(samples);
          node.port.postMessage(samples, [samples.buffer]);
        };
        node.connect(sound.destination);
      }).catch(() => {
        if (!ended) note.textContent = 'This browser plays no sound for the show.';
      });
    } else {
      // Where there is no worklet (a page that is not https or on this machine).
      const node = sound.createScriptProcessor(kSoundChunk, 0, 1);
      node.onaudioprocess = (event) => soundBuffer(event.outputBuffer.getChannelData(0));
      node.connect(sound.destination);
    }
    sound.onstatechange = soundStateChanged;
    sound.resume().catch(() => {});
    soundStateChanged();
  }

  // The speaker sounds again after a quiet spell.
  function soundWake() {
    if (!soundPaused || !sound || ended) return;
    soundPaused = false;
    sound.resume().catch(() => {});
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
    if (sound) sound.close().catch(() => {});
    keyBar.replaceChildren();
    note.textContent = 'The show has ended. Reload the page to see it again.';
  }

  function runtimeStarted() {
    runtimeReady = true;
    keyText = _malloc(128);
    soundStateChanged();
  }

  // The stage changes size with the window, the full screen, a turned phone and the key bar.
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('webkitfullscreenchange', fit);
  document.addEventListener('keydown', keyDown);
  document.addEventListener('keyup', keyUp);
  window.addEventListener('blur', () => {
    shiftDown.ShiftLeft = shiftDown.ShiftRight = false;
  });
  stage.addEventListener('mousedown', startSound);
  stage.addEventListener('touchstart', touchStarted, { passive: true });
  stage.addEventListener('touchend', touchEnded);
  stage.addEventListener('dblclick', toggleFullscreen);
  if (touchScreen()) showTouchControls();
  fullscreenButton.addEventListener('click', () => {
    startSound();
    fullscreenButton.blur();
    toggleFullscreen();
  });
  fit();

  Module.arguments = commandTail();
  Module.preRun = [function () {
    addRunDependency('dealer-files');
    dealerFiles.then((files) => {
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
    spoken: () => words.textContent,
    lateSound: () => ({
      changes: runtimeReady ? Module._quorvane_web_sound_late(0) : 0,
      latestMs: runtimeReady ? Module._quorvane_web_sound_late(1) : 0,
    }),
  };

  return { sleep, present, wait, soundWake, ended: ended_ };
})();
