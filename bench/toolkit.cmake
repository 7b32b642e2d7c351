brv_add_benchmark(bench_toolkit SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp LIBS brv_toolkit)
