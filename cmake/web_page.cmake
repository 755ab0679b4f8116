# The page of the browser build, in build-web/web/: index.html (from web/shell.html), the
# program's script and WebAssembly, and the packed assets with the font. marivo-server
# --web serves the folder (and its .br/.gz copies, made here).

set(web_out "${CMAKE_BINARY_DIR}/web")
file(MAKE_DIRECTORY "${web_out}")
set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${font_dir}/${font}")
    message(FATAL_ERROR "${font_dir}/${font} is missing: scripts/web installs fonts-dejavu-core")
  endif()
endforeach()

add_executable(marivo src/app/web/web_main.cpp)
# EM_ASM's JavaScript names its arguments $0, $1, ...
set_source_files_properties(src/app/web/web_main.cpp PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
target_link_libraries(marivo PRIVATE marivo_app marivo_web marivo_warnings)
set_target_properties(marivo PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${web_out}")
set(web_assets "${CMAKE_SOURCE_DIR}/assets")
target_link_options(marivo PRIVATE
  -O2
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s TOTAL_STACK=1048576"
  "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s MINIFY_HTML=0"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/marivo_library.js"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['marivo_sdl_needs']"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency','ccall','stringToUTF8','dynCall','FS_createPath','FS_createDataFile','FS_createPreloadedFile']"
  -lidbfs.js
  -lwebsocket.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/marivo_pre.js"
  "SHELL:--preload-file ${web_assets}/data@/assets/data"
  "SHELL:--preload-file ${web_assets}/art@/assets/art"
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_property(TARGET marivo APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/marivo_pre.js" "${CMAKE_SOURCE_DIR}/web/marivo_library.js")
# The assets are packed when the program is linked: a changed file relinks it.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS "${web_assets}/data/*" "${web_assets}/art/*")
set_property(TARGET marivo APPEND PROPERTY LINK_DEPENDS ${packed_assets})

# The sounds come in a package of their own, fetched once the first screen is drawn: the
# first screen waits only for the program, the pictures, the data and the font.
file(GLOB_RECURSE sounds CONFIGURE_DEPENDS "${web_assets}/sound/*")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT "${web_out}/sound.data" "${web_out}/sound.js"
  COMMAND "${Python3_EXECUTABLE}" "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py" "${web_out}/sound.data"
          --preload "${web_assets}/sound@/assets/sound" "--js-output=${web_out}/sound.js"
  DEPENDS ${sounds} VERBATIM)
add_custom_target(marivo_web_sounds ALL DEPENDS "${web_out}/sound.data" "${web_out}/sound.js")

# Precompressed copies beside each file the page loads.
find_program(BROTLI brotli)
find_program(GZIP gzip REQUIRED)
set(compress_commands)
foreach(file index.html index.js index.wasm index.data sound.js sound.data)
  if(BROTLI)
    list(APPEND compress_commands COMMAND "${BROTLI}" -f -q 9 -o "${web_out}/${file}.br" "${web_out}/${file}")
  endif()
  list(APPEND compress_commands COMMAND "${GZIP}" -9 -k -f -n "${web_out}/${file}")
endforeach()
add_dependencies(marivo marivo_web_sounds)
add_custom_command(TARGET marivo POST_BUILD ${compress_commands} VERBATIM)
