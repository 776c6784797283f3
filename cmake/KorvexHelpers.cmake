# Helpers that every folder uses to declare its tests, fuzz targets and
# benchmarks. Included by the top CMakeLists.txt.
#
#   korvex_host_test(name src... [LIBS lib...] [ENV VAR=value...] [TIMEOUT s])
#       host tree only: a googletest executable (Debian's gtest_main) under the
#       host build's ASan and UBSan, run directly by ctest.
#   korvex_win_test(name src... [LIBS lib...] [RESOURCES file.rc...] [ENV VAR=value...] [TIMEOUT s])
#       win32 tree only: a console googletest executable (googletest cross-built
#       from /usr/src/googletest), run by ctest through Wine inside a test
#       environment of its own (private display, prefix, virtual desktop, print
#       queue: scripts/test-env run), so that ctest -j runs them side by side.
#   korvex_e2e_test(name script.py [ENV VAR=value...] [TIMEOUT s])
#       win32 tree only: a python3 script (see tests/e2e/korvex_e2e.py) run by
#       ctest inside a test environment of its own, like a win test.
#   korvex_fuzz_target(name src... [LIBS lib...] [CORPUS dir...] [BRIEF_MALLOC_MB n] [LONG_MALLOC_MB n])
#       host tree: a smoke test that feeds the corpus files, and mutations of
#       them, to LLVMFuzzerTestOneInput; fuzz tree (KORVEX_FUZZ, clang): a
#       libFuzzer executable that `make fuzz` runs.
#   korvex_bench(name COMMAND cmd... [WINE])
#       a benchmark for `make bench` (never part of ctest); WINE runs it inside
#       a test environment.
#
# Test executables land in <build>/tests/. Every test sees KORVEX_SOURCE_DIR,
# KORVEX_BUILD_DIR and KORVEX_FIXTURES (tests/fixtures; for win tests a
# Windows path, Z:\...).

include_guard(GLOBAL)

set(KORVEX_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests)
set(KORVEX_TEST_ENV_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/test-env)
set(KORVEX_FIXTURES_DIR ${PROJECT_SOURCE_DIR}/tests/fixtures)

# Splits a helper's arguments into sources (the leading, unnamed ones) and
# its keyword lists; the results land in ARG_* of the caller.
macro(korvex_parse_test_args)
  cmake_parse_arguments(ARG "WINE" "TIMEOUT;BRIEF_MALLOC_MB;LONG_MALLOC_MB" "SOURCES;LIBS;RESOURCES;ENV;CORPUS;COMMAND" ${ARGN})
  list(APPEND ARG_SOURCES ${ARG_UNPARSED_ARGUMENTS})
endmacro()

function(korvex_unix_to_wine_path out path)
  string(REPLACE "/" "\\" win "${path}")
  set(${out} "Z:${win}" PARENT_SCOPE)
endfunction()

function(korvex_test_executable name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVEX_TEST_OUTPUT_DIR})
endfunction()

# --- host tests --------------------------------------------------------------

function(korvex_host_test name)
  korvex_parse_test_args(${ARGN})
  if(KORVEX_WIN32)
    message(FATAL_ERROR "korvex_host_test(${name}) belongs to the host tree")
  endif()
  find_package(GTest REQUIRED)
  korvex_test_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${KORVEX_TEST_OUTPUT_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS host TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "KORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVEX_BUILD_DIR=${CMAKE_BINARY_DIR};KORVEX_FIXTURES=${KORVEX_FIXTURES_DIR};ASAN_OPTIONS=abort_on_error=0:detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENV}")
endfunction()

# --- the Wine test environment -----------------------------------------------

# googletest for mingw, built once per win32 tree from Debian's sources.
function(korvex_cross_gtest)
  if(TARGET korvex_gtest)
    return()
  endif()
  set(src /usr/src/googletest)
  if(NOT EXISTS ${src}/googletest/src/gtest-all.cc)
    message(FATAL_ERROR "googletest sources are missing from ${src}: run scripts/install-deps")
  endif()
  add_library(korvex_gtest STATIC ${src}/googletest/src/gtest-all.cc ${src}/googlemock/src/gmock-all.cc)
  target_include_directories(korvex_gtest SYSTEM PUBLIC ${src}/googletest/include ${src}/googlemock/include)
  target_include_directories(korvex_gtest PRIVATE ${src}/googletest ${src}/googlemock)
  target_compile_options(korvex_gtest PRIVATE -w)
  add_library(korvex_gtest_main STATIC ${src}/googlemock/src/gmock_main.cc)
  target_compile_options(korvex_gtest_main PRIVATE -w)
  target_link_libraries(korvex_gtest_main PUBLIC korvex_gtest)
endfunction()

# The cached Wine template prefix, made (once per machine) before the first
# win or e2e test starts, so that no test spends its time limit making it.
function(korvex_wine_template_fixture)
  get_property(done GLOBAL PROPERTY KORVEX_WINE_TEMPLATE_DEFINED)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY KORVEX_WINE_TEMPLATE_DEFINED ON)
  add_test(NAME korvex_wine_template COMMAND ${KORVEX_TEST_ENV_SCRIPT} template)
  set_tests_properties(korvex_wine_template PROPERTIES FIXTURES_SETUP korvex_wine_template
    TIMEOUT 400 LABELS wine)
endfunction()

# Runs COMMAND... in an environment of its own (display, prefix, print queue),
# started before it and stopped after it, however it ends: tests run in
# parallel. test-env's limit ends the command first; ctest's is the backstop.
# The limit is also the test's cost (a cost set here stays, measured or not),
# so ctest -j starts the long tests first.
function(korvex_wine_ctest name timeout label env)
  korvex_wine_template_fixture()
  add_test(NAME ${name}
    COMMAND ${KORVEX_TEST_ENV_SCRIPT} run --timeout ${timeout} -- ${ARGN}
    WORKING_DIRECTORY ${KORVEX_TEST_OUTPUT_DIR})
  math(EXPR ctest_timeout "${timeout} + 60")
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED korvex_wine_template
    LABELS "${label}" TIMEOUT ${ctest_timeout} COST ${timeout} ENVIRONMENT "${env}")
endfunction()

function(korvex_win_test name)
  korvex_parse_test_args(${ARGN})
  if(NOT KORVEX_WIN32)
    message(FATAL_ERROR "korvex_win_test(${name}) belongs to the win32 tree")
  endif()
  korvex_cross_gtest()
  korvex_test_executable(${name} ${ARG_SOURCES} ${ARG_RESOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvex_gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  korvex_unix_to_wine_path(fixtures ${KORVEX_FIXTURES_DIR})
  korvex_wine_ctest(${name} ${ARG_TIMEOUT} win
    "KORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVEX_BUILD_DIR=${CMAKE_BINARY_DIR};KORVEX_FIXTURES=${fixtures};${ARG_ENV}"
    wine $<TARGET_FILE:${name}> --gtest_color=no)
endfunction()

function(korvex_e2e_test name script)
  korvex_parse_test_args(${ARGN})
  if(NOT KORVEX_WIN32)
    message(FATAL_ERROR "korvex_e2e_test(${name}) belongs to the win32 tree")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  get_filename_component(script ${script} ABSOLUTE)
  korvex_wine_ctest(${name} ${ARG_TIMEOUT} e2e
    "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/e2e;PYTHONDONTWRITEBYTECODE=1;KORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVEX_BUILD_DIR=${CMAKE_BINARY_DIR};KORVEX_FIXTURES=${KORVEX_FIXTURES_DIR};KORVEX_EXE=${CMAKE_BINARY_DIR}/korvex.exe;KORVEX_PROBE=${KORVEX_TEST_OUTPUT_DIR}/korvex_probe.exe;KORVEX_OBJDUMP=${KORVEX_OBJDUMP};${ARG_ENV}"
    ${Python3_EXECUTABLE} ${script})
  # korvex_e2e.skip() exits with 77: the test is reported as skipped.
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# --- fuzz targets ------------------------------------------------------------

# The runs of a libFuzzer target: <name>_brief, ten seconds for ctest, and
# the long run, cmake --build <fuzz tree> --target <name with dashes>, with
# longer inputs, where a parse that is not linear shows as a timeout. What
# libFuzzer finds goes to a corpus folder in the build tree; the seeds are
# only read. No single allocation may pass the limits given in megabytes.
function(korvex_fuzz_runs name brief_mb long_mb)
  if(NOT brief_mb)
    set(brief_mb 256)
  endif()
  if(NOT long_mb)
    set(long_mb ${brief_mb})
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name}-corpus)
  file(MAKE_DIRECTORY ${work})
  set(common -timeout=5 -rss_limit_mb=1024 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}- ${work} ${ARGN})
  add_test(NAME ${name}_brief COMMAND ${name} -max_total_time=10 -max_len=4096 -malloc_limit_mb=${brief_mb} ${common})
  set_tests_properties(${name}_brief PROPERTIES LABELS fuzz TIMEOUT 60)
  string(REPLACE "_" "-" long_target ${name})
  add_custom_target(${long_target}
    COMMAND ${name} -max_total_time=600 -max_len=65536 -malloc_limit_mb=${long_mb} ${common}
    DEPENDS ${name} USES_TERMINAL)
endfunction()

function(korvex_fuzz_target name)
  korvex_parse_test_args(${ARGN})
  if(KORVEX_WIN32)
    return()
  endif()
  set(corpus)
  foreach(dir IN LISTS ARG_CORPUS)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND corpus ${dir})
  endforeach()
  if(KORVEX_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    string(REPLACE ";" " " corpus_words "${corpus}")
    set_property(GLOBAL APPEND PROPERTY KORVEX_FUZZ_LINES "${name}\t$<TARGET_FILE:${name}>\t${corpus_words}")
    korvex_fuzz_runs(${name} "${ARG_BRIEF_MALLOC_MB}" "${ARG_LONG_MALLOC_MB}" ${corpus})
  else()
    korvex_test_executable(${name}_smoke ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzSmokeMain.cpp)
    target_link_libraries(${name}_smoke PRIVATE ${ARG_LIBS})
    add_test(NAME ${name}_smoke COMMAND ${name}_smoke ${corpus})
    set_tests_properties(${name}_smoke PROPERTIES LABELS "host;fuzz" TIMEOUT 120
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()

# --- benchmarks --------------------------------------------------------------

function(korvex_bench name)
  korvex_parse_test_args(${ARGN})
  if(NOT ARG_COMMAND)
    message(FATAL_ERROR "korvex_bench(${name}) needs COMMAND")
  endif()
  set(mode host)
  if(ARG_WINE)
    set(mode wine)
  endif()
  string(REPLACE ";" "\t" words "${ARG_COMMAND}")
  set_property(GLOBAL APPEND PROPERTY KORVEX_BENCH_LINES "${name}\t${mode}\t${words}")
endfunction()

# Called once at the end of the top CMakeLists.txt: writes the lists that
# `make fuzz` and `make bench` read (one line per target, tab separated).
function(korvex_write_run_lists)
  foreach(kind FUZZ BENCH)
    get_property(lines GLOBAL PROPERTY KORVEX_${kind}_LINES)
    string(TOLOWER ${kind} file)
    string(REPLACE ";" "\n" content "${lines}")
    if(content)
      string(APPEND content "\n")
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/${file}-targets.txt CONTENT "${content}")
  endforeach()
endfunction()

# --- debug info beside the program --------------------------------------------

# Moves the debug info of a win32 executable into <exe>.debug beside it and
# leaves a debug link in its place. The loader maps every section of a PE
# image, the DWARF ones too (nine tenths of the file in a RelWithDebInfo
# build), and that was a measurable part of the program's start under Wine.
# gdb finds the .debug file through the link; the exe stays one file that
# needs nothing beside it to run.
function(korvex_split_debug_info target)
  if(NOT KORVEX_WIN32 OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Moving the debug info of ${target} into its .debug file"
    VERBATIM)
endfunction()

# --- library sources ---------------------------------------------------------

# Libraries list their sources by name. A .cpp file in folder that none of
# the given targets lists would silently be left out of the build, so it
# stops the configuration instead.
function(korvex_require_listed folder)
  set(listed "")
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(name "${source}" NAME)
      list(APPEND listed "${name}")
    endforeach()
  endforeach()
  file(GLOB present RELATIVE ${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(name IN LISTS present)
    if(NOT name IN_LIST listed)
      message(FATAL_ERROR "korvex: ${folder}/${name} is in no library; list it in a CMakeLists.txt (targets looked at: ${ARGN})")
    endif()
  endforeach()
endfunction()
