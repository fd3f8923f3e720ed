// The browser build keeps the data folder in the page's IndexedDB: files are written to memory
// first and copied into the database by a flush. Every commit of the preference store and every
// save of the settings flushes, so what the game acknowledged survives a reload or a closed tab.
// On the desktop the files are on disk already and flush() does nothing.
#pragma once

class BrowserStorage {
  public:
    /// Starts copying the changed files of the data folder into the browser's database (the
    /// copy finishes in the background, within a few milliseconds; a flush asked for while one
    /// runs is carried out right after it).
    static void flush();
    /// Flushes counted since the start (tests).
    static unsigned long long flushes();
};
