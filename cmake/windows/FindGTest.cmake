# find_package(GTest) in a Windows build: GoogleTest compiled for the target
# from Debian's sources (package googletest, /usr/src/googletest), with the
# targets GTest::gtest and GTest::gtest_main that the suites link.
if(TARGET GTest::gtest)
  set(GTest_FOUND TRUE)
  return()
endif()
set(VELMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${VELMORA_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  set(GTest_FOUND FALSE)
  if(GTest_FIND_REQUIRED)
    message(FATAL_ERROR "GoogleTest sources not found in ${VELMORA_GOOGLETEST_SOURCE}: "
                        "install googletest")
  endif()
  return()
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${VELMORA_GOOGLETEST_SOURCE}/googletest ${PROJECT_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
set(GTest_FOUND TRUE)
