// The page's side of the show's calls into it (web_backend.cpp): sleeping on the browser's event
// loop while Asyncify keeps the show's stack, the canvas, and the end. QuorvanePage is page.js.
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
});
