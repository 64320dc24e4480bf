# Compiler warnings shared by every target of the project.
function(tuffet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
