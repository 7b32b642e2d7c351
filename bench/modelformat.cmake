brv_add_benchmark(bench_modelformat SOURCES ${CMAKE_CURRENT_LIST_DIR}/modelformat.cpp LIBS brv_model)
