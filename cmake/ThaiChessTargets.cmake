# Shared helpers for the subsystem libraries, tests and benchmarks.

set(THAICHESS_WARNINGS -Wall -Wextra)

# Applies the project's warnings and include root to a target.
function(thaichess_target_defaults target)
  target_compile_options(${target} PRIVATE ${THAICHESS_WARNINGS})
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
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources} ${headers})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    thaichess_target_defaults(${ARG_NAME})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable made of every *_test.cpp in one folder.
#   thaichess_test_dir(DIR <folder> NAME <exe> LIBS <targets...>)
function(thaichess_test_dir)
  cmake_parse_arguments(ARG "" "DIR;NAME" "LIBS" ${ARGN})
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
  thaichess_target_defaults(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
