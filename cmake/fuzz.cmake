# libFuzzer targets (clang only): every fuzz/<name>_fuzz.cpp becomes one
# program <name>_fuzz. With TUFFET_FUZZ on, all code is built with fuzzer
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer; fuzz_seeds writes
# the targets' seeds.
option(TUFFET_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TUFFET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TUFFET_FUZZ needs clang (libFuzzer); configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)

  function(tuffet_add_fuzz_targets)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    foreach(src ${sources})
      get_filename_component(name ${src} NAME_WE)
      add_executable(${name} ${src})
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${name} PRIVATE tuffet_engine)
      if(TARGET tuffet_tools)
        target_link_libraries(${name} PRIVATE tuffet_tools)
      endif()
      tuffet_warnings(${name})
    endforeach()
    # The program that writes every target's seeds from the tests' writers.
    add_executable(fuzz_seeds ${PROJECT_SOURCE_DIR}/fuzz/fuzz_seeds.cpp ${PROJECT_SOURCE_DIR}/fuzz/fuzz_seeds_main.cpp
                   ${PROJECT_SOURCE_DIR}/tests/sprite/image_fixtures.cpp)
    target_include_directories(fuzz_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_seeds PRIVATE tuffet_tools tuffet_engine)
    tuffet_warnings(fuzz_seeds)
  endfunction()
  # The engine and tool libraries are defined further down the top file.
  cmake_language(DEFER CALL tuffet_add_fuzz_targets)
endif()
