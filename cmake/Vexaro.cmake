# Shared settings for every target of the project.

# Options by layer: core and db build without Qt Gui and Widgets.
add_library(vx_options_base INTERFACE)
# a switch over an enum that misses one of its values does not build; members left out of an
# aggregate's initializer take their defaults on purpose
target_compile_options(vx_options_base INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
                                                 -Werror=switch)
target_include_directories(vx_options_base INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(vx_options_base INTERFACE VX_VERSION="${PROJECT_VERSION}")

add_library(vx_options_core INTERFACE)
target_link_libraries(vx_options_core INTERFACE vx_options_base Qt6::Core)

add_library(vx_options_db INTERFACE)
target_link_libraries(vx_options_db INTERFACE vx_options_core Qt6::Sql)

add_library(vx_options INTERFACE)
target_link_libraries(vx_options INTERFACE
  vx_options_db Qt6::Gui Qt6::Widgets)

# Precompiled headers: one for the layers without widgets, one for everything else.
add_library(vx_pch_db STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(vx_pch_db PUBLIC vx_options_db)
target_precompile_headers(vx_pch_db PRIVATE ${PROJECT_SOURCE_DIR}/cmake/PchDb.h)

add_library(vx_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(vx_pch PUBLIC vx_options)
target_precompile_headers(vx_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Pch.h)

function(vx_use_pch target)
  target_precompile_headers(${target} REUSE_FROM vx_pch)
endfunction()

# vx_add_library(name [LAYER core|db] SOURCES... [DEPENDS libs...])
# Without LAYER the library may use every Qt module; core and db libraries may not link
# Qt Gui or Widgets, which vx_check_layers() enforces.
function(vx_add_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_LAYER STREQUAL "core")
    target_link_libraries(${name} PUBLIC vx_options_core ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY VX_WIDGETLESS_TARGETS ${name})
  elseif(ARG_LAYER STREQUAL "db")
    target_link_libraries(${name} PUBLIC vx_options_db ${ARG_DEPENDS})
    target_precompile_headers(${name} REUSE_FROM vx_pch_db)
    set_property(GLOBAL APPEND PROPERTY VX_WIDGETLESS_TARGETS ${name})
  else()
    target_link_libraries(${name} PUBLIC vx_options ${ARG_DEPENDS})
    vx_use_pch(${name})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VX_UNITY_BUILD})
endfunction()

# vx_add_module(name [LAYER core] SOURCES... [DEPENDS libs...]): a module of the program's own
# (core/Module.h), a shared library in the program folder loaded on first use, holding the code
# that uses libraries the first windows do not need. It links no library of ours, so no state of
# theirs is there twice. vx_modules builds them all; the programs and test programs depend on it.
function(vx_add_module name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  if(ARG_LAYER STREQUAL "core")
    target_link_libraries(${name} PRIVATE vx_options_core ${ARG_DEPENDS})
  else()
    target_link_libraries(${name} PRIVATE vx_options ${ARG_DEPENDS})
  endif()
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VX_PROGRAM_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT TARGET vx_modules)
    add_custom_target(vx_modules)
  endif()
  add_dependencies(vx_modules ${name})
endfunction()

# Every library a target links, followed through the link interfaces of the targets it names.
function(vx_collect_links target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    get_target_property(type ${current} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop ${props})
      get_target_property(libs ${current} ${prop})
      if(libs)
        foreach(lib ${libs})
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
          list(APPEND queue ${lib})
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a core or db library would link Qt Gui or Widgets.
function(vx_check_layers)
  get_property(targets GLOBAL PROPERTY VX_WIDGETLESS_TARGETS)
  foreach(target ${targets})
    vx_collect_links(${target} links)
    foreach(forbidden Qt6::Widgets Qt6::Gui Qt::Widgets Qt::Gui)
      if(forbidden IN_LIST links)
        message(FATAL_ERROR "${target} must not link ${forbidden}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Test programs compile their own code without optimisation (the libraries under test keep
# theirs) and share a precompiled header of their own that adds GoogleTest; it is made in
# tests/CMakeLists.txt, where GoogleTest is found.
set(VX_TEST_COMPILE_OPTIONS -O0 -Wno-subobject-linkage)

function(vx_use_test_pch target)
  target_compile_options(${target} PRIVATE ${VX_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM vx_pch_test)
endfunction()

# vx_add_test(name SOURCES... [DEPENDS libs...]): one test executable per area.
function(vx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE vx_options vx_testsupport ${ARG_DEPENDS} GTest::gtest)
  add_dependencies(${name} vx_modules)
  vx_use_test_pch(${name})
  # Unity batches of test files: fixtures in anonymous namespaces are fine there.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VX_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED vx_template
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 1200)
endfunction()
