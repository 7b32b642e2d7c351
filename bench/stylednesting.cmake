if(TARGET brv_platform)
    brv_add_benchmark(bench_stylednesting SOURCES ${CMAKE_CURRENT_LIST_DIR}/stylednesting.cpp LIBS brv_platform)
endif()
