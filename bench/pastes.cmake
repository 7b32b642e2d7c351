brv_add_benchmark(bench_pastes SOURCES ${CMAKE_CURRENT_LIST_DIR}/pastes.cpp LIBS brv_platform)
