# Test helpers shared by every module.
#
#   ventara_test(NAME <target> SOURCES ... [LIBS ...])
# builds a GoogleTest executable and registers its cases with CTest. In the
# Windows build each case runs under Wine, through build/win32/wine-run.

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(VENTARA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(VENTARA_WINE_REG ${CMAKE_SOURCE_DIR}/cmake/wine-prefix.reg)
  set(VENTARA_WINE_KEEPER ${CMAKE_BINARY_DIR}/bin/wine_keeper.exe)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                 GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

include(GoogleTest)

function(ventara_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ventara_test_support GTest::gtest_main GTest::gmock)
  if(TARGET wine_keeper)
    add_dependencies(${T_NAME} wine_keeper)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180
                       PROPERTIES TIMEOUT 120)
endfunction()
