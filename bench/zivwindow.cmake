if(TARGET brv_docwindow)
    brv_add_benchmark(bench_zivwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/zivwindow.cpp LIBS brv_docwindow)
endif()
