include(${CMAKE_CURRENT_LIST_DIR}/Layering.cmake)

# One library per folder: every .cpp under the folder (recursively) is a source, so adding a
# file needs no edit here. A folder with no sources yet gives an interface library.
# GUI_FREE: the library never uses Qt Widgets (see Layering.cmake).
function(qv_library name)
  cmake_parse_arguments(ARG "GUI_FREE" "" "DIRS;LINKS;RESOURCES" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources} ${ARG_RESOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
  if(ARG_GUI_FREE)
    qv_gui_free(${name})
  endif()
endfunction()

# One GoogleTest executable per library; each test case becomes its own CTest test so that
# `ctest -j` spreads them over the cores. A folder with no tests yet adds nothing.
# WIDGETS: the program tests windows and runs under a QApplication; without it the program
# is GUI-free and runs under a QCoreApplication.
function(qv_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_main_core)
    qv_gui_free(${name})
  endif()
  # A parameterised test is named by its suite's name generator, not by its printed value.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # Each window's pictures once more in the long test language (tests/support/TestLanguage.h).
  if(ARG_WIDGETS)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "*Screenshot*"
      TEST_SUFFIX ".InTheLongLanguage"
      PROPERTIES TIMEOUT 300 ENVIRONMENT QV_TEST_LANGUAGE=long)
  endif()
endfunction()

# Copies a data file into the runnable install at build time.
function(qv_install_file target src dest)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_BIN_DIR}/${dest}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${QV_BIN_DIR}/${dest}/
    VERBATIM)
endfunction()
