# The built-in file table: its images drawn by tools/romdisk at build time
# (the particle shapes and the debug font's glyph sheet, from DejaVu Sans)
# into a source of the engine.
find_file(TUFFET_DEBUG_FONT_FACE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
add_executable(romdisk ${PROJECT_SOURCE_DIR}/tools/romdisk/romdisk_main.cpp
  ${PROJECT_SOURCE_DIR}/engine/particles/particle_shapes.cpp
  ${PROJECT_SOURCE_DIR}/engine/gfx/general_font_table.cpp ${TUFFET_SANITIZER_SOURCES})
target_include_directories(romdisk PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(romdisk PRIVATE Freetype::Freetype)
tuffet_warnings(romdisk)
set(TUFFET_ROM_DISK_SOURCE ${CMAKE_BINARY_DIR}/generated/rom_disk_table.cpp)
add_custom_command(OUTPUT ${TUFFET_ROM_DISK_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND romdisk ${TUFFET_ROM_DISK_SOURCE} ${TUFFET_DEBUG_FONT_FACE}
  DEPENDS romdisk
  COMMENT "Drawing the built-in file table")
target_sources(tuffet_engine PRIVATE ${TUFFET_ROM_DISK_SOURCE})
