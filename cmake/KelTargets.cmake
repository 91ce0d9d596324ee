# Helpers that keep every target of the project built the same way.

function(kel_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per layer, made of every source file in its folder.
# The repository root is the include root: #include "engine/foundation/X.h".
function(kel_layer_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    # A layer that has no sources yet still links as a library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${empty} "")
    list(APPEND sources ${empty})
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  kel_target_warnings(${target})
endfunction()

# Environment every test and tool run gets, so that nothing needs a display
# or a sound card: SDL's offscreen video with the software renderer and
# OpenAL Soft's null backend.
set(KEL_HEADLESS_ENV
  "SDL_VIDEODRIVER=offscreen"
  "SDL_RENDER_DRIVER=software"
  "SDL_AUDIODRIVER=dummy"
  "KEL_MESSAGES_TO_STDERR=1"
  "ALSOFT_DRIVERS=null"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/sanitizers/lsan.supp:print_suppressions=0"
  "KEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# One GoogleTest executable per tests/<folder>/test_<name>.cpp. Each test
# runs in its own empty working folder, because the engine makes a
# Resources folder beneath the current directory and enters it.
function(kel_add_test_file file)
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file})
  target_link_libraries(${name} PRIVATE kel_test_support ${ARGN})
  kel_target_warnings(${name})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/work/${name})
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${KEL_HEADLESS_ENV}" TIMEOUT 300)
endfunction()
