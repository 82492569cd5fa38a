// pathfall in a browser: the page has mounted the settings folder (/data, kept in IndexedDB) and
// loaded the packed content (/content) before this runs. Run starts the browser's frame callback
// and returns; the game lives on in it, so it must outlive main.
#include <cstring>

#include "game/app/GameApp.h"

// The page opens a shared stage's link (`...#stage=CODE`) by starting the game with the arguments
// "--open-code" and the code (Module.arguments); nothing else is read from the command line.
int main(int argc, char** argv) {
  game::GameOptions options;
  options.dataDir = "/data";
  options.contentDir = "/content";
  // The debug log goes to the page's console; its file stays in memory rather than filling IndexedDB.
  options.logFile = "/tmp/debug.log";
  if (argc == 3 && std::strcmp(argv[1], "--open-code") == 0) options.openCode = argv[2];
  static game::GameApp* gameApp = new game::GameApp(options);
  return gameApp->Run();
}
