# Configures the tree in widget_free/ and checks that the widget-free check
# refuses exactly the libraries that reach Qt Widgets, naming the chain.
#   cmake -DSOURCE=<repository> -DBINARY=<scratch folder> [-DGENERATOR=...] -P widget_free.cmake
file(REMOVE_RECURSE ${BINARY})
set(generator_args "")
if(GENERATOR)
  set(generator_args -G ${GENERATOR})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} ${generator_args} -S ${SOURCE}/tests/cmake/widget_free -B ${BINARY}
          -DTAVIMOR_SOURCE_DIR=${SOURCE}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
string(REGEX REPLACE "[ \n]+" " " output "${output}")

set(problems "")
if(NOT failed)
  list(APPEND problems "the configuration was accepted")
endif()
foreach(chain "private_link -> screens -> Qt6::Widgets" "versionless -> Qt::Widgets -> Qt6::Widgets"
              "through_module -> Qt6::Charts -> Qt6::Widgets" "via_alias -> screens -> Qt6::Widgets"
              "program -> screens -> Qt6::Widgets")
  string(REGEX MATCH "declared widget-free but links Qt Widgets: ${chain}" found "${output}")
  if(NOT found)
    list(APPEND problems "not refused: ${chain}")
  endif()
endforeach()
foreach(clean core rules)
  if(output MATCHES " ${clean} is declared widget-free")
    list(APPEND problems "refused though it links no Qt Widgets: ${clean}")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "widget-free check:\n  ${text}\n\n${output}")
endif()
message(STATUS "widget-free check: refused every chain to Qt Widgets, accepted the rest")
