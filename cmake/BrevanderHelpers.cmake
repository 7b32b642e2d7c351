# Shared build helpers.

# Subsystems join the build as they are written.
macro(brv_add_subdirectory_if_present dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
    endif()
endmacro()

# Whether the target links Qt Widgets, directly or through the libraries it
# links.
function(brv_links_widgets target result)
    set(found FALSE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries)
        foreach(library ${libraries})
            if(library STREQUAL "Qt6::Widgets")
                set(found TRUE)
            elseif(library MATCHES "^brv_" AND TARGET ${library})
                brv_links_widgets(${library} below)
                if(below)
                    set(found TRUE)
                endif()
            endif()
            if(found)
                break()
            endif()
        endforeach()
    endif()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# brv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable, registered with CTest, run headless. A test that
# links Qt Widgets lays out or draws text, so it runs a second time as
# <name>_dejavu under the DejaVu-only font set (BRV_DEJAVU_FONTCONFIG, see
# tests/CMakeLists.txt): a test that holds only with this machine's fonts
# fails there.
function(brv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE
        BRV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
    set(timeout 300)
    if(BREVANDER_SANITIZE)
        # The sanitized program runs a few times slower.
        set(timeout 900)
        # An allocation past what memory can hold answers null, as it does
        # without the sanitizers, so that a file too large to read fails its
        # read instead of stopping the program.
        list(APPEND environment
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:detect_stack_use_after_return=1:strict_string_checks=1"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${timeout})
    brv_links_widgets(${name} drawsText)
    if(drawsText AND BRV_DEJAVU_FONTCONFIG)
        add_test(NAME ${name}_dejavu COMMAND ${name})
        set_tests_properties(${name}_dejavu PROPERTIES
            ENVIRONMENT "${environment};FONTCONFIG_FILE=${BRV_DEJAVU_FONTCONFIG}"
            LABELS dejavu
            TIMEOUT ${timeout})
        # The two runs share whatever the test keeps outside itself (settings,
        # local servers), so they never run at once.
        set_tests_properties(${name} ${name}_dejavu PROPERTIES RESOURCE_LOCK ${name})
    endif()
endfunction()

# brv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(brv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
