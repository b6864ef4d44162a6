# kv_add_module(NAME SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [SHARED])
# One folder, one library: public headers sit at the folder's root and are
# included as "<folder>/<header>.h".
set(KV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# Qt Test gives every target that links it its source and build folders as definitions, for
# QFINDTESTDATA, which no test uses: they would make every test compile differently in each
# clone, and miss ccache.
if(TARGET Qt6::Test)
  get_target_property(KV_QTTEST_DEFINITIONS Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER KV_QTTEST_DEFINITIONS EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${KV_QTTEST_DEFINITIONS}")
endif()

# Precompiled headers. Parsing Qt's headers is most of the time of a compile, so every target
# made through these helpers gets a precompiled header of Qt and of the core's most used,
# steadiest headers. There are three kinds, each compiled once by a donor target and reused by
# every target of its kind (one per target would compile and cache the same large file a
# hundred times):
#   gui      Qt Core and Gui, core/base's            the core layers without windows
#   widgets  + Qt Widgets, core/data's               report/ui, ui, shell, the modules, app
#   tests    + GoogleTest, Qt Test                   every test executable
# A target's kind follows from what it links, so a new module or test folder needs nothing.
# A header in the precompiled one is seen by every file of its kind: a change to it compiles
# them all again, and its free functions could clash with a file's own helpers. So the core
# headers here are few, declare classes only and seldom change; the rest stay ordinary includes.
# Quoted names are written into the header as they are and found through the include path:
# an absolute path there would differ between clones and miss ccache.
set(KV_PCH_gui
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap>
  <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QVariant> <QImage>
  [["core/base/errors.h"]] [["core/base/money.h"]] [["core/base/inifile.h"]])
set(KV_PCH_widgets ${KV_PCH_gui}
  <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QContextMenuEvent> <QCursor>
  <QDialog> <QEvent> <QFormLayout> <QGridLayout> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel>
  <QLineEdit> <QMdiArea> <QMdiSubWindow> <QMenu> <QPlainTextEdit> <QPushButton> <QTabWidget>
  <QTableView> <QTimer> <QVBoxLayout> <QWidget>
  [["core/data/dataset.h"]] [["core/data/datasetmodel.h"]])
# qtprinters.h first: the tests took it with -include before there was a precompiled header.
set(KV_PCH_tests [["tests/support/qtprinters.h"]] ${KV_PCH_widgets}
  <gtest/gtest.h> <QTest> <QTemporaryDir>)
set(KV_PCH_KINDS none gui widgets tests)
# What a donor links to have the same include path, definitions and flags as the targets of
# its kind (a precompiled header made with other flags is not used).
set(KV_PCH_LINKS_gui Qt6::Core Qt6::Gui)
set(KV_PCH_LINKS_widgets Qt6::Core Qt6::Gui Qt6::Widgets)

# The donor of a kind, made on first use.
function(_kv_pch_donor KIND)
  if(TARGET kv_pch_${KIND})
    return()
  endif()
  set(SRC ${CMAKE_BINARY_DIR}/kv_pch/kv_pch_${KIND}.cpp)
  file(CONFIGURE OUTPUT ${SRC} CONTENT "// Compiles the precompiled header of the ${KIND} kind.\n")
  add_library(kv_pch_${KIND} OBJECT ${SRC})
  set_target_properties(kv_pch_${KIND} PROPERTIES AUTOMOC OFF)
  target_include_directories(kv_pch_${KIND} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(kv_pch_${KIND} PRIVATE ${KV_WARNINGS})
  if(KIND STREQUAL "tests")
    _kv_test_settings(kv_pch_${KIND})
    # Test executables compile with -fPIE; an object library would get -fPIC otherwise.
    set_target_properties(kv_pch_${KIND} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(kv_pch_${KIND} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  else()
    target_link_libraries(kv_pch_${KIND} PRIVATE ${KV_PCH_LINKS_${KIND}})
  endif()
  target_precompile_headers(kv_pch_${KIND} PRIVATE ${KV_PCH_${KIND}})
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set_target_properties(kv_pch_${KIND} PROPERTIES CXX_COMPILER_LAUNCHER
      "sh;${CMAKE_SOURCE_DIR}/cmake/pch-launcher.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# Gives TARGET the precompiled header of KIND.
function(_kv_use_pch TARGET KIND)
  if(KIND STREQUAL "none" OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  _kv_pch_donor(${KIND})
  target_precompile_headers(${TARGET} REUSE_FROM kv_pch_${KIND})
endfunction()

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

  # The richest kind among what it links.
  set(RANK 0)
  foreach(DEP IN LISTS M_DEPENDS M_PRIVATE_DEPENDS)
    set(DEP_RANK 0)
    if(DEP STREQUAL "Qt6::Core" OR DEP STREQUAL "Qt6::Gui")
      set(DEP_RANK 1)
    elseif(DEP STREQUAL "Qt6::Widgets")
      set(DEP_RANK 2)
    elseif(TARGET ${DEP})
      get_target_property(DEP_RANK ${DEP} KV_PCH_RANK)
      if(NOT DEP_RANK)
        set(DEP_RANK 0)
      endif()
    endif()
    if(DEP_RANK GREATER RANK)
      set(RANK ${DEP_RANK})
    endif()
  endforeach()
  set_target_properties(${NAME} PROPERTIES KV_PCH_RANK ${RANK})
  # A shared library compiles with other visibility flags: it keeps to plain headers.
  if(NOT M_SHARED)
    list(GET KV_PCH_KINDS ${RANK} KIND)
    _kv_use_pch(${NAME} ${KIND})
  endif()
endfunction()

# What every test executable (and the tests' precompiled header) is compiled with.
# KV_SOURCE_DIR is the source root as seen from the folder the tests run in (testmain.cpp
# goes there): a relative path is the same in every clone, so ccache finds the objects
# compiled in another one.
set(KV_TEST_WORKDIR ${CMAKE_BINARY_DIR}/tests)
function(_kv_test_settings TARGET)
  file(RELATIVE_PATH SOURCE_FROM_WORKDIR ${KV_TEST_WORKDIR} ${CMAKE_SOURCE_DIR})
  if(SOURCE_FROM_WORKDIR STREQUAL "")
    set(SOURCE_FROM_WORKDIR .)
  endif()
  target_compile_options(${TARGET} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${TARGET} PRIVATE kv_testsupport GTest::gtest)
  target_compile_definitions(${TARGET} PRIVATE KV_SOURCE_DIR="${SOURCE_FROM_WORKDIR}")
endfunction()

# kv_add_test(NAME SOURCES ... DEPENDS ...): one GoogleTest executable, run offscreen. CTest
# runs each of its tests on its own, in its own process, under the test's own name.
function(kv_add_test NAME)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_DEPENDS})
  _kv_test_settings(${NAME})
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${NAME} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/qtprinters.h)
  else()
    _kv_use_pch(${NAME} tests)
  endif()
  gtest_discover_tests(${NAME}
    WORKING_DIRECTORY ${KV_TEST_WORKDIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# kv_add_test_folder(FOLDER [DEPENDS ...]): the FOLDER/test_*.cpp files under the current
# source folder, linked into one executable, kv_<folder>_tests. Every test executable links
# the whole client, so one executable per file (per window) would only multiply link time;
# the files of a folder share a program, so each keeps its helpers and fixtures in an
# anonymous namespace or under names of its own.
function(kv_add_test_folder FOLDER)
  cmake_parse_arguments(F "" "" "DEPENDS" ${ARGN})
  file(GLOB TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${FOLDER}/test_*.cpp)
  if(NOT TESTS)
    return()
  endif()
  string(REPLACE "/" "_" PREFIX ${FOLDER})
  kv_add_test(kv_${PREFIX}_tests SOURCES ${TESTS} DEPENDS ${F_DEPENDS})
endfunction()
