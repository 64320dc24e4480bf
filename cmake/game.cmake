# The game: its music encoded as Ogg Vorbis, its data file "game.ios" and its
# start-up splash "splash.png" written beside the program and its link record
# generated from the same tables in tools/gamegen, and the game's compiled
# code with that link record.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

# The encoder links only the Vorbis encoder: the engine's decoder uses the
# same function names.
add_executable(encode_music ${PROJECT_SOURCE_DIR}/tools/gamegen/encode_music_main.cpp)
target_link_libraries(encode_music PRIVATE PkgConfig::VORBISENC)
tuffet_warnings(encode_music)

add_executable(gamegen ${PROJECT_SOURCE_DIR}/tools/gamegen/gamegen_main.cpp)
target_link_libraries(gamegen PRIVATE tuffet_tools)
tuffet_warnings(gamegen)

# Rewrites the committed layout table (run by hand, once).
add_executable(decorate_layout ${PROJECT_SOURCE_DIR}/tools/gamegen/decorate_layout_main.cpp)
target_link_libraries(decorate_layout PRIVATE tuffet_tools)
tuffet_warnings(decorate_layout)

set(TUFFET_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(TUFFET_GAME_FILE ${CMAKE_BINARY_DIR}/game.ios)
set(TUFFET_SPLASH_FILE ${CMAKE_BINARY_DIR}/splash.png)
set(TUFFET_MUSIC)
foreach(track 0 1 2 3)
  list(APPEND TUFFET_MUSIC ${TUFFET_GENERATED}/music_${track}.ogg)
  add_custom_command(OUTPUT ${TUFFET_GENERATED}/music_${track}.ogg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TUFFET_GENERATED}
    COMMAND encode_music ${track} ${TUFFET_GENERATED}/music_${track}.ogg
    DEPENDS encode_music
    COMMENT "Encoding music track ${track}")
endforeach()
add_custom_command(OUTPUT ${TUFFET_GAME_FILE} ${TUFFET_GENERATED}/game_link.cpp ${TUFFET_GENERATED}/game_ids.h
                          ${TUFFET_SPLASH_FILE}
  COMMAND gamegen ${TUFFET_GAME_FILE} ${TUFFET_GENERATED}/game_link.cpp ${TUFFET_GENERATED}/game_ids.h
          ${TUFFET_SPLASH_FILE} ${TUFFET_MUSIC}
  DEPENDS gamegen ${TUFFET_MUSIC}
  COMMENT "Writing the game's data file, link record and splash")
add_custom_target(game_data ALL DEPENDS ${TUFFET_GAME_FILE} ${TUFFET_GENERATED}/game_link.cpp ${TUFFET_SPLASH_FILE})

# The game's compiled code: every function of game/ and the generated link
# record, as objects, so every function the link record refers to weakly is
# in the program.
file(GLOB_RECURSE TUFFET_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
add_library(tuffet_game OBJECT ${TUFFET_GAME_SOURCES} ${TUFFET_GENERATED}/game_link.cpp)
target_include_directories(tuffet_game PUBLIC ${CMAKE_BINARY_DIR})
target_link_libraries(tuffet_game PUBLIC tuffet_engine)
add_dependencies(tuffet_game game_data)
tuffet_warnings(tuffet_game)
