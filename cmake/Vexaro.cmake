# Shared settings for every target of the project.

add_library(vx_options INTERFACE)
target_compile_options(vx_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(vx_options INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
target_include_directories(vx_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(vx_options INTERFACE
  VX_VERSION="${PROJECT_VERSION}")

# One precompiled header for the whole project; every target reuses it.
add_library(vx_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(vx_pch PUBLIC vx_options)
target_precompile_headers(vx_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Pch.h)

function(vx_use_pch target)
  target_precompile_headers(${target} REUSE_FROM vx_pch)
endfunction()

# vx_add_library(name SOURCES... [DEPENDS libs...])
function(vx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC vx_options ${ARG_DEPENDS})
  vx_use_pch(${name})
endfunction()

# vx_add_test(name SOURCES... [DEPENDS libs...]): one test executable per area.
function(vx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE vx_options vx_testsupport ${ARG_DEPENDS} GTest::gtest)
  vx_use_pch(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED vx_template
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 1200)
endfunction()
