brv_add_benchmark(bench_windowediting SOURCES ${CMAKE_CURRENT_LIST_DIR}/windowediting.cpp LIBS brv_docwindow)
