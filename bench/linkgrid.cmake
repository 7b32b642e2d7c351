brv_add_benchmark(bench_linkgrid SOURCES ${CMAKE_CURRENT_LIST_DIR}/linkgrid.cpp LIBS brv_toolkit)
