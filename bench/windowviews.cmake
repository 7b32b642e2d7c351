if(TARGET brv_docwindow)
    brv_add_benchmark(bench_windowviews SOURCES ${CMAKE_CURRENT_LIST_DIR}/windowviews.cpp LIBS brv_docwindow)
endif()
