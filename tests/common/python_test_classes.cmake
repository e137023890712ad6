# mintor_add_python_test_classes(PREFIX SCRIPT [ENVIRONMENT VAR=VALUE...]
#                                [PROPERTIES NAME VALUE...])
#
# One CTest test PREFIX.Name for each "class NameTest(" of the unittest
# script, found when CMake configures (an edit of the script configures
# again), each run by test_classes.py with the given environment and test
# properties. The
# test PREFIX.EveryClassRegistered fails when the script holds a test class
# the pattern did not find, and configuring fails when it found none.
set(MINTOR_TEST_CLASSES_RUNNER ${CMAKE_CURRENT_LIST_DIR}/test_classes.py)

function(mintor_add_python_test_classes prefix script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ENVIRONMENT;PROPERTIES")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} declarations REGEX "^class [A-Za-z0-9_]+Test\\(")
  set(classes)
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^class ([A-Za-z0-9_]+)Test\\(.*" "\\1" group "${declaration}")
    list(APPEND classes ${group})
  endforeach()
  if(NOT classes)
    message(FATAL_ERROR "${script}: no 'class NameTest(' found, so no test would run")
  endif()
  foreach(group IN LISTS classes)
    add_test(NAME ${prefix}.${group}
             COMMAND Python3::Interpreter ${MINTOR_TEST_CLASSES_RUNNER} ${script} ${group}Test)
    set_tests_properties(${prefix}.${group} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}" ${arg_PROPERTIES})
  endforeach()
  list(TRANSFORM classes APPEND Test)
  add_test(NAME ${prefix}.EveryClassRegistered
           COMMAND Python3::Interpreter ${MINTOR_TEST_CLASSES_RUNNER} --check ${script} ${classes})
  set_tests_properties(${prefix}.EveryClassRegistered PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}" ${arg_PROPERTIES})
endfunction()
