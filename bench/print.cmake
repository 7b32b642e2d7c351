brv_add_benchmark(bench_print SOURCES ${CMAKE_CURRENT_LIST_DIR}/print.cpp LIBS brv_print)
