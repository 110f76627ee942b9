# Helpers shared by every folder's CMakeLists.txt.

set(POMVEX_WARNINGS -Wall -Wextra)

# Adds each folder below ROOT (recursively) that has a CMakeLists.txt.
function(pomvex_add_subdirectories root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
       ${CMAKE_SOURCE_DIR}/${root}/*CMakeLists.txt)
  list(SORT lists)
  foreach(f ${lists})
    get_filename_component(dir ${f} DIRECTORY)
    if(NOT dir STREQUAL "")
      if((dir MATCHES "^tests" AND NOT POMVEX_BUILD_TESTS) OR (dir MATCHES "^bench" AND NOT POMVEX_BUILD_BENCH))
        continue()
      endif()
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# pomvex_library(NAME DEPS <targets...>): a static library of the folder's sources.
# Headers are included by their path from the repository root: #include "engine/core/GameObject.h".
function(pomvex_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Header-only folder.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${POMVEX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# pomvex_test(NAME DEPS <targets...> [LABELS <labels...>]): one GoogleTest program of the folder's sources,
# registered with CTest. The label "threads" marks programs the ThreadSanitizer build (preset tsan) runs;
# each of them joins the target pomvex_thread_tests, which that preset builds, because CTest passes
# over a program that was never built without a word.
if(NOT TARGET pomvex_thread_tests)
  add_custom_target(pomvex_thread_tests)
endif()
function(pomvex_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${POMVEX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE POMVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(properties ENVIRONMENT "POMVEX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(pomvex_thread_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# pomvex_bench(NAME DEPS <targets...>): one Google Benchmark program of the folder's sources.
function(pomvex_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${POMVEX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE POMVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
