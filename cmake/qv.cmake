# Helpers so that adding a library, a mod or a test file is one line.

# Warnings are on for our own code; with QV_WERROR (CI) they are errors.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(qv_sanitize target)
  if(QV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# qv_add_library(NAME SOURCES... [DEPS libs...])
# Sources are taken from the current folder; the library's include root is the repository top,
# so code includes "engine/core/pos.h", "games/Ashenvael/mods/default/default.h".
function(qv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qv_warnings(${name})
  qv_sanitize(${name})
endfunction()

# qv_add_test(NAME SOURCES... [DEPS libs...]): one gtest program, each case a ctest test.
function(qv_add_test name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_testing GTest::gtest GTest::gmock GTest::gtest_main)
  qv_warnings(${name})
  qv_sanitize(${name})
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# qv_add_mod(GAME MOD [SOURCES ...] [DEPS other mod targets...]): a game's mod as library
# <game>_<mod> (sources default to the folder's *.cpp), with its tests in tests/*.cpp.
function(qv_add_mod game mod)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  string(TOLOWER "${game}_${mod}" target)
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  qv_add_library(${target} SOURCES ${ARG_SOURCES} DEPS qv_engine qv_builtin ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    qv_add_test(${target}_tests SOURCES ${tests} DEPS ${target} qv_testing_server)
  endif()
endfunction()

# qv_add_bench(NAME SOURCES... [DEPS libs...])
function(qv_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  qv_warnings(${name})
endfunction()

# qv_engine_folder(FOLDER [DEPS libs...]): the engine folder's library qv_<folder> from its *.cpp,
# and its test program qv_<folder>_tests from tests/*.cpp.
function(qv_engine_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder with headers only.
    add_library(qv_${folder} INTERFACE)
    target_include_directories(qv_${folder} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(qv_${folder} INTERFACE ${ARG_DEPS})
    return()
  endif()
  qv_add_library(qv_${folder} SOURCES ${sources} DEPS ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    set(test_deps qv_${folder})
    # The server's tests run through the TestServer fixture (testing/ is configured after engine/).
    if(folder STREQUAL "server" AND EXISTS ${CMAKE_SOURCE_DIR}/testing/test_server.cpp)
      list(APPEND test_deps qv_testing_server)
    endif()
    qv_add_test(qv_${folder}_tests SOURCES ${tests} DEPS ${test_deps})
  endif()
endfunction()

# qv_add_game(GAME): the game's mods (each mods/<mod>/CMakeLists.txt, one library each) and its mod list
# (game.cpp) in library <game>_game.
function(qv_add_game game)
  string(TOLOWER "${game}" g)
  file(GLOB mod_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mods/*/CMakeLists.txt)
  set(mods "")
  foreach(list ${mod_lists})
    get_filename_component(dir ${list} DIRECTORY)
    get_filename_component(mod ${dir} NAME)
    add_subdirectory(${dir})
    list(APPEND mods ${g}_${mod})
  endforeach()
  qv_add_library(${g}_game SOURCES game.cpp DEPS qv_engine ${mods})
  target_compile_definitions(${g}_game PRIVATE QV_GAMES_SOURCE_DIR="${CMAKE_SOURCE_DIR}/games")
endfunction()
