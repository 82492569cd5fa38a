# The browser build (emcmake cmake ...; ./web.sh drives it): the same engine and game built for
# WebAssembly against build/web-deps (Bullet, SQLite, FreeType, libpng and zlib from Debian's
# source packages, made by tools/web-deps.sh), on the browser's platform layer and WebGL2, without
# SDL or libepoxy.
set(PATHFALL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The libraries built for WebAssembly")
foreach(lib libBulletDynamics.a libsqlite3.a libfreetype.a libpng16.a libz.a)
  if(NOT EXISTS "${PATHFALL_WEB_DEPS}/lib/${lib}")
    message(FATAL_ERROR "No WebAssembly ${lib} in ${PATHFALL_WEB_DEPS}/lib: run tools/web-deps.sh first")
  endif()
endforeach()

# emscripten's libc++ is older than the C++20 the code is written in; web/compat fills the gap.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# <stb/...> without the rest of the host's /usr/include.
include_directories(SYSTEM "${PATHFALL_WEB_DEPS}/include/stb")

# Code built for the browser and the desktop alike may throw (the JSON reader does).
add_compile_options(-fexceptions)
# The coroutines above run on libc++ 13's std::experimental names, which clang 14 warns about.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The targets the engine links on the desktop, standing for their browser counterparts.
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${PATHFALL_WEB_DEPS}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${PATHFALL_WEB_DEPS}/lib/libBulletDynamics.a"
                      "${PATHFALL_WEB_DEPS}/lib/libBulletCollision.a" "${PATHFALL_WEB_DEPS}/lib/libLinearMath.a")
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE "${PATHFALL_WEB_DEPS}/include/sqlite")
target_link_libraries(SQLite::SQLite3 INTERFACE "${PATHFALL_WEB_DEPS}/lib/libsqlite3.a")
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE "${PATHFALL_WEB_DEPS}/include/zlib")
target_link_libraries(ZLIB::ZLIB INTERFACE "${PATHFALL_WEB_DEPS}/lib/libz.a")
add_library(Freetype::Freetype INTERFACE IMPORTED)
target_include_directories(Freetype::Freetype INTERFACE "${PATHFALL_WEB_DEPS}/include/freetype2")
target_link_libraries(Freetype::Freetype INTERFACE "${PATHFALL_WEB_DEPS}/lib/libfreetype.a" ZLIB::ZLIB)
add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG INTERFACE "${PATHFALL_WEB_DEPS}/include/png")
target_link_libraries(PNG::PNG INTERFACE "${PATHFALL_WEB_DEPS}/lib/libpng16.a" ZLIB::ZLIB)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${PATHFALL_WEB_DEPS}/include/json")
# WebGL2 comes with emscripten; there is no SDL and no libepoxy in the browser build.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(SDL2::SDL2 INTERFACE IMPORTED)

set(PATHFALL_CONTENT_DIR "/content")
add_subdirectory(engine)
add_subdirectory(game)

# The desktop's SDL window and offscreen context give way to the browser's platform layer.
function(pathfall_drop_sources target regex)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources EXCLUDE REGEX "${regex}")
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()
pathfall_drop_sources(engine "/engine/platform/(Platform|PlatformEvents)\\.cpp$|/engine/render/OffscreenContext\\.cpp$|/engine/sdl/")

set(PATHFALL_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page and what it loads go")
add_executable(pathfall "${CMAKE_SOURCE_DIR}/app/WebMain.cpp")
target_link_libraries(pathfall PRIVATE game)
set_target_properties(pathfall PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PATHFALL_WEB_OUT}")
# The UI font goes in cut down to the glyphs the game shows (tools/web-font-subset.py), where the
# game looks for the system's copy.
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(web_font_subset "${CMAKE_BINARY_DIR}/web-font/DejaVuSans.ttf")
file(GLOB_RECURSE web_text_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/game/*.cpp" "${CMAKE_SOURCE_DIR}/game/*.h"
     "${CMAKE_SOURCE_DIR}/engine/*.cpp" "${CMAKE_SOURCE_DIR}/engine/*.h" "${CMAKE_SOURCE_DIR}/content/*.json")
add_custom_command(OUTPUT "${web_font_subset}"
  COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web-font-subset.py" --font "${web_font}" --out "${web_font_subset}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web-font-subset.py" "${web_font}" ${web_text_sources}
  COMMENT "Cutting the UI font down to the game's glyphs")
add_custom_target(web-font DEPENDS "${web_font_subset}")
add_dependencies(pathfall web-font)
target_link_options(pathfall PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  -sENVIRONMENT=web
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file *.py"
  "SHELL:--preload-file ${web_font_subset}@${web_font}")
set_property(TARGET pathfall APPEND PROPERTY LINK_DEPENDS "${web_font_subset}")
# The page, its icons, the build list, the service worker and the precompressed copies go beside
# the WebAssembly after every build (web/finish-build.py makes only what is out of date).
add_custom_target(web-files ALL
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/finish-build.py" --out "${PATHFALL_WEB_OUT}"
  DEPENDS pathfall
  COMMENT "Finishing the page: icons, build list, service worker, compressed copies")
# The content is packed at link time, so an edited scene links again.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*.json")
set_property(TARGET pathfall APPEND PROPERTY LINK_DEPENDS ${web_content})
