# tamsel_test(name [NO_MAIN] [DISPLAY] [EACH_WINDOWS_TREE] [ENGINE] SOURCES sources...
#             LIBS libs... ENV vars...)
# DISPLAY marks a test that shows windows on the shared X display (focus, the
# foreground window, the real pointer): such tests take turns. ENGINE marks a
# test of the archive or the copy engine, which the sanitizer trees run too
# (label "engine"). One test
# program is one CTest test, so each Windows test program costs a single Wine start.
function(tamsel_test name)
  cmake_parse_arguments(T "NO_MAIN;DISPLAY;EACH_WINDOWS_TREE;ENGINE" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock tamsel_warnings)
  if(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(T_EACH_WINDOWS_TREE)
    # One run per Windows tree, each told its tree through the environment
    # (TAMSEL_WINDOWS_BIN): the same checks judge the 32-bit program users
    # get and the 64-bit one.
    foreach(tree IN LISTS TAMSEL_WINDOWS_TREES)
      get_filename_component(tree_name ${tree} NAME)
      tamsel_register_test(${name}.${tree_name} ${name} ${T_DISPLAY}
                           ${T_ENV} TAMSEL_WINDOWS_BIN=${tree}/bin)
      # Such tests end the tree's Wine server (to start one that sees their
      # mounts), which would end the Wine programs of another such test.
      if(TAMSEL_RUN_TESTS)
        set_property(TEST ${name}.${tree_name} APPEND PROPERTY RESOURCE_LOCK wine-${tree_name})
      endif()
    endforeach()
  else()
    tamsel_register_test(${name} ${name} ${T_DISPLAY} ${T_ENV})
    if(T_ENGINE AND TAMSEL_RUN_TESTS)
      set_property(TEST ${name} APPEND PROPERTY LABELS engine)
    endif()
  endif()
endfunction()

# tamsel_register_test(test program display env...): one CTest test of a test
# program, with the environment every test gets.
function(tamsel_register_test test program display)
  if(NOT TAMSEL_RUN_TESTS)
    return()
  endif()
  add_test(NAME ${test} COMMAND ${program} --gtest_brief=1)
  set(env "TAMSEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARGN})
  if(NOT WIN32)
    list(APPEND env QT_QPA_PLATFORM=offscreen TAMSEL_FAULTFS=$<TARGET_FILE:tamsel-faultfs>)
  endif()
  # A sanitizer's first report ends the program with a failure.
  if(TAMSEL_SANITIZE STREQUAL "thread")
    list(APPEND env "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  elseif(TAMSEL_SANITIZE STREQUAL "address")
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(display)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK display)
  endif()
endfunction()

# tamsel_test_at_150(name FILTER pattern): runs the cases of test program
# `name` that match the pattern once more on a screen scaled to 150 %: Qt
# scaled by 1.5, or Wine in a prefix of its own at 144 DPI.
function(tamsel_test_at_150 name)
  cmake_parse_arguments(T "" "FILTER" "" ${ARGN})
  if(NOT TAMSEL_RUN_TESTS)
    return()
  endif()
  add_test(NAME ${name}_150 COMMAND ${name} --gtest_brief=1 --gtest_filter=${T_FILTER})
  get_test_property(${name} ENVIRONMENT env)
  if(WIN32)
    list(APPEND env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-150 TAMSEL_WINE_DPI=144)
  else()
    list(APPEND env QT_SCALE_FACTOR=1.5)
  endif()
  set_tests_properties(${name}_150 PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600
                                              RESOURCE_LOCK display)
endfunction()
