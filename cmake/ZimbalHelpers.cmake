# A library made of every source below DIR, so that adding a file needs no edit here.
function(zimbal_glob_sources OUT)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${OUT} ${result} PARENT_SCOPE)
endfunction()

# How long a test that starts a process or opens a window may take before ctest stops it: one
# that hangs (a child that never exits, a window that never shows) fails in two minutes instead
# of holding the suite for the preset's ten. The longest by design is the still-screen
# measurement (PlayerWindow.StillScreensCostNextToNothing, about 70 s of screens left alone);
# the sanitizer builds run three to five times slower.
# -DZIMBAL_PROCESS_TEST_DEADLINE=SECONDS sets another.
if(NOT DEFINED ZIMBAL_PROCESS_TEST_DEADLINE)
  if(ZIMBAL_SANITIZE OR ZIMBAL_TSAN)
    set(ZIMBAL_PROCESS_TEST_DEADLINE 300)
  else()
    set(ZIMBAL_PROCESS_TEST_DEADLINE 120)
  endif()
endif()

# One GoogleTest executable per folder of tests/ (tests/engine -> engine_tests). STARTS_PROCESSES:
# its tests start processes or open windows, and get ZIMBAL_PROCESS_TEST_DEADLINE.
function(zimbal_test_folder NAME)
  cmake_parse_arguments(T "STARTS_PROCESSES" "" "LIBS" ${ARGN})
  zimbal_glob_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}/${NAME}")
  if(NOT sources)
    return()
  endif()
  foreach(lib ${T_LIBS})
    if(NOT TARGET ${lib})
      message(STATUS "tests/${NAME} skipped: ${lib} is not built yet")
      return()
    endif()
  endforeach()
  add_executable(${NAME}_tests ${sources})
  target_link_libraries(${NAME}_tests PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${NAME}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${NAME}_tests PRIVATE ZIMBAL_ASSETS_DIR="${ZIMBAL_ASSETS_DIR}" ZIMBAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(EMSCRIPTEN)
    target_link_options(${NAME}_tests PRIVATE ${ZIMBAL_NODE_LINK_OPTIONS})
    set_target_properties(${NAME}_tests PROPERTIES LINK_DEPENDS "${ZIMBAL_NODE_LINK_DEPENDS}")
  endif()
  if(TARGET zimbal_assets)
    add_dependencies(${NAME}_tests zimbal_assets)
  endif()
  set(deadline)
  if(T_STARTS_PROCESSES)
    set(deadline TIMEOUT ${ZIMBAL_PROCESS_TEST_DEADLINE})
  endif()
  gtest_discover_tests(${NAME}_tests
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZIMBAL_ASSETS_DIR=${ZIMBAL_ASSETS_DIR}" ${deadline}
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

# Links every object of LIBRARY, used or not, into a small program with nothing but the libraries
# LIBRARY declares: a call into a library it does not declare (a layer above it) is then an
# undefined symbol at build time, which an ordinary link of the game would not catch whenever some
# other part happens to pull the callee in.
function(zimbal_layer_check LIBRARY)
  # The desktop builds check the layers; emscripten's linker has no whole-archive link for CMake.
  if(EMSCRIPTEN)
    return()
  endif()
  add_executable(${LIBRARY}_layers "${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cpp")
  target_link_libraries(${LIBRARY}_layers PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${LIBRARY}>")
endfunction()

# zimbal_folder_library(FOLDER [DEPENDS target...]): the library zimbal_src_FOLDER made of every
# source in src/FOLDER, linked to the layers it may call and nothing else, so that a call against
# the layers fails to link. A folder of headers alone is an interface library; nothing is made
# while the folder does not exist.
function(zimbal_folder_library FOLDER)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${FOLDER}")
  if(NOT IS_DIRECTORY "${dir}")
    return()
  endif()
  zimbal_glob_sources(sources "${dir}")
  set(name zimbal_src_${FOLDER})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC zimbal_engine ${L_DEPENDS})
    zimbal_layer_check(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE zimbal_engine ${L_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZIMBAL_FOLDER_LIBRARIES ${name})
endfunction()
