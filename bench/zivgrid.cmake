brv_add_benchmark(bench_zivgrid SOURCES ${CMAKE_CURRENT_LIST_DIR}/zivgrid.cpp LIBS brv_toolkit)
# The grid's stand-in owner window lives with the grid's tests.
target_include_directories(bench_zivgrid PRIVATE ${PROJECT_SOURCE_DIR}/tests/toolkit)
