# Adds every direct subfolder that has a CMakeLists.txt, in name order, so that a new
# component folder takes part in the build without editing its parent.
function(vevided_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# Seconds a test may run before CTest ends it as failed, so that a hang fails the suite instead of
# stalling it. Generous: the slowest test takes about a minute under the sanitizers.
set(VEVIDED_TEST_TIMEOUT 300 CACHE STRING "Default CTest timeout of a test, in seconds")

# vevided_set_timeout(<test> [seconds]): the test's CTest timeout, the default when none is given.
function(vevided_set_timeout test)
    set(seconds ${VEVIDED_TEST_TIMEOUT})
    if(ARGC GREATER 1)
        set(seconds ${ARGV1})
    endif()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
endfunction()

# A test with a QApplication lays out, draws or measures texts, so beside the run on this machine
# it runs once on each of these desktops: another font set (see tests/support/desktop-fonts.conf)
# at a desktop's 125 % setting, German, Burmese (a script whose default font has much taller
# lines than Latin ones, and digits of its own), a screen scaled by 1.5 and another widget style
# requested. Each is a name and the environment it sets; what a test sets itself comes after and
# wins.
option(VEVIDED_DESKTOP_RUNS "Also run the tests with a QApplication on other desktops" ON)
set(VEVIDED_DESKTOPS fonts language script scale style)
set(VEVIDED_DESKTOP_fonts "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/desktop-fonts.conf"
                          QT_FONT_DPI=120)
set(VEVIDED_DESKTOP_language LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de)
set(VEVIDED_DESKTOP_script LANG=my_MM.UTF-8 LC_ALL=my_MM.UTF-8 LANGUAGE=my)
set(VEVIDED_DESKTOP_scale QT_SCALE_FACTOR=1.5)
set(VEVIDED_DESKTOP_style QT_STYLE_OVERRIDE=Windows)

# vevided_add_desktop_runs(<test> <environment> <desktop>...): <test>@<desktop> for each desktop
# named, labelled "desktop". Each run leaves its grabs in a subfolder named after its desktop
# (tests/support/test_output.h); the runs of one test never overlap, since they may share other
# files in the build tree.
function(vevided_add_desktop_runs test env)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK ${test})
    get_test_property(${test} TIMEOUT timeout)
    get_test_property(${test} PROCESSORS processors)
    foreach(desktop IN LISTS ARGN)
        set(run ${test}@${desktop})
        add_test(NAME ${run} COMMAND ${test})
        set_tests_properties(${run} PROPERTIES
            ENVIRONMENT "VEVIDED_DESKTOP=${desktop};${VEVIDED_DESKTOP_${desktop}};${env}"
            TIMEOUT ${timeout}
            RESOURCE_LOCK ${test} LABELS desktop)
        if(processors)
            set_tests_properties(${run} PROPERTIES PROCESSORS ${processors})
        endif()
    endforeach()
endfunction()

# vevided_add_gtest(<name> SOURCES ... [LIBS ...] [ENVIRONMENT VAR=value ...] [TIMEOUT s] [QT_APP]
#                   [DESKTOPS desktop ...])
# One GoogleTest executable registered with CTest. QT_APP gives it a main() that creates a
# QApplication on the offscreen platform, for tests that need widgets or an event loop; a test
# that names its own QT_QPA_PLATFORM (offscreen:configfile=<screens>.json) keeps it. Such a test
# also runs on the other desktops, on all of them unless DESKTOPS names those that change what it
# checks.
function(vevided_add_gtest name)
    cmake_parse_arguments(ARG "QT_APP" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;DESKTOPS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT_APP)
        target_link_libraries(${name} PRIVATE vevided_qt_gtest_main Qt6::Widgets Qt6::Test)
        if(NOT ARG_ENVIRONMENT MATCHES "(^|;)QT_QPA_PLATFORM=")
            list(APPEND ARG_ENVIRONMENT QT_QPA_PLATFORM=offscreen)
        endif()
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${name})
    vevided_set_timeout(${name} ${ARG_TIMEOUT})
    set(env ${ARG_ENVIRONMENT})
    if(VEVIDED_SANITIZE)
        # intercept_tls_get_addr=0: the sanitizer runtime mistracks the dynamic thread-local
        # storage of libraries loaded at run time (Qt's image-format and print plugins load
        # some), and LeakSanitizer's tracer can then die after a passing test ("Tracer caught
        # signal 11" after a "DTLS" line), depending on the memory layout. Leaks are still found.
        list(APPEND env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
             "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:intercept_tls_get_addr=0")
    endif()
    if(env)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    endif()
    # A test against the emulated board keeps about three threads busy (the test, libusb's
    # spinning event loop, the emulator); counting it as such keeps its USB timeouts honest
    # when CTest runs tests side by side.
    if(env MATCHES "umockdev-preload")
        set_tests_properties(${name} PROPERTIES PROCESSORS 3)
    endif()
    if(ARG_QT_APP AND VEVIDED_DESKTOP_RUNS)
        if(NOT ARG_DESKTOPS)
            set(ARG_DESKTOPS ${VEVIDED_DESKTOPS})
        endif()
        vevided_add_desktop_runs(${name} "${env}" ${ARG_DESKTOPS})
    endif()
endfunction()
