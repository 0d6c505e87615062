# Shared build helpers.

# Precompiled Qt headers for a library or program: the Qt headers dominate compile time.
function(veltor_pch target)
    set(options WIDGETS)
    cmake_parse_arguments(PCH "${options}" "" "" ${ARGN})
    set(headers <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
                <QtCore/QHash> <QtCore/QObject> <QtCore/QDateTime> <vector> <memory> <functional>)
    if(PCH_WIDGETS)
        list(APPEND headers <QtWidgets/QWidget> <QtWidgets/QDialog>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# A library of one layer: veltor_library(name SOURCES ... LIBS ...)
function(veltor_library name)
    cmake_parse_arguments(LIB "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${LIB_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${LIB_LIBS})
    if(LIB_WIDGETS)
        veltor_pch(${name} WIDGETS)
    else()
        veltor_pch(${name})
    endif()
endfunction()

# A test program of one suite: veltor_test(name SOURCES ... LIBS ... [QT_MAIN])
# QT_MAIN gives the suite a QCoreApplication (for sockets and event loops), WIDGETS_MAIN a
# QApplication on the offscreen platform. Tests run headless.
function(veltor_test name)
    cmake_parse_arguments(T "QT_MAIN;WIDGETS_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(T_WIDGETS_MAIN)
        add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/qtwidgetsmain.cpp)
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest Qt6::Widgets)
    elseif(T_QT_MAIN)
        add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/qtcoremain.cpp)
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
    else()
        add_executable(${name} ${T_SOURCES})
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTOR_TEST=1")
endfunction()

# A test that runs against the throwaway PostgreSQL cluster of the test run.
function(veltor_uses_postgres name)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED pgcluster)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "VELTOR_PG_STATE=${VELTOR_PG_STATE}")
endfunction()

# Where the Debian packages put the programs and their system-wide settings. The client keeps
# its settings per user when it runs from the program folder.
set(VELTOR_PACKAGE_PROGRAM_DIR /usr/lib/veltor)
set(VELTOR_PACKAGE_CONFIG_DIR /etc/veltor)
