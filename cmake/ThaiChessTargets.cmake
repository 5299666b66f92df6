# Shared helpers for the subsystem libraries, tests and benchmarks.

set(THAICHESS_WARNINGS -Wall -Wextra)
option(THAICHESS_WARNINGS_AS_ERRORS "Turn every compiler warning into an error" OFF)
if(THAICHESS_WARNINGS_AS_ERRORS)
  list(APPEND THAICHESS_WARNINGS -Werror)
endif()

# Records that `target`'s sources live in `dir`, for the layer check (see
# ThaiChessLayers.cmake).
function(thaichess_register_layer target dir)
  set_property(GLOBAL APPEND PROPERTY THAICHESS_LAYER_TARGETS ${target})
  set_property(GLOBAL PROPERTY THAICHESS_LAYER_DIR_${target} ${dir})
endfunction()

# Applies the project's warnings to a target and registers it with the layer
# check under the calling folder.
function(thaichess_target_defaults target)
  target_compile_options(${target} PRIVATE ${THAICHESS_WARNINGS})
  get_property(registered GLOBAL PROPERTY THAICHESS_LAYER_DIR_${target} SET)
  if(NOT registered)
    thaichess_register_layer(${target} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

# A library built from every .cpp below the calling folder (or below its
# subfolder DIR).
#   thaichess_subsystem_library(NAME <lib> [DIR <subfolder>] [DEPS <targets...>])
function(thaichess_subsystem_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "DEPS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(root ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h)
  thaichess_register_layer(${ARG_NAME} ${root})
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources} ${headers})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    thaichess_target_defaults(${ARG_NAME})
  else()
    add_library(${ARG_NAME} INTERFACE ${headers})
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable made of every .cpp in one folder.
#   thaichess_test_dir(DIR <folder> NAME <exe> LIBS <targets...> [NEEDS <programs...>] [THREADED])
# THREADED labels its tests "threaded" (the thread sanitizer's run) and adds
# the executable to the target threaded_tests.
# NEEDS names programs that the tests run; they are built before the tests
# and their paths reach the tests as THAICHESS_<PROGRAM>_PATH (upper case,
# "-" as "_").
function(thaichess_test_dir)
  cmake_parse_arguments(ARG "THREADED" "DIR;NAME" "LIBS;NEEDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE
    THAICHESS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    THAICHESS_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
  foreach(program IN LISTS ARG_NEEDS)
    string(TOUPPER ${program} macro)
    string(REPLACE "-" "_" macro ${macro})
    add_dependencies(${ARG_NAME} ${program})
    target_compile_definitions(${ARG_NAME} PRIVATE THAICHESS_${macro}_PATH="$<TARGET_FILE:${program}>")
  endforeach()
  thaichess_register_layer(${ARG_NAME} ${ARG_DIR})
  thaichess_target_defaults(${ARG_NAME})
  set(labels "")
  if(ARG_THREADED)
    set(labels threaded)
    set_property(GLOBAL APPEND PROPERTY THAICHESS_THREADED_TESTS ${ARG_NAME})
  endif()
  # Parameterised cases are named by their suites' name generators; the
  # printed parameter (often a byte dump with addresses) stays out of the name.
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES TIMEOUT 300 LABELS "${labels}")
endfunction()
