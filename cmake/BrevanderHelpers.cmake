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

# brv_test_environment(<variable> [ASAN_OPTIONS <options>])
# The environment every test runs in: headless, in the C locale, and in the
# sanitizer build with the sanitizers' options, to which ASAN_OPTIONS adds
# options of the test's own (a:b=1 form).
function(brv_test_environment variable)
    cmake_parse_arguments(ARG "" "ASAN_OPTIONS" "" ${ARGN})
    set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
    if(BREVANDER_SANITIZE)
        set(asan "exitcode=${BRV_SANITIZER_EXIT_STATUS}:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1")
        if(ARG_ASAN_OPTIONS)
            string(APPEND asan ":${ARG_ASAN_OPTIONS}")
        endif()
        list(APPEND environment
            "ASAN_OPTIONS=${asan}"
            "LSAN_OPTIONS=suppressions=${BRV_LEAK_SUPPRESSIONS}:print_suppressions=0"
            "UBSAN_OPTIONS=exitcode=${BRV_SANITIZER_EXIT_STATUS}:print_stacktrace=1:halt_on_error=1"
            # Qt Test ends a test function after five minutes; the sanitized
            # program, a few times slower, on a loaded machine may take as
            # long as the whole test is given (BRV_TEST_TIMEOUT, below).
            "QTEST_FUNCTION_TIMEOUT=840000")
    endif()
    set(${variable} "${environment}" PARENT_SCOPE)
endfunction()

# The time a test may take: the sanitized program runs a few times slower.
if(BREVANDER_SANITIZE)
    set(BRV_TEST_TIMEOUT 900)
else()
    set(BRV_TEST_TIMEOUT 300)
endif()

# brv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable, registered with CTest, run headless. A test that
# links Qt Widgets lays out or draws text, so it runs a second time as
# <name>_dejavu under the DejaVu-only font set (BRV_DEJAVU_FONTCONFIG, see
# tests/CMakeLists.txt): a test that holds only with this machine's fonts
# fails there. In the sanitizer build the test knows the status a report
# ends a process with (BRV_SANITIZER_EXIT_STATUS).
function(brv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE
        BRV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    if(BREVANDER_SANITIZE)
        target_compile_definitions(${name} PRIVATE BRV_SANITIZER_EXIT_STATUS=${BRV_SANITIZER_EXIT_STATUS})
    endif()
    brv_test_environment(environment)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${BRV_TEST_TIMEOUT})
    brv_links_widgets(${name} drawsText)
    if(drawsText AND BRV_DEJAVU_FONTCONFIG)
        add_test(NAME ${name}_dejavu COMMAND ${name})
        set_tests_properties(${name}_dejavu PROPERTIES
            ENVIRONMENT "${environment};FONTCONFIG_FILE=${BRV_DEJAVU_FONTCONFIG}"
            LABELS dejavu
            TIMEOUT ${BRV_TEST_TIMEOUT})
        # The two runs share whatever the test keeps outside itself (settings,
        # local servers), so they never run at once.
        set_tests_properties(${name} ${name}_dejavu PROPERTIES RESOURCE_LOCK ${name})
    endif()
endfunction()

# brv_add_test_function(<name> TEST <executable> FUNCTION <function>
#                       [ASAN_OPTIONS <options>])
# One function of a test executable run on its own, as <name>, with the
# sanitizer options it alone needs.
function(brv_add_test_function name)
    cmake_parse_arguments(ARG "" "TEST;FUNCTION;ASAN_OPTIONS" "" ${ARGN})
    brv_test_environment(environment ASAN_OPTIONS "${ARG_ASAN_OPTIONS}")
    add_test(NAME ${name} COMMAND ${ARG_TEST} ${ARG_FUNCTION})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${BRV_TEST_TIMEOUT})
endfunction()

# brv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(brv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
