# The browser build (emcmake cmake -S . -B build-web; scripts/web.sh drives it). Everything the
# desktop build makes from system libraries comes from elsewhere here:
#  - the header-only libraries (nlohmann, glm, fmt, spdlog, CLI11, stb, tweeny) from a folder of
#    links to their Debian headers, never the whole /usr/include (glibc's headers would shadow
#    emscripten's libc);
#  - SQLite from its amalgamation in web/node_modules (the npm package better-sqlite3, pinned in
#    web/package-lock.json; `npm ci --ignore-scripts` in web/ fetches it);
#  - OpenGL ES 3 (WebGL 2) straight from emscripten, through web/include/epoxy/gl.h;
#  - the window, input, audio and services from engine/web/ (emscripten's html5.h).
#
# Outputs, in the build folder:
#  site/            the static site: index.html, talvrix.js/.wasm/.data, the manifest, its icons
#                   and the service worker
#  talvrix-node.js  the headless program for node (direct file access), to time a level
#                   against the native one
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/Web.cmake is the emscripten build: configure with emcmake")
endif()

set(TALVRIX_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(TALVRIX_SITE_DIR ${PROJECT_BINARY_DIR}/site)

# --- the header-only libraries, from a folder of their own
set(TALVRIX_WEB_HEADERS ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${TALVRIX_WEB_HEADERS})
foreach(library nlohmann glm fmt spdlog CLI stb tweeny)
  set(found "")
  foreach(root /usr/include /usr/local/include)
    if(IS_DIRECTORY ${root}/${library})
      set(found ${root}/${library})
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the header library '${library}' is missing (scripts/install-deps.sh installs it)")
  endif()
  if(NOT EXISTS ${TALVRIX_WEB_HEADERS}/${library})
    file(CREATE_LINK ${found} ${TALVRIX_WEB_HEADERS}/${library} SYMBOLIC)
  endif()
endforeach()

# --- SQLite's amalgamation
set(TALVRIX_SQLITE_DIR ${TALVRIX_WEB_DIR}/node_modules/better-sqlite3/deps/sqlite3)
if(NOT EXISTS ${TALVRIX_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite's source is missing: run `npm ci --ignore-scripts` in web/ "
                      "(scripts/web.sh build does)")
endif()
add_library(talvrix_web_sqlite STATIC ${TALVRIX_SQLITE_DIR}/sqlite3.c)
target_include_directories(talvrix_web_sqlite SYSTEM PUBLIC ${TALVRIX_SQLITE_DIR})
# One thread, no extensions to load; the store's WAL works over emscripten's memory-mapped files.
target_compile_definitions(talvrix_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                                      SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(talvrix_web_sqlite PRIVATE -O2 -w)

# --- the font travels with the content
set(TALVRIX_BUILD_FONTS_DIR ${PROJECT_BINARY_DIR}/assets/fonts)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS /usr/share/fonts/truetype/dejavu/${font})
    message(FATAL_ERROR "/usr/share/fonts/truetype/dejavu/${font} is missing (fonts-dejavu-core)")
  endif()
  configure_file(/usr/share/fonts/truetype/dejavu/${font} ${TALVRIX_BUILD_FONTS_DIR}/${font} COPYONLY)
endforeach()

# --- options every web target shares
add_library(talvrix_options INTERFACE)
# That libc++ has its coroutines only in std::experimental (web/include/coroutine).
target_compile_options(talvrix_options INTERFACE -Wall -Wextra -Wpedantic
                                                 -Wno-deprecated-experimental-coroutine)
if(TALVRIX_WERROR)
  target_compile_options(talvrix_options INTERFACE -Werror)
endif()
# C++ exceptions work as on desktop (the command line, the document readers and the standard
# library throw and catch them): WebAssembly's own exception handling, which costs nothing until
# something is thrown.
target_compile_options(talvrix_options INTERFACE -fwasm-exceptions)
target_link_options(talvrix_options INTERFACE -fwasm-exceptions)
target_include_directories(talvrix_options INTERFACE ${PROJECT_SOURCE_DIR})
target_include_directories(talvrix_options SYSTEM INTERFACE ${TALVRIX_WEB_DIR}/include
                                                            ${TALVRIX_WEB_HEADERS}
                                                            ${TALVRIX_WEB_HEADERS}/stb)
# The content is the preloaded package's /assets in the browser; the node program reads the
# source tree's, as the desktop build does.
target_compile_definitions(talvrix_options INTERFACE
  TALVRIX_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
  TALVRIX_INSTALLED_ASSETS_DIR="/assets"
  TALVRIX_BUILD_FONTS_DIR="${TALVRIX_BUILD_FONTS_DIR}"
  TALVRIX_VERSION="${PROJECT_VERSION}"
  GLM_FORCE_SILENT_WARNINGS FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

# --- the headless game: engine (but its GL, SDL and web back ends), sdk, game, app
file(GLOB_RECURSE TALVRIX_WEB_CORE_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/sdk/*.cpp
     ${PROJECT_SOURCE_DIR}/game/*.cpp)
list(FILTER TALVRIX_WEB_CORE_SOURCES EXCLUDE REGEX "/engine/(gl|sdl|web)/")
file(GLOB TALVRIX_WEB_APP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM TALVRIX_WEB_APP_SOURCES ${PROJECT_SOURCE_DIR}/app/main.cpp
     ${PROJECT_SOURCE_DIR}/app/Windowed.cpp)
add_library(talvrix_web_core STATIC ${TALVRIX_WEB_CORE_SOURCES} ${TALVRIX_WEB_APP_SOURCES})
target_link_libraries(talvrix_web_core PUBLIC talvrix_options talvrix_web_sqlite)

# --- the renderer (engine/gl, unchanged) and the browser platform
file(GLOB TALVRIX_GL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/gl/*.cpp)
file(GLOB TALVRIX_GL_SHADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/gl/shaders/*.glsl)
set(TALVRIX_GL_SHADER_HEADER ${PROJECT_BINARY_DIR}/generated/engine/gl/GlShaders.h)
add_custom_command(
  OUTPUT ${TALVRIX_GL_SHADER_HEADER}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${TALVRIX_GL_SHADER_HEADER} "-DSHADERS=${TALVRIX_GL_SHADERS}"
          -P ${PROJECT_SOURCE_DIR}/engine/gl/EmbedShaders.cmake
  DEPENDS ${TALVRIX_GL_SHADERS} ${PROJECT_SOURCE_DIR}/engine/gl/EmbedShaders.cmake
  COMMENT "Embedding the OpenGL shaders"
  VERBATIM)
file(GLOB TALVRIX_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/web/*.cpp)
add_library(talvrix_web_window STATIC ${TALVRIX_GL_SOURCES} ${TALVRIX_GL_SHADER_HEADER}
                                      ${TALVRIX_WEB_PLATFORM_SOURCES})
target_link_libraries(talvrix_web_window PUBLIC talvrix_web_core)
target_include_directories(talvrix_web_window PRIVATE ${PROJECT_BINARY_DIR}/generated)

# --- the browser program
set(TALVRIX_WEB_LINK
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,MEMFS,addRunDependency,removeRunDependency,UTF8ToString]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_htons,_ntohs,_talvrix_status,_talvrix_checkpoint]
  -lidbfs.js
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  "--preload-file=${TALVRIX_BUILD_FONTS_DIR}@/assets/fonts")
file(GLOB_RECURSE TALVRIX_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
add_executable(talvrix_web app/web/WebMain.cpp app/web/WebProbe.cpp)
target_link_libraries(talvrix_web PRIVATE talvrix_web_window)
target_link_options(talvrix_web PRIVATE ${TALVRIX_WEB_LINK})
set_target_properties(talvrix_web PROPERTIES OUTPUT_NAME talvrix SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${TALVRIX_SITE_DIR}
                      LINK_DEPENDS "${TALVRIX_ASSET_FILES}")

# --- node programs: the headless game, and the icon painter the site's icons come from
set(TALVRIX_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
                      -sEXIT_RUNTIME=1
                      # this emscripten's socket calls need them and do not pull them in
                      -sEXPORTED_FUNCTIONS=[_main,_htons,_ntohs])
add_executable(talvrix_node app/web/NodeMain.cpp)
target_link_libraries(talvrix_node PRIVATE talvrix_web_core)
target_link_options(talvrix_node PRIVATE ${TALVRIX_NODE_LINK})
set_target_properties(talvrix_node PROPERTIES OUTPUT_NAME talvrix-node SUFFIX .js)

add_executable(talvrix_icon app/web/IconMain.cpp)
target_link_libraries(talvrix_icon PRIVATE talvrix_web_core)
target_link_options(talvrix_icon PRIVATE ${TALVRIX_NODE_LINK})
set_target_properties(talvrix_icon PROPERTIES OUTPUT_NAME talvrix-icon SUFFIX .js)

# --- the rest of the site: page, icons, manifest, service worker (its cache named by a hash of
# every file it serves, so a new build replaces the old cache)
if(NOT NODE_JS_EXECUTABLE)
  find_program(NODE_JS_EXECUTABLE node REQUIRED)
endif()
file(GLOB TALVRIX_SITE_SOURCES CONFIGURE_DEPENDS ${TALVRIX_WEB_DIR}/site/*)
add_custom_command(
  OUTPUT ${TALVRIX_SITE_DIR}/icon-192.png ${TALVRIX_SITE_DIR}/icon-512.png
  COMMAND ${NODE_JS_EXECUTABLE} $<TARGET_FILE:talvrix_icon> ${TALVRIX_SITE_DIR}/icon-192.png 192
  COMMAND ${NODE_JS_EXECUTABLE} $<TARGET_FILE:talvrix_icon> ${TALVRIX_SITE_DIR}/icon-512.png 512
  DEPENDS talvrix_icon
  COMMENT "Painting the site's icons"
  VERBATIM)
add_custom_target(talvrix_site ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${TALVRIX_WEB_DIR}/site -DSITE=${TALVRIX_SITE_DIR}
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/WebSite.cmake
  DEPENDS talvrix_web ${TALVRIX_SITE_DIR}/icon-192.png ${TALVRIX_SITE_DIR}/icon-512.png
          ${TALVRIX_SITE_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/WebSite.cmake
  COMMENT "Writing the site's page, manifest and service worker"
  VERBATIM)
