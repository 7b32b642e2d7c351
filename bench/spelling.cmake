if(TARGET brv_docwindow)
    brv_add_benchmark(bench_spelling SOURCES ${CMAKE_CURRENT_LIST_DIR}/spelling.cpp LIBS brv_docwindow)
    # The generated texts of the tests.
    target_include_directories(bench_spelling PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
