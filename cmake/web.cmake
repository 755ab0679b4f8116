# The browser build (emscripten, through the `web` preset and scripts/web): the libraries
# come from the sysroot scripts/web builds from Debian's source packages
# (MARIVO_WEB_SYSROOT); the header-only libraries are the machine's own Debian headers,
# seen through a folder that holds only them (the rest of /usr/include is the desktop's).

set(MARIVO_WEB_SYSROOT "$ENV{MARIVO_WEB_SYSROOT}" CACHE PATH "SDL2, SDL2_image, SDL2_ttf and FreeType built for the browser")
if(NOT EXISTS "${MARIVO_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in '${MARIVO_WEB_SYSROOT}': build with scripts/web")
endif()

add_library(marivo_web_sdl INTERFACE)
target_include_directories(marivo_web_sdl SYSTEM INTERFACE "${MARIVO_WEB_SYSROOT}/include" "${MARIVO_WEB_SYSROOT}/include/SDL2")
target_link_libraries(marivo_web_sdl INTERFACE
  "${MARIVO_WEB_SYSROOT}/lib/libSDL2_image.a" "${MARIVO_WEB_SYSROOT}/lib/libSDL2_ttf.a"
  "${MARIVO_WEB_SYSROOT}/lib/libfreetype.a" "${MARIVO_WEB_SYSROOT}/lib/libSDL2.a")
add_library(PkgConfig::SDL2 ALIAS marivo_web_sdl)
if(NOT EXISTS "${MARIVO_WEB_SYSROOT}/lib/libcrypto.a")
  message(FATAL_ERROR "No libcrypto in '${MARIVO_WEB_SYSROOT}': build with scripts/web")
endif()
add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION "${MARIVO_WEB_SYSROOT}/lib/libcrypto.a")
target_include_directories(OpenSSL::Crypto SYSTEM INTERFACE "${MARIVO_WEB_SYSROOT}/include")

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir nlohmann CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/web installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()
add_library(marivo_web_host_headers INTERFACE)
target_include_directories(marivo_web_host_headers SYSTEM INTERFACE "${host_headers}")
add_library(nlohmann_json::nlohmann_json ALIAS marivo_web_host_headers)
add_library(Threads::Threads INTERFACE IMPORTED)

# C++ exceptions are caught (the command line's parser and the data files' readers throw);
# SSE2 intrinsics map to WebAssembly's SIMD, which every current browser has.
add_compile_options(-fexceptions -msimd128 -msse2)
add_link_options(-fexceptions)

# Debian's emscripten runs its JavaScript tools with the node on PATH, which may be a node
# from outside Debian that does not look in Debian's module folder (where acorn lives).
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
