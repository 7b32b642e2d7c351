brv_add_benchmark(bench_firstpaste SOURCES ${CMAKE_CURRENT_LIST_DIR}/firstpaste.cpp LIBS brv_app)
