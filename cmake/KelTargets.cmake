# Helpers that keep every target of the project built the same way.

function(kel_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per component folder, made of every source file in
# it, linking only the libraries of the folders below it. The repository
# root is the include root: #include "engine/foundation/core/X.h".
# Each library records its folder and its direct dependencies, which the
# layering check (tests/layering) compares with the includes.
set_property(GLOBAL PROPERTY KEL_FOLDER_LIBRARIES "")
function(kel_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX
    KEL_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  kel_target_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY KEL_FOLDER_LIBRARIES ${target})
endfunction()

# A layer: an interface library that links every folder library of the
# layer, for the programs (tests, tools, benchmarks) that use all of it.
function(kel_layer target)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${ARGN})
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
  "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/sanitizers/tsan.supp:halt_on_error=0:second_deadlock_stack=1"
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
  # The discovered tests' ENVIRONMENT property passes through a script that
  # splits lists, so only its first variable would reach a test: the test
  # program is started through `cmake -E env` with all of them instead
  # (the property stays for the listing step).
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${KEL_HEADLESS_ENV}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${KEL_HEADLESS_ENV}" TIMEOUT 300)
endfunction()

# Writes the table of folder libraries, their folders and the folders each
# may include (its own and those of every library it links, transitively)
# for cmake/CheckLayers.cmake. Call once, after every folder is added.
function(kel_write_layer_table file)
  get_property(libs GLOBAL PROPERTY KEL_FOLDER_LIBRARIES)
  set(text "set(KEL_LAYER_LIBS ${libs})\n")
  foreach(lib IN LISTS libs)
    set(allowed "")
    set(todo ${lib})
    set(seen "")
    while(todo)
      list(POP_FRONT todo current)
      if(current IN_LIST seen OR NOT current IN_LIST libs)
        continue()
      endif()
      list(APPEND seen ${current})
      get_target_property(folder ${current} KEL_FOLDER)
      list(APPEND allowed ${folder})
      get_target_property(deps ${current} LINK_LIBRARIES)
      if(deps)
        list(APPEND todo ${deps})
      endif()
    endwhile()
    get_target_property(folder ${lib} KEL_FOLDER)
    string(APPEND text "set(KEL_LAYER_${lib}_DIR ${folder})\n")
    string(APPEND text "set(KEL_LAYER_${lib}_ALLOWED ${allowed})\n")
  endforeach()
  # Written only when it changes, so a configure step touches nothing.
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()
