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

# brv_add_font_set(<set> DIRS <folders...>)
# A font set tests run under: a fontconfig file generated in the build tree
# from tests/fontset.conf.in, with the system's rules but no font folder other
# than the given ones, and a font cache of its own. Sets BRV_FONTCONFIG_<set>
# in the caller's scope to the file; where a folder is missing on this
# machine (scripts/setup.sh installs them all on Debian), the set is left out
# with a message and BRV_FONTCONFIG_<set> stays unset.
function(brv_add_font_set set)
    cmake_parse_arguments(ARG "" "" "DIRS" ${ARGN})
    if(NOT UNIX OR APPLE)
        return()
    endif()
    set(BRV_FONT_SET_NAME ${set})
    set(BRV_FONT_SET_DIRS "")
    foreach(dir ${ARG_DIRS})
        if(NOT IS_DIRECTORY ${dir})
            message(STATUS "No ${dir}: the tests run without the font set ${set}")
            return()
        endif()
        string(APPEND BRV_FONT_SET_DIRS "  <dir>${dir}</dir>\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" BRV_FONT_SET_DIRS "${BRV_FONT_SET_DIRS}")
    set(folder ${CMAKE_BINARY_DIR}/tests/fontconfig-${set})
    set(BRV_FONT_SET_CACHE ${folder}/cache)
    configure_file(${PROJECT_SOURCE_DIR}/tests/fontset.conf.in ${folder}/fonts.conf @ONLY)
    set(BRV_FONTCONFIG_${set} ${folder}/fonts.conf PARENT_SCOPE)
endfunction()

# brv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable, registered with CTest, run headless. A test that
# links Qt Widgets lays out or draws text, so it runs a second time as
# <name>_dejavu under the DejaVu-only font set (BRV_FONTCONFIG_dejavu, see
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
    if(drawsText AND BRV_FONTCONFIG_dejavu)
        add_test(NAME ${name}_dejavu COMMAND ${name})
        set_tests_properties(${name}_dejavu PROPERTIES
            ENVIRONMENT "${environment};FONTCONFIG_FILE=${BRV_FONTCONFIG_dejavu}"
            LABELS dejavu
            TIMEOUT ${BRV_TEST_TIMEOUT})
        # The two runs share whatever the test keeps outside itself (settings,
        # local servers), so they never run at once.
        set_tests_properties(${name} ${name}_dejavu PROPERTIES RESOURCE_LOCK ${name})
    endif()
endfunction()

# brv_add_font_set_runs(<name>)
# The test <name> (of brv_add_test) run once more under each font set of
# BRV_EXTRA_FONT_SETS that this machine has (see tests/CMakeLists.txt), as
# <name>_<set>, labelled fontsets and <set>, with the test's own environment
# and time. For tests that hold what the program counts of a text's layout
# against Qt's own layout: which fonts Qt falls back on for characters DejaVu
# lacks, and their sizes, change what Qt lays out, and a count that holds
# with one set of fonts may miss with another. Each run sees its set's fonts
# alone, whatever else the machine has. Like the test's other runs, no two
# run at once.
function(brv_add_font_set_runs name)
    get_test_property(${name} ENVIRONMENT environment)
    get_test_property(${name} TIMEOUT timeout)
    set(runs ${name})
    if(TEST ${name}_dejavu)
        list(APPEND runs ${name}_dejavu)
    endif()
    foreach(set ${BRV_EXTRA_FONT_SETS})
        if(NOT BRV_FONTCONFIG_${set})
            continue()
        endif()
        add_test(NAME ${name}_${set} COMMAND ${name})
        set_tests_properties(${name}_${set} PROPERTIES
            ENVIRONMENT "${environment};FONTCONFIG_FILE=${BRV_FONTCONFIG_${set}}"
            LABELS "fontsets;${set}"
            TIMEOUT ${timeout})
        list(APPEND runs ${name}_${set})
    endforeach()
    set_tests_properties(${runs} PROPERTIES RESOURCE_LOCK ${name})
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
