brv_add_benchmark(bench_app SOURCES ${CMAKE_CURRENT_LIST_DIR}/app.cpp LIBS brv_app)
