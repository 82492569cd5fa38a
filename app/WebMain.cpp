// pathfall in a browser: the page has mounted the settings folder (/data, kept in IndexedDB) and
// loaded the packed content (/content) before this runs. Run starts the browser's frame callback
// and returns; the game lives on in it, so it must outlive main.
#include "game/app/GameApp.h"

int main() {
  game::GameOptions options;
  options.dataDir = "/data";
  options.contentDir = "/content";
  // The debug log goes to the page's console; its file stays in memory rather than filling IndexedDB.
  options.logFile = "/tmp/debug.log";
  static game::GameApp* gameApp = new game::GameApp(options);
  return gameApp->Run();
}
