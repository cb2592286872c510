# The browser build: the engine, the game and the web backend compiled with emscripten into
# carworks.js and carworks.wasm, the content preloaded as carworks.data with the SVG art
# replaced by PNG atlases (made by tools/atlas, built for this machine on the way), the sounds
# encoded as Ogg Vorbis and without the font (the browser draws texts with its own), and the
# page's own shell (web/index.html) copied beside them. No tests or benchmarks here: those run
# in the default build.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# nlohmann's json is header-only; emscripten's sysroot has no copy, and the system's include
# folder cannot be added whole, so its headers are copied into the build folder.
find_path(CARWORKS_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)
file(COPY "${CARWORKS_JSON_INCLUDE}/nlohmann" DESTINATION "${CMAKE_BINARY_DIR}/json-include")
add_library(carworks_json INTERFACE)
target_include_directories(carworks_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/json-include"
  # emscripten's libc++ has coroutines only under <experimental/coroutine>.
  "${CMAKE_SOURCE_DIR}/cmake/web-compat")

# The download counts for more than the last bit of speed (a frame is light work here): built
# for size, the program is a quarter smaller.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Os")

function(carworks_warnings target)
  # The compiler warns that it still finds coroutines under std::experimental (cmake/web-compat).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine)
endfunction()

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/web/*.cpp)
add_library(carworks_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(carworks_platform PUBLIC src)
target_link_libraries(carworks_platform PUBLIC carworks_json)
target_compile_definitions(carworks_platform PRIVATE CARWORKS_VERSION="${PROJECT_VERSION}")
carworks_warnings(carworks_platform)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/frontend/*.cpp src/toolkit/*.cpp src/stages/*.cpp src/ads/*.cpp src/autoplay/*.cpp
  src/game/*.cpp)
add_library(carworks_game STATIC ${GAME_SOURCES})
target_link_libraries(carworks_game PUBLIC carworks_platform)
carworks_warnings(carworks_game)

# A tool of tools/DIR built for the host (not with emscripten), as DIR-tool/BINARY, to be run
# while the web build is made.
include(ExternalProject)
function(carworks_host_tool target dir binary)
  ExternalProject_Add(${target}
    SOURCE_DIR "${CMAKE_SOURCE_DIR}/tools/${dir}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/${dir}-tool"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON  # its own build knows when the tool's sources changed
    BUILD_BYPRODUCTS "${CMAKE_BINARY_DIR}/${dir}-tool/${binary}"
    INSTALL_COMMAND "")
endfunction()

# The art: the packer, run on content/sprites.
carworks_host_tool(carworks_atlas_tool atlas carworks_atlas)
file(GLOB_RECURSE SPRITE_FILES CONFIGURE_DEPENDS content/sprites/*.svg content/sprites/*.png)
file(GLOB SCENE_FILES CONFIGURE_DEPENDS content/scenes/*.json)
set(ATLAS_INDEX "${CMAKE_BINARY_DIR}/atlas/atlas.json")
add_custom_command(OUTPUT "${ATLAS_INDEX}"
  COMMAND "${CMAKE_BINARY_DIR}/atlas-tool/carworks_atlas" --out "${CMAKE_BINARY_DIR}/atlas"
    --scenes "${CMAKE_SOURCE_DIR}/content/scenes" "${CMAKE_SOURCE_DIR}/content/sprites"
  DEPENDS carworks_atlas_tool "${CMAKE_BINARY_DIR}/atlas-tool/carworks_atlas" ${SPRITE_FILES}
    ${SCENE_FILES}
  COMMENT "Packing the art into atlases"
  VERBATIM)
add_custom_target(carworks_atlas_pages DEPENDS "${ATLAS_INDEX}")

add_executable(carworks src/web_main.cpp)
add_dependencies(carworks carworks_atlas_pages)
set_target_properties(carworks PROPERTIES LINK_DEPENDS "${ATLAS_INDEX}")
set_target_properties(carworks PROPERTIES SUFFIX ".js")
target_link_libraries(carworks PRIVATE carworks_game)
target_link_options(carworks PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/sounds/recipes"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/sprites"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/fonts"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/atlas@/content/atlas"
  "SHELL:-s MIN_WEBGL_VERSION=2"
  "SHELL:-s MAX_WEBGL_VERSION=2"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:-s ENVIRONMENT=web")
carworks_warnings(carworks)

# ---- Sounds ---------------------------------------------------------------------------------
# The clips are made from their recipes as in the default build, by the synthesiser built for
# the host (as the packer is), then encoded as Ogg Vorbis (oggenc, from scripts/install-deps.sh
# --web), a tenth of the WAVs' size, and preloaded as /content/sounds/NAME.ogg.
find_program(CARWORKS_OGGENC oggenc NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(HOST_SOUNDGEN "${CMAKE_BINARY_DIR}/soundgen-tool/carworks_soundgen")
carworks_host_tool(carworks_soundgen_tool soundgen carworks_soundgen)

file(GLOB SOUND_RECIPES CONFIGURE_DEPENDS content/sounds/recipes/*.json)
set(WEB_SOUNDS "${CMAKE_BINARY_DIR}/sounds")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/wav" "${WEB_SOUNDS}")
set(SOUND_FILES "")
foreach(recipe IN LISTS SOUND_RECIPES)
  get_filename_component(sound "${recipe}" NAME_WLE)
  set(ogg "${WEB_SOUNDS}/${sound}.ogg")
  add_custom_command(OUTPUT "${ogg}"
    COMMAND "${HOST_SOUNDGEN}" --out "${CMAKE_BINARY_DIR}/wav" "${recipe}"
    COMMAND "${CARWORKS_OGGENC}" --quiet --quality 2 --output "${ogg}"
      "${CMAKE_BINARY_DIR}/wav/${sound}.wav"
    DEPENDS carworks_soundgen_tool "${HOST_SOUNDGEN}" "${recipe}"
    COMMENT "Making sound ${sound}.ogg"
    VERBATIM)
  list(APPEND SOUND_FILES "${ogg}")
endforeach()
add_custom_target(carworks_sounds DEPENDS ${SOUND_FILES})
add_dependencies(carworks carworks_sounds)
target_link_options(carworks PRIVATE "SHELL:--preload-file ${WEB_SOUNDS}@/content/sounds")
# The data package is written at link time: a remade clip links the program again.
set_property(TARGET carworks APPEND PROPERTY LINK_DEPENDS ${SOUND_FILES})

add_custom_target(carworks_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html"
    "${CMAKE_BINARY_DIR}/index.html"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html")
