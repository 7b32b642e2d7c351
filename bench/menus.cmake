brv_add_benchmark(bench_menus SOURCES ${CMAKE_CURRENT_LIST_DIR}/menus.cpp LIBS brv_docwindow)
