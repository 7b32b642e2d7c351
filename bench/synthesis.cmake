brv_add_benchmark(bench_synthesis SOURCES ${CMAKE_CURRENT_LIST_DIR}/synthesis.cpp LIBS brv_model)
