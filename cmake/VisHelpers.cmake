# Warnings for our own targets.
function(vis_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VIS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# add_vis_test(name SOURCES a.cpp ... LIBS x y [LABELS unit|e2e])
# One GoogleTest executable per module; every case is discovered by CTest.
function(add_vis_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vis_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()
