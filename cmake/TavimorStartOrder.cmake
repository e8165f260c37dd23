# tavimor_order_start(<executable> <linker script>)
# Places the functions the executable runs at its start together, ahead of the
# rest of its code (the kernel maps code in blocks around each page touched):
# the executable and the project's own libraries it links are compiled with
# one section per function, and the executable is linked with <linker script>,
# an INSERT script (the default script still applies) that tools/profile-start
# writes from a profile of the start. Needs the default linker (bfd). The
# libraries' other users (tests, other programs) are linked as before.
option(TAVIMOR_ORDER_START "Place the client's start-up functions together" ON)

function(tavimor_order_start executable script)
  if(NOT TAVIMOR_ORDER_START)
    return()
  endif()
  # Once every target is defined: the libraries it links, however deep.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _tavimor_order_start [[${executable}]] [[${script}]])")
endfunction()

function(_tavimor_order_start executable script)
  _tavimor_link_closure(${executable} closure)
  set(targets ${executable})
  foreach(entry IN LISTS closure)
    string(REPLACE "\t" ";" entry "${entry}")
    list(GET entry 0 name)
    get_target_property(imported ${name} IMPORTED)
    get_target_property(source ${name} SOURCE_DIR)
    if(NOT imported AND source MATCHES "^${PROJECT_SOURCE_DIR}/")
      list(APPEND targets ${name})
    endif()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${target} PRIVATE -ffunction-sections)
    endif()
  endforeach()
  target_link_options(${executable} PRIVATE "LINKER:-T,${script}")
  set_property(TARGET ${executable} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
