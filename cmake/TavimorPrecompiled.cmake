# tavimor_precompile_libraries()
# The project's libraries share two precompiled headers, compiled once each: Qt Widgets' common
# headers (cmake/PrecompiledLibs.h) for the libraries that link Qt Widgets, Qt Core's
# (cmake/PrecompiledCore.h) for the others, so that no widget header reaches a widget-free one.
# Without them each library's unity batches and its moc file parsed Qt's headers again: a cold
# build of the libraries took twice the CPU time. Only with clang (CI's compiler), whose
# precompiled header serves libraries that add other Qt module macros (QT_*_LIB) than it was built
# with; gcc's was not tried. Tests have their own at -O0 (tests/CMakeLists.txt).
#
# Off unless asked for (tools/build.sh asks, for ./test, ./run and CI, which mostly build from a
# cold compiler cache): clang writes the build folder's path into a precompiled header, so the
# compiles that use one hit the compiler cache only in the folder that filled it, and the team's
# worktrees, which share one warm cache, would compile every library afresh.
option(TAVIMOR_PRECOMPILE_LIBRARIES "Compile the libraries with shared precompiled Qt headers (clang)" OFF)

function(tavimor_precompile_libraries)
  if(NOT TAVIMOR_PRECOMPILE_LIBRARIES OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  foreach(kind IN ITEMS core widgets)
    set(host tavimor_pch_${kind})
    add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHost.cpp)
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
    target_include_directories(${host} PRIVATE ${PROJECT_SOURCE_DIR})
    # The compiler cache takes clang's precompiled header only without its timestamp.
    target_compile_options(${host} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endforeach()
  target_link_libraries(tavimor_pch_core PRIVATE Qt6::Core)
  target_link_libraries(tavimor_pch_widgets PRIVATE Qt6::Widgets)
  # Named from the include path, not by an absolute path: the header CMake writes must not name
  # the clone's folder, or no other clone shares the compiler cache's entries.
  target_precompile_headers(tavimor_pch_core PRIVATE [["cmake/PrecompiledCore.h"]])
  target_precompile_headers(tavimor_pch_widgets PRIVATE [["cmake/PrecompiledLibs.h"]])

  tavimor_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(directory ${target} SOURCE_DIR)
    if(NOT type MATCHES "^(STATIC|OBJECT)_LIBRARY$" OR target MATCHES "^tavimor_pch_"
       OR directory MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
      continue()
    endif()
    # Only libraries with C++ sources of their own (not a resource file's generated object).
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "_autogen/|/qrc_")
    if(NOT sources)
      continue()
    endif()
    set(kind core)
    _tavimor_link_closure(${target} closure)
    foreach(entry IN LISTS closure)
      if(entry MATCHES "^Qt6::Widgets\t")
        set(kind widgets)
      endif()
    endforeach()
    target_precompile_headers(${target} REUSE_FROM tavimor_pch_${kind})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endforeach()
endfunction()
