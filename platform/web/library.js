// The page's side of the show's calls into it (web_backend.cpp): sleeping on the browser's event
// loop while Asyncify keeps the show's stack, the canvas, the waits for the viewer, the sound
// woken after a quiet spell, and the end. QuorvanePage is page.js.
mergeInto(LibraryManager.library, {
  quorvane_page_sleep: function (ms, wakeOnKey) {
    return Asyncify.handleSleep(function (wakeUp) {
      QuorvanePage.sleep(ms, wakeOnKey !== 0, wakeUp);
    });
  },
  quorvane_page_present: function (rgba, firstRow, lastRow) {
    QuorvanePage.present(rgba, firstRow, lastRow);
  },
  quorvane_page_ended: function (status) {
    QuorvanePage.ended(status);
  },
  quorvane_page_wait: function (kind, text, keys) {
    QuorvanePage.wait(UTF8ToString(kind), UTF8ToString(text), UTF8ToString(keys));
  },
  quorvane_page_sound_wake: function () {
    QuorvanePage.soundWake();
  },
});
