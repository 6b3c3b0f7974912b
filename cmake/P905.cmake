# Shared build settings and helpers for every folder of the project.

set(P905_WARNINGS -Wall -Wextra -Wpedantic -Werror)

if(P905_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(P905_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# p905_add_library(<target> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# One static library per source folder; headers are included from the source root
# ("platform/Event.h", "device/hid/CHidDevice.h").
function(p905_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${P905_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# p905_add_test(<target> SOURCES ... [DEPS ...] [PROPERTIES ...])
# A GoogleTest executable whose tests are discovered into CTest. The tests carry
# the labels in P905_TEST_LABELS (set per test folder); a target labelled
# "threads" also joins the custom target threads_tests.
function(p905_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${P905_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  set(labels ${P905_TEST_LABELS})
  if(labels)
    list(APPEND ARG_PROPERTIES LABELS "${labels}")
  endif()
  if("threads" IN_LIST labels)
    set_property(GLOBAL APPEND PROPERTY P905_THREADS_TEST_TARGETS ${target})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${ARG_PROPERTIES})
endfunction()

# p905_add_fuzz_target(<name> SOURCES ... [DEPS ...] [CORPUS dir])
# The sources define LLVMFuzzerTestOneInput. With clang and P905_FUZZ a libFuzzer
# binary is built; always, a replay binary runs the corpus and a few thousand
# pseudo-random inputs through the same entry point as a CTest test.
function(p905_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(P905_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
  add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name}_replay PRIVATE ${P905_WARNINGS})
  target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
  set(corpus "")
  if(ARG_CORPUS)
    set(corpus ${ARG_CORPUS})
  endif()
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${corpus})
  # The replay runs only this project's code, built with frame pointers, so
  # fast unwinding names every frame; whole stacks would slow it several-fold.
  set_tests_properties(${name}_replay PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=1")
endfunction()
