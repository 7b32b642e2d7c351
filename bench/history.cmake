brv_add_benchmark(bench_history SOURCES ${CMAKE_CURRENT_LIST_DIR}/history.cpp LIBS brv_history)
