# A library made of every source below DIR, so that adding a file needs no edit here.
function(zimbal_glob_sources OUT)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${OUT} ${result} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per folder of tests/ (tests/engine -> engine_tests).
function(zimbal_test_folder NAME)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  zimbal_glob_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}/${NAME}")
  if(NOT sources)
    return()
  endif()
  add_executable(${NAME}_tests ${sources})
  target_link_libraries(${NAME}_tests PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${NAME}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${NAME}_tests PRIVATE ZIMBAL_ASSETS_DIR="${ZIMBAL_ASSETS_DIR}" ZIMBAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(TARGET zimbal_assets)
    add_dependencies(${NAME}_tests zimbal_assets)
  endif()
  gtest_discover_tests(${NAME}_tests
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZIMBAL_ASSETS_DIR=${ZIMBAL_ASSETS_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(zimbal_add_subfolders)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
