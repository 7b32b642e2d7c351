brv_add_benchmark(bench_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/model.cpp LIBS brv_model)
