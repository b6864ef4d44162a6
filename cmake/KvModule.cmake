# kv_add_module(NAME SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [SHARED])
# One folder, one library: public headers sit at the folder's root and are
# included as "<folder>/<header>.h".
set(KV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

function(kv_add_module NAME)
  cmake_parse_arguments(M "SHARED" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(M_SHARED)
    add_library(${NAME} SHARED ${M_SOURCES})
  else()
    add_library(${NAME} STATIC ${M_SOURCES})
  endif()
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${NAME} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${NAME} PUBLIC ${M_DEPENDS} PRIVATE ${M_PRIVATE_DEPENDS})
endfunction()

# kv_add_test(NAME SOURCES ... DEPENDS ...): one GoogleTest executable, run offscreen.
function(kv_add_test NAME)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_compile_options(${NAME} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${NAME} PRIVATE ${T_DEPENDS} kv_testsupport GTest::gtest)
  target_compile_options(${NAME} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/qtprinters.h)
  target_compile_definitions(${NAME} PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${NAME}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
