# Shared build settings for the project's own targets.

# Hardening on every build: a stack protector, position-independent executables, and the
# relocations made read-only after start-up with every symbol bound at once. _FORTIFY_SOURCE
# needs an optimising build; the Debug builds (sanitizers, fuzzers, valgrind) go without it.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
set(QRX_FORTIFY $<NOT:$<CONFIG:Debug>>)
add_compile_options($<${QRX_FORTIFY}:-U_FORTIFY_SOURCE> $<${QRX_FORTIFY}:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro,-z,now)

# No build path in what the compiler writes: __FILE__ and the debug information name the sources
# relative to the repository (./source/...), so two checkouts in different folders build the same
# bytes and a debugger finds the files from the repository's top folder. A build folder outside
# the repository is named ./build; the later option wins where both match.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE QRX_BUILD_IN_SOURCE)
if(NOT QRX_BUILD_IN_SOURCE)
    add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build")
endif()

if(QRX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors in our own code only; outside headers are included as system headers.
function(qrx_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
        $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
        $<$<CXX_COMPILER_ID:GNU>:-Wno-missing-field-initializers>)
endfunction()

# qrx_library(name SOURCES a.cpp ... [PUBLIC_INCLUDE_DIRS ...] [PRIVATE_INCLUDE_DIRS ...]
#             [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of the project. Its own folder is private: what links it sees only the folders
# it names in PUBLIC_INCLUDE_DIRS (and those of its PUBLIC_LIBS), so the build enforces the
# layers. The platform publishes platform/include to the game; its other folders stay inside the
# platform, and the backends' folders reach only the programs and tests that link a backend.
function(qrx_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_INCLUDE_DIRS;PRIVATE_INCLUDE_DIRS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    qrx_warnings(${name})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_PRIVATE_INCLUDE_DIRS})
    if(ARG_PUBLIC_INCLUDE_DIRS)
        target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE_DIRS})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# qrx_test(name SOURCES a.cpp ... LIBS ... [INCLUDE_DIRS ...] [LABELS ...])
# A GoogleTest executable registered with CTest. Tests run on the dummy SDL drivers and
# with their own configuration folder, so they never touch the user's settings. INCLUDE_DIRS: the
# private folders of the libraries whose insides the test looks at.
function(qrx_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;INCLUDE_DIRS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    qrx_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support" ${ARG_INCLUDE_DIRS})
    target_compile_definitions(${name} PRIVATE QRX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache/${name};DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent")
endfunction()

# Fuzzing builds instrument all of our code for coverage; only the fuzzers link libFuzzer's main.
if(QRX_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
