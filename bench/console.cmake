brv_add_benchmark(bench_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/console.cpp LIBS brv_consolewindow)
