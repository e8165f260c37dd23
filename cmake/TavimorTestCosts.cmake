# tavimor_test_costs()
# Gives the tests of the current folder, once it is read, the COST below. ctest -j starts the
# tests of highest cost first, but learns each test's time only from earlier runs in the same
# build folder: on a fresh clone (CI) it started them in the order they are declared, and the
# longest, declared late (the stand-in server's, the journeys', the benchmarks'), ran alone at
# the end while the other core idled. Seconds of a run on two cores; only the order matters, so
# a test missing here or a figure gone stale costs some idle time at the end, nothing else.
set(TAVIMOR_TEST_COSTS
  tst_standinserver 129 tst_sincronismoaleatorio 101 tst_sincronizacao 79 tst_j9pedido 78
  tst_cadernos 66 tst_sincronizacaodados 38 check_layers_selftest 37 bench_servidorataque_rapido 36
  check_layers 34 bench_sincronismo_rapido 32 tst_j17colunassemmascara 32 tst_empresademo 29
  tst_qnentradarules 25 tst_j18cadernosdaequipe 25 tst_menuatendimento 21 tst_bancolocal 21
  tst_standinconexoes 19 tst_standinabusos 19 tst_qnsecurityadministration 17 tst_historicoremoto 16
  tst_relatorios 16 tst_atendimento 16 tst_j16enderecoeditado 16 tst_menusincronismo 15
  tst_j13geracaoanterior 15 tst_atendimentopedido 15 tst_clientesconsultaregras 14
  tst_reportpreview 14 tst_j5clientes 14 tst_j15doiscadernos 14 tst_j10assistencia 13 tst_j12cargas 13
  tst_j6atendimento 12 tst_retaguardaantiga 12 tst_atendimentoassistencia 12 tst_pedidodialogos 12
  tst_escritasincronizada 11 tst_dialogosantigos 10 tst_pedidos 10 tst_manutencaobancodados 10
  bench_memoria_rapido 10)

# tavimor_test_timeout(<test> <variable>)
# Sets <variable> to the seconds the test may run: ten times its COST, 600 at least. The machines
# that run the suite are shared (builds, other suites): a test three times slower than on two quiet
# cores is ordinary there, and it is no failure.
function(tavimor_test_timeout test variable)
  set(timeout 600)
  list(FIND TAVIMOR_TEST_COSTS ${test} at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET TAVIMOR_TEST_COSTS ${at} cost)
    math(EXPR scaled "${cost} * 10")
    if(scaled GREATER timeout)
      set(timeout ${scaled})
    endif()
  endif()
  set(${variable} ${timeout} PARENT_SCOPE)
endfunction()

function(tavimor_test_costs)
  get_property(deferred DIRECTORY PROPERTY TAVIMOR_TEST_COSTS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY TAVIMOR_TEST_COSTS_DEFERRED ON)
    cmake_language(DEFER CALL _tavimor_test_costs)
  endif()
endfunction()

function(_tavimor_test_costs)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    list(FIND TAVIMOR_TEST_COSTS ${test} at)
    if(at GREATER_EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET TAVIMOR_TEST_COSTS ${at} cost)
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()
