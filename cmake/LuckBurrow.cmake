# Shared helpers for our own targets: warnings as errors apply to our code only.
set(LB_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
# GCC 12 reports false overlaps inside std::string at -O2 and above (GCC bug 105329); clang has no
# such warning and no such flag.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND LB_WARNINGS -Wno-restrict)
endif()
# A node's init(arguments) hides Node::init() on purpose (objects are made through create with
# their own init); clang would call that hiding an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND LB_WARNINGS -Wno-overloaded-virtual)
endif()

# lb_library(NAME DIR... [DEPS ...]): a static library of every .cpp under the given folders.
function(lb_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${LB_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# lb_test(NAME DIRS... DEPS ...): one GoogleTest program from the given folders (relative to the
# calling CMakeLists.txt), registered with CTest. Every program is built into and runs from the
# build's tests/ folder, whichever folder declares it.
function(lb_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LB_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE LB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             LB_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
