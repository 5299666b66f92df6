find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

if(THAICHESS_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(THAICHESS_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Standalone Asio is header-only. Its settings hold for every translation unit
# of the build, not only for those that link thaichess_asio, because Asio's
# inline functions must be the same in every object that includes it.
# ASIO_DISABLE_STD_ALIGNED_ALLOC in particular: Asio decides between
# aligned_alloc/free and operator new/delete for its recycled handler memory
# from a libstdc++ macro that is only defined once some standard header was
# included, so a file that includes Asio first would pair differently from the
# others and the linker may join an allocation of one kind to a release of the
# other.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_compile_definitions(ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
add_library(thaichess_asio INTERFACE)
target_include_directories(thaichess_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_link_libraries(thaichess_asio INTERFACE Threads::Threads)

# Command-line tools' options.
find_package(CLI11 CONFIG REQUIRED)

# Desktop backend: window, renderer, Thai text shaping, images, sound.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)

# Reference servers: HTTP(S) listeners, storage, captcha pictures; libcurl
# drives them in the tests as the game client does.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(GD REQUIRED IMPORTED_TARGET gdlib)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
