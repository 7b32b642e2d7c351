if(TARGET brv_docwindow)
    brv_add_benchmark(bench_zivwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/zivwindow.cpp LIBS brv_docwindow)
    # The generated texts of the tests.
    target_include_directories(bench_zivwindow PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
