# The Debian packages the engine calls, gathered into one interface target.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(SDL2 REQUIRED)
find_package(box2d REQUIRED)
find_package(double-conversion REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(PCRE REQUIRED IMPORTED_TARGET libpcre)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)

add_library(tuffet_deps INTERFACE)
target_link_libraries(tuffet_deps INTERFACE
  Threads::Threads ${CMAKE_DL_LIBS}
  ZLIB::ZLIB PNG::PNG JPEG::JPEG GIF::GIF Freetype::Freetype CURL::libcurl
  OpenGL::GL OpenGL::EGL SDL2::SDL2
  box2d::box2d double-conversion::double-conversion
  PkgConfig::LIBZIP PkgConfig::JSONC PkgConfig::OGG PkgConfig::TREMOR PkgConfig::PCRE PkgConfig::MPG123
  PkgConfig::UTF8PROC)
